#pragma once
// The free-answer display of the description parts: as the opinion display, with a hint and an
// information line, a count of the recordings started in a question, and the running recording
// taken into the record when OK is pressed.
#include <memory>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"
#include "scenes/speakingPart/timedTasks/FreeAnswerQuestionDisplay.h"

namespace lexoria {

class DescriptionApproachDisplay : public FreeAnswerQuestionDisplay {
public:
  DescriptionApproachDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                             std::shared_ptr<LessonDataPlayerTimedSpeaking> player);

  void pause() override;
  void resume() override;

  int speakingNum() const { return _speakingNum; }
  const platform::TextFieldPtr& hintText() const { return _hintText; }
  const platform::TextFieldPtr& infoText() const { return _infoText; }

protected:
  platform::Value bottomAreaImageList() override;
  platform::Value questionMessageTextAreaList() override;
  platform::Value scrollAreaList() override;
  void setStage() override;
  void resetQuestionUI() override;
  void questionUpDateUI(const platform::Value& question) override;
  void startTimer() override;
  void finishTimer() override;
  void onPushBtnRec() override;
  void onPushBtnRecStop() override;
  void onPushBtnPlay() override;
  void onPushBtnPlayStop() override;
  void onPushBtnRetry() override;
  void onPushOkButton() override;
  void callBackFinish() override;

private:
  std::shared_ptr<LessonDataPlayerTimedSpeaking> _playerDescription;
  platform::Value _lessonDate;
  platform::TextFieldPtr _hintText;
  platform::TextFieldPtr _infoText;
  platform::DisplayObjectPtr _hintBase;
  platform::DisplayObjectPtr _infoBase;
  int _speakingNum = 0;
};

}  // namespace lexoria
