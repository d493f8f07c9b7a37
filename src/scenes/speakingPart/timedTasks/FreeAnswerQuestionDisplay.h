#pragma once
// What the two free-answer question displays (the announcement's opinion, the description's
// approach) do alike: the shared judge agent's free recording, stopped by hand or at the
// question's time limit and kept as the question's recording; the question area's sound button
// stopping an answer under way; and the part's records handed to the player at its end.
#include <functional>
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

class FreeAnswerQuestionDisplay : public ScenePronounceQuestionTimerTypeBaseDisplay {
public:
  const std::shared_ptr<platform::Sound>& recordedVoice() const { return _recordedVoice; }

protected:
  FreeAnswerQuestionDisplay(PausableJugglerPtr scheduler, SceneCallback callback);

  // The record press: the speech stops, the base's press, then a free recording limited to the
  // question's time, with `atLimit` as its limit action.
  void startRecording(std::function<void()> atLimit);
  // The base's press, then the recording stops and becomes the question's.
  void onPushBtnRecStop() override;
  // The speech is held; a recording or a playback under way stops.
  void onPushQuestionPlaySoundButton() override;
  // The player keeps the part's records and the scene hears "nextLesson".
  void storePartRecords(LessonDataPlayerTimedSpeaking* player);

  std::shared_ptr<PronouncingJudgeAgent> judgeAgent;
  std::shared_ptr<platform::Sound> _recordedVoice;
};

}  // namespace lexoria
