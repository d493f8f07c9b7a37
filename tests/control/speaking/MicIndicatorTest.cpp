// Timer sector, level bar, alert blink, processing and rank symbols of the microphone dial.
#include <gtest/gtest.h>

#include "control/FakeAssets.h"
#include "control/speaking/SpeakingMicIndicator.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Drives the microphone dial frame by frame and checks what it shows. Times, levels, statuses and
// results go in through setters; the tests call enterFrame() themselves, so the timer, the level
// bar and the blink advance by known steps, while the engine's own scheduler runs the processing
// animation. A status change shows or hides parts at once, and a result replaces the live parts
// with a rank symbol until the next start.
class MicIndicatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    assets->add("Pt_Speaking_LevelForeground", 300, 300, 0xFF8CC63F);
    assets->add("Pt_Speaking_MicrophoneOn", 100, 200, 0xFFFFFFFF);
    mic = make<SpeakingMicIndicator>(nullptr);
  }
  void frame(double seconds = 1.0 / 60) { mic->enterFrame(seconds); }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<SpeakingMicIndicator> mic;
};

TEST_F(MicIndicatorTest, TheTimerSectorShowsTheFractionLeft) {
  mic->setTimeMax(10);
  mic->setTime(2.5);
  frame();
  EXPECT_TRUE(mic->timeSector()->visible());
  // 2.5 of 10 seconds is a quarter, 360 / 4 = 90; the scale of -1 mirrors the sector.
  EXPECT_DOUBLE_EQ(mic->timeSector()->endAngle(), 90);
  EXPECT_DOUBLE_EQ(mic->timeSector()->scaleX(), -1);
  mic->setTime(0);
  frame();
  EXPECT_FALSE(mic->timeSector()->visible());
}

TEST_F(MicIndicatorTest, TheLevelJumpsToTheHigherValueThenFallsAFifteenthAFrame) {
  mic->setStatus(SpeakingMicIndicator::STATUS_LISTENING);
  mic->setMicrophoneLevel(0.5);
  // The lower second value does not replace the first before the frame: the bar shows 0.5, 0.433,
  // 0.367, then 0.3, losing 1/15 each time.
  mic->setMicrophoneLevel(0.2);
  double full = mic->levelBarFullHeight();
  const double expected[] = {0.5, 0.5 - 1.0 / 15, 0.5 - 2.0 / 15, 0.3};
  for (double level : expected) {
    frame();
    EXPECT_NEAR(mic->levelBar()->height(), full * level, 1e-9);
  }
  auto bar = std::static_pointer_cast<Image>(mic->levelBar());
  // At level 0.3 the crop starts at 1 - 0.3 = 0.7 down the picture.
  EXPECT_NEAR(bar->getTexCoords(0).y, 0.7, 1e-6);  // the lower part of the picture, unstretched

  // The level was still 0.3, so the zero below comes from the reset and not from the decay, which
  // takes 1/15 a frame.
  mic->reset();
  mic->setStatus(SpeakingMicIndicator::STATUS_STARTED);
  frame();
  EXPECT_DOUBLE_EQ(mic->levelBar()->height(), 0);
}

TEST_F(MicIndicatorTest, TheAlertRingBlinksOnlyWhileStarted) {
  mic->setStatus(SpeakingMicIndicator::STATUS_STARTED);
  EXPECT_TRUE(mic->alertRing()->visible());
  const std::pair<double, double> blink[] = {{0.15, 0.5}, {0.15, 1}, {0.35, 0.5}};  // at 0.15, 0.3, 0.65 s
  for (auto [step, alpha] : blink) {
    frame(step);
    EXPECT_NEAR(mic->alertRing()->alpha(), alpha, 1e-9);
  }
  mic->setStatus(SpeakingMicIndicator::STATUS_LISTENING);
  EXPECT_FALSE(mic->alertRing()->visible());
  EXPECT_TRUE(mic->isActive());
}

TEST_F(MicIndicatorTest, StatusesDriveTheMicrophoneTintProcessingAndRankSymbols) {
  auto micImage = std::static_pointer_cast<Quad>(mic->microphone());
  EXPECT_EQ(micImage->color(), 0x666666u);
  mic->setStatus(SpeakingMicIndicator::STATUS_PROCESSING);
  EXPECT_TRUE(mic->processing()->visible());
  EXPECT_FALSE(mic->isActive());
  EXPECT_EQ(micImage->color(), 0xFFFFFFu);

  mic->setResult("SpeakingJudgeUtility.Rank.Good");
  EXPECT_TRUE(mic->rankSymbol("SpeakingJudgeUtility.Rank.Good")->visible());
  EXPECT_FALSE(mic->levelBar()->visible());
  EXPECT_FALSE(mic->alertRing()->visible());
  EXPECT_FALSE(mic->processing()->visible());
  EXPECT_FALSE(mic->isActive());
  mic->setStatus(SpeakingMicIndicator::STATUS_STARTED);
  EXPECT_FALSE(mic->rankSymbol("SpeakingJudgeUtility.Rank.Good")->visible());

  mic->setResult("SpeakingJudgeUtility.Rank.Error");
  // This rank has no symbol, so callers must expect null here.
  EXPECT_EQ(mic->rankSymbol("SpeakingJudgeUtility.Rank.Error"), nullptr);
  for (const char* rank : {"SpeakingJudgeUtility.Rank.Super", "SpeakingJudgeUtility.Rank.TooLoud"})
    EXPECT_FALSE(mic->rankSymbol(rank)->visible());
}

TEST_F(MicIndicatorTest, TheProcessingAnimationRunsOnTheEngineSchedulerUntilDisposed) {
  EXPECT_TRUE(h.juggler().contains(dynamic_cast<IAnimatable*>(mic->processing().get())));
  mic->dispose();
  // The dial is still held after dispose(), so the same processing object can be looked up again.
  h.step();
  EXPECT_FALSE(h.juggler().contains(dynamic_cast<IAnimatable*>(mic->processing().get())));
}

}  // namespace
