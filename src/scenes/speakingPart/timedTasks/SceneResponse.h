#pragma once
// The response task (part types 5, 6 and 7): the announcement scene with one judged display for
// every part, list boards for types 5 and 6 and a chart board for type 7, both with the total,
// and the scores reset before every single-question retry.
#include <memory>
#include <string>

#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"

namespace lexoria {

class SceneResponse : public SceneAnnouncement {
public:
  static std::shared_ptr<SceneResponse> create();
  static void registerClass();
  std::string className() const override;

protected:
  std::shared_ptr<ScenePronounceQuestionTimerTypeBaseDisplay> makeJudgedDisplay() override;
  std::shared_ptr<ScenePronounceResultBaseDisplay> makeResultChartDisplay() override;
  std::shared_ptr<ScenePronounceResultBaseDisplay> makeResultListDisplay() override;
  bool hasOpinionDisplay() const override { return false; }
  bool isJudgedType(int type) const override { return type >= 5 && type <= 7; }
  int boardTotal(int type) const override;
};

}  // namespace lexoria
