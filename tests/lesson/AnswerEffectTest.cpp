/*
 * Steps a headless engine frame by frame to check the mark shown after an answer: its picture and
 * place, the strength of the veil behind it, and when the two callbacks arrive. begin() returns
 * once the mark exists, so the times in the tests count from that frame and not from start(). The
 * fixture's scene scheduler drives the effect, so pausing the scene stops its clock.
 */
#include "lesson/doneAnimation/AnswerEffect.h"

#include "EffectFixture.h"
#include "control/SampleAtlases.h"

using lexoria::AnswerEffect;
using lexoria::ModalLayer;
using platform::Value;

namespace {

struct EffectRun {
  std::shared_ptr<AnswerEffect> effect;
  int dismissCalls = 0;
  bool dismissed = false;
};

}  // namespace

class AnswerEffectTest : public EffectFixture {
protected:
  // Starts an effect and steps until its mark is up.
  std::unique_ptr<EffectRun> begin(bool correct) {
    auto r = std::make_unique<EffectRun>();
    r->effect = std::make_shared<AnswerEffect>(scene, correct);
    EffectRun* raw = r.get();
    // The callbacks hold a raw pointer because the EffectRun owns the effect, and the effect holds
    // the callbacks. The heap object keeps its address when the unique_ptr is returned, but the
    // caller must keep it alive while frames run.
    r->effect->setOnDismiss([raw] {
      ++raw->dismissCalls;
      return Value();
    });
    r->effect->setOnDismissed([raw] { raw->dismissed = true; });
    r->effect->start();
    EXPECT_TRUE(stepUntil([raw] { return raw->effect->mark() != nullptr; }, 60));
    return r;
  }
};

TEST_F(AnswerEffectTest, MarkPictureFollowsTheAnswerOverAWhiteVeil) {
  for (bool correct : {true, false}) {
    SCOPED_TRACE(correct);
    auto r = begin(correct);
    ASSERT_TRUE(r->effect->mark());
    EXPECT_EQ(r->effect->mark()->texture(), correct ? correctMark : wrongMark);
    auto veil = r->effect->contents()->getChildAt(0);
    EXPECT_NEAR(veil->alpha(), 0.5, 1e-6);
    auto* quad = dynamic_cast<platform::Quad*>(veil.get());
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->color(), 0xFFFFFFu);
    auto b = r->effect->mark()->getBounds(&headless->stage());
    // The centre of the 2208 by 1242 stage: 2208 / 2 = 1104 and 1242 / 2 = 621.
    EXPECT_NEAR(b.x + b.width / 2, 1104, 1);
    EXPECT_NEAR(b.y + b.height / 2, 621, 1);
    // Finishes the effect inside the loop, so that the second pass does not start over an open
    // layer and get the faint veil.
    run(2.5);
    EXPECT_TRUE(r->dismissed);
  }
}

TEST_F(AnswerEffectTest, MarkHidesAt195AndTheLessonGoesOnAt2SecondsBeforeTheVeilIsGone) {
  auto r = begin(false);
  // run() rounds to whole frames: 114 here, then 4 and 3 more, which puts the checks at 1.9, 1.967
  // and 2.017 s.
  run(1.9);
  EXPECT_TRUE(r->effect->mark()->visible());
  run(0.07);  // 1.97 s
  EXPECT_FALSE(r->effect->mark()->visible());
  EXPECT_EQ(r->dismissCalls, 0);
  run(0.05);  // 2.02 s
  EXPECT_EQ(r->dismissCalls, 1);
  EXPECT_FALSE(r->dismissed);  // the veil is still fading out
  EXPECT_EQ(ModalLayer::modalCount(), 1);
  run(0.3);
  EXPECT_TRUE(r->dismissed);
  EXPECT_EQ(r->dismissCalls, 1);
  EXPECT_EQ(ModalLayer::modalCount(), 0);
  EXPECT_TRUE(r->effect->contents()->isDisposed());
}

TEST_F(AnswerEffectTest, APauseOfTheSceneHoldsTheMark) {
  auto r = begin(true);
  run(1.0);
  scene->pause();
  run(5.0);
  EXPECT_TRUE(r->effect->mark()->visible());
  EXPECT_EQ(r->dismissCalls, 0);
  scene->resume();
  // The pause adds nothing to the clock: 60 + 55 frames are 1.917 s, still before 1.95, and 3 more
  // reach 1.967 s.
  run(0.92);
  EXPECT_TRUE(r->effect->mark()->visible());
  run(0.05);  // 0.97 s after the resume
  EXPECT_FALSE(r->effect->mark()->visible());
  run(0.4);
  EXPECT_TRUE(r->dismissed);
}

TEST_F(AnswerEffectTest, TheVeilIsFaintOverAnotherOpenLayer) {
  auto dialog = std::make_shared<ModalLayer>();
  dialog->start();
  auto r = begin(true);
  EXPECT_NEAR(r->effect->contents()->getChildAt(0)->alpha(), 0.01, 1e-6);
  run(2.5);
  EXPECT_TRUE(r->dismissed);
  // The one layer left is the dialog; the effect has taken itself off the count.
  EXPECT_EQ(ModalLayer::modalCount(), 1);
}

TEST_F(AnswerEffectTest, ScreenshotOfTheMarkWithTheSamplePictures) {
  auto sample = testsupport::SampleAtlases::install({"images/v1/v1_common_0"});
  auto backdrop = platform::make<platform::Quad>(2208, 1242, 0x3A6EA5);
  headless->stage().addChildAt(backdrop, 0);
  auto r = begin(true);
  ASSERT_TRUE(r->effect->mark());
  EXPECT_TRUE(headless->saveScreenshot(testsupport::screenshotPath("answer_mark")));
  run(2.5);
}
