/*
 * Takes each question from its own sound through the preparation to recording, playback and OK.
 * questionUpDateUI has to run before startTimer, which plays the sound kept there; finishTimer
 * then opens the record and OK buttons. Stopping a recording fills _recordedVoice, which playback,
 * OK and a retry's finish read. pauseDisplay and resume share timerPaused, so that a resume
 * restarts just the countdown the pause held.
 */
#include "scenes/speakingPart/timedTasks/AnnouncementOpinionDisplay.h"

#include <utility>

#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"

namespace lexoria {

using platform::Value;

namespace {
// The question area: its size and centre.
constexpr double kAreaWidth = 1880, kAreaHeight = 480, kAreaCentreX = 1104, kAreaCentreY = 620;
}  // namespace

AnnouncementOpinionDisplay::AnnouncementOpinionDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                                                       std::shared_ptr<LessonDataPlayerTimedSpeaking> player)
    : FreeAnswerQuestionDisplay(std::move(scheduler), std::move(callback)), playerInfo(std::move(player)) {}

Value AnnouncementOpinionDisplay::scrollAreaList() {
  return Value::array({questionAreaEntry(kAreaWidth, kAreaHeight, kAreaCentreX, kAreaCentreY)});
}

void AnnouncementOpinionDisplay::callBackQuestion(Value& question) {
  sendToScene("next");
  FreeAnswerQuestionDisplay::callBackQuestion(question);
}

void AnnouncementOpinionDisplay::questionUpDateUI(const Value& question) {
  SoundManager::resetSpeeches(true);
  FreeAnswerQuestionDisplay::questionUpDateUI(question);
  _lessonData = question;
  _recordedVoice.reset();
  _isPaused = false;
  // OK pauses the display on its way out and can leave this set. Cleared here, it can't make a
  // later resume start the new question's countdown.
  timerPaused = false;
  const Value& sound = question["qPart"]["soundFile"];
  questionPartSound = sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt;
}

void AnnouncementOpinionDisplay::startTimer() { startTimerAfterQuestionPartSound(*judgeAgent, questionPartSound); }

void AnnouncementOpinionDisplay::finishTimer() {
  if (auto rec = button("btnRec")) rec->activate();
  if (auto ok = button("btnOk")) ok->activate();
}

// The limit can come after a stop by hand, so the stop runs just while its button is still
// visible; a second stop would replace _recordedVoice again.
void AnnouncementOpinionDisplay::onPushBtnRec() {
  startRecording([this] {
    auto stop = button("btnRecStop");
    if (stop && stop->visible()) onPushBtnRecStop();
    if (auto play = button("btnPlay")) play->deactivate();
  });
}

void AnnouncementOpinionDisplay::onPushBtnPlay() {
  // Shown before the playback starts: a playback without a recording ends at once.
  if (auto stop = button("btnPlayStop")) PronouncePartsTweenManager::blinkAnimation(stop);
  FreeAnswerQuestionDisplay::onPushBtnPlay();
  judgeAgent->playVoiceWithSound(
      guard([this](bool) {
        PronouncePartsTweenManager::stopBlinkAnimation();
        showSlot("btnPlay");
      }),
      _recordedVoice);
}

void AnnouncementOpinionDisplay::onPushBtnPlayStop() {
  PronouncingJudgeAgent::stopPlayingVoice();
  PronouncePartsTweenManager::stopBlinkAnimation();
  showSlot("btnPlay");
}

void AnnouncementOpinionDisplay::onPushBtnRetry() {
  PronouncingJudgeAgent::stopPlayingVoice();
  FreeAnswerQuestionDisplay::onPushBtnRetry();
}

// A first pass adds a new record; a single-question retry adds none and leaves the stored one to
// callBackFinish. The question number is read before next() moves the controller on.
void AnnouncementOpinionDisplay::onPushOkButton() {
  if (!_questionRetryFlg && _questionController)
    addChartTypeResultModel(_questionController->nowQuestionNum(), _recordedVoice, false, 0, 0, 0, 0, -1);
  if (_displayQuestionArea) _displayQuestionArea->soundStopState(true);
  // A recording under way stops here; the record above keeps the one kept before.
  pauseDisplay();
  if (_lessonTimer) _lessonTimer->dispose();
  // Moved instead of destroyed, the disposed countdown stays alive until another is retired.
  _retiredTimer = std::move(_lessonTimer);
  resetTimer();
  if (_questionController) _questionController->next();
}

void AnnouncementOpinionDisplay::pauseDisplay() {
  // Just a started countdown with time left is held and marked. Paused with 12 seconds left, it
  // goes on at resume; at 0 it stays as it is and resume doesn't start it again.
  if (_lessonTimer && _lessonTimer->isStarted() && _lessonTimer->remainingTime() > 0) {
    _lessonTimer->stop();
    timerPaused = true;
  }
  PronounceSoundManager::pauseSpeech();
  if (PronouncingJudgeAgent::getMicStatus()) onPushBtnRecStop();
  _isPaused = true;
}

void AnnouncementOpinionDisplay::pause() { pauseDisplay(); }

void AnnouncementOpinionDisplay::resume() {
  if (_isPaused) {
    if (timerPaused && _lessonTimer) _lessonTimer->start();
    timerPaused = false;
    // An exception from the speech is swallowed so that the base's resume below still runs.
    try {
      PronounceSoundManager::resumeSpeech();
    } catch (const std::exception&) {
    }
  }
  FreeAnswerQuestionDisplay::resume();
}

void AnnouncementOpinionDisplay::callBackFinish() {
  sendToScene("finish");
  FreeAnswerQuestionDisplay::callBackFinish();
  // A full pass ends with the part's list going to the player. A retry changes the sound of the
  // stored record first and tells the scene afterwards, so the record is up to date when the
  // message arrives.
  if (!_questionRetryFlg) return storePartRecords(playerInfo.get());
  if (playerInfo && _questionController)
    if (auto record = playerInfo->getPartResultModel(_partNum))
      record->updateSoundFlg(_recordedVoice, _questionController->nowQuestionNum());
  sendToScene(TYPE_CALL_RETRY_NEXT);
}

}  // namespace lexoria
