// The sound-service bench: one run of the check sequence, and leaving in the middle of one.
#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "benches/SceneTestBGM.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"

using namespace lexoria;

namespace benchtest {
namespace {

// Runs the sound service's check sequence in simulated time and judges it by the lines it traces.
// One test lets the sequence finish, one leaves the scene halfway and looks for leftovers, and one
// switches the microphone on and off.
class SoundBench : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    start();
    ASSERT_TRUE(reachLogin());
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) headless->step(0.05);
  }
  // Counts the lines that begin with the prefix; a match further inside a line does not count.
  static std::size_t count(const platform::ScopedTraceCapture& trace, const std::string& prefix) {
    std::size_t n = 0;
    for (const std::string& l : trace.lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(SoundBench, TestStartRunsThirtySixStepsAndPassesAllThirtyFiveChecks) {
  auto bench = enter<SceneTestBGM>(SceneTestBGM::NAME);
  ASSERT_TRUE(bench);
  platform::ScopedTraceCapture trace;
  bench->testStart();
  // Long enough for the whole sequence, at about 1880 steps of 0.05 s.
  run(94);
  EXPECT_EQ(count(trace, "[Test] sequencialExecute: "), 36u);
  // Reports each failed check under its own text, which the bare summary line would not give.
  for (const std::string& l : trace.lines())
    if (l.rfind("! NG:", 0) == 0) ADD_FAILURE() << l;
  EXPECT_TRUE(trace.contains("SoundManager Test : all 35 tests ok."));
  EXPECT_FALSE(bench->runPending());
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0);
}

TEST_F(SoundBench, LeavingDuringARunEndsItAndLeavesTheSpeechUnpaused) {
  auto bench = enter<SceneTestBGM>(SceneTestBGM::NAME);
  ASSERT_TRUE(bench);
  bench->testStart();
  run(15.7);  // inside the nested pause of steps 9 and 10
  EXPECT_EQ(SoundManager::speechPauseLevel(), 2);
  ASSERT_TRUE(enter(SceneNames::TEST_HOME));
  platform::ScopedTraceCapture trace;
  // 15.7 s have been played, so 80 s more goes past the 94 s a full run is given. A step still
  // scheduled would fire in this time and be counted.
  run(80);
  EXPECT_EQ(count(trace, "[Test] sequencialExecute: "), 0u);
  EXPECT_EQ(count(trace, "- ok:") + count(trace, "! NG:"), 0u);
  EXPECT_EQ(SoundManager::speechPauseLevel(), 0);
}

TEST_F(SoundBench, MicOnTurnsTheLevelBarRedAndMicOffBack) {
  auto bench = enter<SceneTestBGM>(SceneTestBGM::NAME);
  ASSERT_TRUE(bench && bench->levelBar());
  EXPECT_DOUBLE_EQ(bench->levelBar()->scaleX(), 0.1);
  bench->micOn();
  EXPECT_EQ(bench->levelBar()->color(), SceneTestBGM::BAR_ON);
  bench->micOff();
  EXPECT_EQ(bench->levelBar()->color(), SceneTestBGM::BAR_OFF);
  // Switching off also lets go of the microphone object, besides restoring the colour.
  EXPECT_FALSE(bench->microphone());
}

}  // namespace
}  // namespace benchtest
