/*
 * Wraps the judge agent's free recording for displays that don't judge the answer. startRecording
 * silences the speech and opens the recording, onPushBtnRecStop closes it and keeps the sound in
 * _recordedVoice, and storePartRecords ends the part. The stops are virtual, so a subclass's
 * override also runs when the question's sound button interrupts an answer.
 */
#include "scenes/speakingPart/timedTasks/FreeAnswerQuestionDisplay.h"

#include <utility>

#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"

namespace lexoria {

using Base = ScenePronounceQuestionTimerTypeBaseDisplay;

FreeAnswerQuestionDisplay::FreeAnswerQuestionDisplay(PausableJugglerPtr scheduler, SceneCallback callback)
    : Base(std::move(scheduler), std::move(callback)), judgeAgent(PronounceJudgeCommon::instance()->judgeAgent()) {}

void FreeAnswerQuestionDisplay::startRecording(std::function<void()> atLimit) {
  PronounceSoundManager::stopSpeech();
  SoundManager::resetSpeeches();
  Base::onPushBtnRec();
  judgeAgent->recordVoice(_questionController ? _questionController->nowQuestionTime() : 0, guard(std::move(atLimit)));
}

void FreeAnswerQuestionDisplay::onPushBtnRecStop() {
  Base::onPushBtnRecStop();
  judgeAgent->stopRecordVoice();
  // Fetched after the stop, so that it is the recording just ended.
  _recordedVoice = judgeAgent->getLastRecording();
}

void FreeAnswerQuestionDisplay::onPushQuestionPlaySoundButton() {
  PronounceSoundManager::pauseSpeech();
  if (PronouncingJudgeAgent::getMicStatus()) onPushBtnRecStop();
  if (auto stop = button("btnPlayStop"); stop && stop->visible()) onPushBtnPlayStop();
}

void FreeAnswerQuestionDisplay::storePartRecords(LessonDataPlayerTimedSpeaking* player) {
  // Without a player nothing is stored, but the scene still gets its message and can go on.
  if (player) player->setResultChartTypeModel(player->nowPartNo(), player->nowPartType(), 0, _resultChartTypeModellist);
  sendToScene(TYPE_CALL_NEXT_LESSON);
}

}  // namespace lexoria
