// The door decisions shared by both doors: first stage, unlocked rows, arrows, lesson scenes and
// the history failure dialogs.
#include <gtest/gtest.h>

#include <map>

#include "home/DoorBase.h"
#include "lesson/LessonID.h"
#include "shell/SceneNames.h"

using namespace lexoria;

TEST(DoorBase, DecisionStageTakesTheFirstRuleThatHolds) {
  struct Case {
    DoorBase::StageInputs in;
    std::uint32_t want;
  };
  const Case cases[] = {
      {{true, 5, 1, 3, true, 4}, 5},    // a cancelled lesson's stage even with initStageFlag 1
      {{false, 5, 1, 3, true, 4}, 1},   // initStageFlag before the effect stage
      {{false, 0, 0, 3, true, 4}, 3},   // the finished lesson's stage
      {{false, 0, 0, 3, false, 4}, 4},  // an effect stage without a finished lesson
      {{false, 0, 0, 0, true, 4}, 4},   // a finished lesson without an effect stage
  };
  for (const auto& c : cases) EXPECT_EQ(DoorBase::decisionStage(c.in), c.want);
}

TEST(DoorBase, WritingRowsUnlockOneAfterAnotherOtherKindsAllTakeTaps) {
  EXPECT_EQ(DoorBase::rowsEnabled(9, {1, 1, 0, 0}), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(DoorBase::rowsEnabled(9, {0, 1}), (std::vector<bool>{true, false}));
  for (std::uint32_t kind : {1u, 6u, 8u, 10u})
    EXPECT_EQ(DoorBase::rowsEnabled(kind, {0, 0, 1}), (std::vector<bool>{true, true, true})) << kind;
}

TEST(DoorBase, AnAccuracyShowsOnceALessonIsDoneOrBegun) {
  struct Case {
    std::uint32_t playFlag, answer;
    const char* shown;
  };
  for (const Case& c : {Case{0, 0, ""}, Case{0, 50, "50"}, Case{1, 0, "0"}, Case{1, 80, "80"}, Case{1, 100, "100"}})
    EXPECT_EQ(DoorBase::answerText(c.playFlag, c.answer), c.shown) << c.playFlag << "/" << c.answer;
}

TEST(DoorBase, ArrowsNeedANeighbourWithRowsAndNextNeedsEveryLessonDone) {
  std::map<std::uint32_t, std::vector<std::uint32_t>> stages = {{1, {1, 1}}, {2, {1, 0}}, {3, {0}}};
  auto rowsOf = [&](std::uint32_t s) { return stages.count(s) ? stages[s] : std::vector<std::uint32_t>{}; };
  EXPECT_FALSE(DoorBase::arrowActive(false, 1, rowsOf));  // no stage 0
  EXPECT_TRUE(DoorBase::arrowActive(true, 1, rowsOf));
  EXPECT_TRUE(DoorBase::arrowActive(false, 2, rowsOf));
  EXPECT_FALSE(DoorBase::arrowActive(true, 2, rowsOf));  // a lesson of stage 2 not done
  EXPECT_FALSE(DoorBase::arrowActive(true, 3, rowsOf));  // the last stage
  EXPECT_FALSE(DoorBase::arrowActive(false, 0, rowsOf)); // 0 - 1 wraps to a stage without rows
}

TEST(DoorBase, LessonScenesByTheLessonIdType) {
  EXPECT_EQ(DoorBase::getTransitionScene("R201604LRLA03"), std::optional<std::string>(SceneNames::LISTENING));
  EXPECT_EQ(DoorBase::getTransitionScene("R201604PPZA01"), std::nullopt) << "pattern practice opens nothing here";
  EXPECT_THROW(DoorBase::getTransitionScene("R2016X4LRLA03"), LessonID::Error);
}

TEST(DoorBase, HistoryFailureIsTheSimpleDialogFor500And501AndOtherwiseRetryWithTheApiCode) {
  for (std::uint32_t code : {500u, 501u}) {
    auto d = DoorBase::historyFailure(code, "m", "LexoriaPackage.scenes.SceneDoor");
    EXPECT_TRUE(d.simple);
    EXPECT_TRUE(d.errorCode.empty());
  }
  auto d = DoorBase::historyFailure(300, "m", "LexoriaPackage.scenes.SceneDoor");
  EXPECT_FALSE(d.simple);
  EXPECT_EQ(d.errorCode, "[AE02-LexoriaPackage.scenes.SceneDoor-300]");
}
