#pragma once
// The free-answer display of the announcement's opinion parts: after the question's own sound
// and the preparation the member records, stopping by hand or at the question's time limit, may
// play the recording back or record again, and goes on with OK. Each question leaves one
// chart-kind record with the recording kept when OK was pressed; nothing is judged.
#include <memory>
#include <optional>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"
#include "scenes/speakingPart/timedTasks/FreeAnswerQuestionDisplay.h"

namespace lexoria {

class AnnouncementOpinionDisplay : public FreeAnswerQuestionDisplay {
public:
  AnnouncementOpinionDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                             std::shared_ptr<LessonDataPlayerTimedSpeaking> player);

  void pause() override;
  void resume() override;
  // Stops the preparation and a recording under way and holds the speech.
  void pauseDisplay();

protected:
  platform::Value scrollAreaList() override;
  void callBackQuestion(platform::Value& question) override;
  void questionUpDateUI(const platform::Value& question) override;
  void startTimer() override;
  void finishTimer() override;
  void onPushBtnRec() override;
  void onPushBtnPlay() override;
  void onPushBtnPlayStop() override;
  void onPushBtnRetry() override;
  void onPushOkButton() override;
  void callBackFinish() override;

private:
  std::shared_ptr<LessonDataPlayerTimedSpeaking> playerInfo;
  platform::Value _lessonData;
  std::optional<std::string> questionPartSound;
  bool timerPaused = false;
};

}  // namespace lexoria
