#pragma once
// The description task (part types 10 and 11): every part on the one description display, a
// part board without strip or total after each part or, in the measures format, the lesson-wide
// board at the end; a retry shows the display at once and only its end fades back to the board.
// Displays are found by visibility, so a pause during a fade reaches the one still shown.
#include <memory>
#include <set>
#include <string>

#include "scenes/speakingPart/timedTasks/DescriptionApproachDisplay.h"
#include "scenes/speakingPart/results/DescriptionResultChartTypeDisplay.h"
#include "scenes/speakingPart/timedTasks/SceneTimedSpeakingTask.h"

namespace lexoria {

class ScenePronounceDescription : public SceneTimedSpeakingTask {
public:
  static std::shared_ptr<ScenePronounceDescription> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  IPausable* getVisibleDisplay() override;
  void retryQuestionCallBack(int partNum, int questionNum) override;

  const std::shared_ptr<DescriptionApproachDisplay>& descriptionApproachDisplay() const {
    return _descriptionApproachDisplay;
  }
  const std::shared_ptr<DescriptionResultChartTypeDisplay>& resultChartDisplay() const { return _resultChartDisplay; }

protected:
  std::shared_ptr<LessonDataPlayerTimedSpeaking> makePlayer(platform::Value document, const std::string& lessonId,
                                                            LessonDataPlayerTimedSpeaking::StepCallback onStep) override;
  std::set<int> shownPartTypes() const override { return {10, 11}; }
  void buildDisplays() override;
  void disposeDisplays() override;
  void nextCheck(platform::Value* part, PartStep kind) override;
  void callResult() override;
  // From the description display to the incoming one.
  void displayAnimation(const platform::DisplayObjectPtr& incoming) override;
  void beforeDisplayCallBack() override;
  // The step handler turns the strip's boxes on.
  void afterNextFromCallBack() override {}
  bool tapsOnPauseEntry() const override { return false; }

private:
  void change(const platform::DisplayObjectPtr& out, const platform::DisplayObjectPtr& in);

  std::shared_ptr<DescriptionApproachDisplay> _descriptionApproachDisplay;
  std::shared_ptr<DescriptionResultChartTypeDisplay> _resultChartDisplay;
  platform::DisplayObjectPtr _outDisplay, _inDisplay;
};

}  // namespace lexoria
