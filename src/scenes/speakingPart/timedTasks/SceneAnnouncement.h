#pragma once
// The announcement task of the short-term course's speaking part (part types 8 and 9): judged
// answers of type 8 and free opinions of type 9, part by part, with a part board after each part
// or, in the measures format, the lesson-wide board at the end; single questions asked again from
// the boards; one post; back to the speaking-part door. The response task is its subclass.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scenes/speakingPart/timedTasks/AnnouncementOpinionDisplay.h"
#include "scenes/speakingPart/timedTasks/SceneTimedSpeakingTask.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "scenes/speakingPart/results/ScenePronounceResultBaseDisplay.h"

namespace lexoria {

class SceneAnnouncement : public SceneTimedSpeakingTask {
public:
  static std::shared_ptr<SceneAnnouncement> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  IPausable* getVisibleDisplay() override;
  void retryQuestionCallBack(int partNum, int questionNum) override;

  // The displays of this entry, for tests and the screens tour.
  const std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay>& judgedDisplay() const { return judgedDisplay_; }
  const std::shared_ptr<AnnouncementOpinionDisplay>& opinionDisplay() const { return opinionDisplay_; }
  const std::shared_ptr<ScenePronounceResultBaseDisplay>& resultChartDisplay() const { return resultChartDisplay_; }
  const std::shared_ptr<ScenePronounceResultBaseDisplay>& resultListDisplay() const { return resultListDisplay_; }

protected:
  std::shared_ptr<LessonDataPlayerTimedSpeaking> makePlayer(platform::Value document, const std::string& lessonId,
                                                            LessonDataPlayerTimedSpeaking::StepCallback onStep) override;
  std::set<int> shownPartTypes() const override;
  void buildDisplays() override;
  void disposeDisplays() override;
  void nextCheck(platform::Value* part, PartStep kind) override;
  void callResult() override;
  void displayAnimation(const platform::DisplayObjectPtr& incoming) override;
  void disposeDisplay() override;

  // What the response scene changes: its displays and boards by part type.
  virtual std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> makeJudgedDisplay();
  virtual std::shared_ptr<ScenePronounceResultBaseDisplay> makeResultChartDisplay();
  virtual std::shared_ptr<ScenePronounceResultBaseDisplay> makeResultListDisplay();
  virtual bool hasOpinionDisplay() const { return true; }
  virtual bool isJudgedType(int type) const { return type == 8; }
  // The part board's total: the judged display's fixed score, or none.
  virtual int boardTotal(int type) const;
  std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> questionDisplayFor(int type) const;
  std::shared_ptr<ScenePronounceResultBaseDisplay> partBoardFor(int type) const;
  int judgedFixScore() const;
  void judgedScoreReset();
  void resetAllDisplays();
  void putStripOn(const platform::DisplayObjectPtr& display);

  std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> judgedDisplay_;
  std::shared_ptr<AnnouncementOpinionDisplay> opinionDisplay_;
  std::shared_ptr<ScenePronounceResultBaseDisplay> resultChartDisplay_;
  std::shared_ptr<ScenePronounceResultBaseDisplay> resultListDisplay_;
};

}  // namespace lexoria
