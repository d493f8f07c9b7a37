// The one blinking object of the speaking tasks on the application-wide scheduler, and its
// pause and resume with speech.
#include <gtest/gtest.h>

#include <memory>

#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "platform/display/objects/Quad.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using Blink = PronouncePartsTweenManager;

namespace {

class BlinkTest : public ::testing::Test {
protected:
  void SetUp() override { Blink::forTest_reset(); }
  void TearDown() override {
    Blink::stopBlinkAnimation();
    Blink::forTest_reset();
  }
  std::shared_ptr<platform::Quad> quad() {
    auto q = platform::make<platform::Quad>(10, 10, 0xFF0000);
    engine.stage().addChild(q);
    return q;
  }
  // Steps in 50 ms frames.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) engine.step(0.05);
  }
  testsupport::HeadlessEngine engine{320, 180};
};

}  // namespace

TEST_F(BlinkTest, ASecondTargetTakesOverAtTheNextHalfCycle) {
  auto a = quad(), b = quad();
  Blink::blinkAnimation(a);
  run(0.2);
  EXPECT_LT(a->alpha(), 1);
  Blink::blinkAnimation(b);
  run(0.45);
  EXPECT_EQ(a->alpha(), 0) << "A ends its fade-out and stays there";
  EXPECT_LT(b->alpha(), 0.5) << "B fades in from 0";
  run(1.0);
  EXPECT_EQ(a->alpha(), 0);
  EXPECT_EQ(Blink::target(), b);
}

TEST_F(BlinkTest, StopPauseAndResume) {
  auto a = quad();
  Blink::stopBlinkAnimation();
  EXPECT_EQ(a->alpha(), 1) << "a stop before any blink changes nothing";

  // A pause and resume with nothing held blinks nothing.
  Blink::spauseBlinkAnimation();
  Blink::sresumeBlinkAnimation();
  EXPECT_FALSE(Blink::isBlink());
  EXPECT_FALSE(Blink::isPaused());

  // Stopped without forgetting, then paused and resumed: the kept target blinks again.
  Blink::blinkAnimation(a);
  run(0.2);
  Blink::stopBlinkAnimation(false);
  EXPECT_EQ(a->alpha(), 1);
  Blink::spauseBlinkAnimation();
  run(0.3);
  EXPECT_EQ(a->alpha(), 1) << "paused: held at full alpha";
  Blink::sresumeBlinkAnimation();
  run(0.2);
  EXPECT_TRUE(Blink::isBlink());
  EXPECT_LT(a->alpha(), 1);

  // A full stop while paused forgets the target; the resume then only clears the pause.
  Blink::spauseBlinkAnimation();
  Blink::stopBlinkAnimation();
  EXPECT_EQ(Blink::target(), nullptr);
  Blink::sresumeBlinkAnimation();
  EXPECT_FALSE(Blink::isPaused());
  EXPECT_FALSE(Blink::isBlink());

  // A blink while paused starts at once; a later resume does nothing more.
  Blink::blinkAnimation(a);
  Blink::spauseBlinkAnimation();
  Blink::blinkAnimation(a);
  EXPECT_FALSE(Blink::isPaused());
  EXPECT_TRUE(Blink::isBlink());
  run(0.2);
  const double alpha = a->alpha();
  Blink::sresumeBlinkAnimation();
  EXPECT_EQ(a->alpha(), alpha);
}
