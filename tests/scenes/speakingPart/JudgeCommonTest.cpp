// The one judge holder of the speaking tasks.
#include <gtest/gtest.h>

#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::PronounceJudgeCommon;

// Checks that instance() hands out one shared holder until dispose() drops it, and that the next
// call builds another with its own agent and judge.
TEST(PronounceJudgeCommon, OneHolderUntilReleasedThenANewAgentAndJudge) {
  testsupport::TempAppFolders folders("lexoria-judge-common");
  testsupport::HeadlessEngine engine(320, 180);
  PronounceJudgeCommon::dispose();  // before any holder: nothing happens
  PronounceJudgeCommon::dispose();

  auto first = PronounceJudgeCommon::instance();
  EXPECT_EQ(PronounceJudgeCommon::instance(), first);
  // The old agent and judge are noted before the release, to be compared with the new pair below.
  auto agent = first->judgeAgent();
  auto judge = first->currentJudge();
  ASSERT_TRUE(agent && judge);

  PronounceJudgeCommon::dispose();
  EXPECT_EQ(first->judgeAgent(), nullptr) << "the released holder lets go of its agent";
  auto second = PronounceJudgeCommon::instance();
  EXPECT_NE(second, first);
  EXPECT_NE(second->judgeAgent(), agent);
  EXPECT_NE(second->currentJudge(), judge);
  PronounceJudgeCommon::dispose();
  // A second release in a row does nothing.
  PronounceJudgeCommon::dispose();
}
