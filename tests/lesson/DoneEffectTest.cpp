/*
 * Follows the burst of icon and stars that ends a lesson, from the button press to the closing of
 * its layer. Without a stage change the layer closes when the icon tween ends; with onStageChange
 * set, a white cover comes up, the callback runs beneath it, and the cover then clears. Both
 * variants of the effect go through that second path. Frames are stepped by hand, and times are
 * compared within a tolerance of a few frames.
 */
#include "lesson/doneAnimation/DoneEffect.h"

#include "EffectFixture.h"
#include "lesson/doneAnimation/ShortTermDoneEffect.h"
#include "lesson/doneAnimation/Star.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"

using lexoria::DoneEffect;
using lexoria::ModalLayer;
using lexoria::ShortTermDoneEffect;
using lexoria::Star;

class DoneEffectTest : public EffectFixture {
protected:
  // A button whose burst point is (300, 200).
  std::shared_ptr<platform::Quad> button() {
    auto b = platform::make<platform::Quad>(400, 80, 0x3366CC);
    // The burst point lies BURST_OFFSET_X to the right of the button's left edge and at half its
    // height: 160 + 80 / 2 = 200.
    b->setPosition(300 - DoneEffect::BURST_OFFSET_X, 160);
    headless->stage().addChild(b);
    return b;
  }
  std::vector<std::shared_ptr<Star>> stars(const DoneEffect& e) {
    // The contents also hold the icon and other children, so the stars are picked out by type. The
    // shared pointers keep them alive after the effect drops them, which lets a test still ask
    // isDisposed().
    std::vector<std::shared_ptr<Star>> out;
    for (int i = 0; i < e.contents()->numChildren(); ++i)
      if (auto s = std::dynamic_pointer_cast<Star>(e.contents()->getChildAt(i))) out.push_back(s);
    return out;
  }
  // Seconds of frames until pred holds.
  double timeUntil(const std::function<bool()>& pred) {
    // The cap of 600 frames makes a condition that stays false return 10.0 instead of hanging the
    // test.
    int n = 0;
    while (!pred() && n < 600) {
      headless->step();
      ++n;
    }
    return n / 60.0;
  }
};

TEST_F(DoneEffectTest, BurstWithoutStageChangeClosesWhenTheIconTweenEnds) {
  platform::ScopedTraceCapture traces;
  auto e = std::make_shared<DoneEffect>(scene);
  e->start();
  EXPECT_EQ(ModalLayer::modalCount(), 1);
  e->doneAnimation(*button());
  ASSERT_EQ(stars(*e).size(), 10u);
  EXPECT_EQ(sounds->asked, std::vector<std::string>{"audiostock_139418"});
  auto icon = e->contents()->getChildAt(1);
  auto b = icon->getBounds(&headless->stage());
  EXPECT_NEAR(b.x + b.width / 2, 300, 0.5);
  EXPECT_NEAR(b.y + b.height / 2, 200, 0.5);
  // Halfway through the 1.5 s tween, so the scale has gone half the way from 1 to 2 and the alpha
  // half the way to 0.
  run(0.75);
  EXPECT_NEAR(icon->scaleX(), 1.5, 0.05);
  EXPECT_NEAR(icon->alpha(), 0.5, 0.05);
  b = icon->getBounds(&headless->stage());
  EXPECT_NEAR(b.x + b.width / 2, 300, 0.5);  // grows about its centre
  double closed = 0.75 + timeUntil([&] { return e->isDismissed(); });
  EXPECT_NEAR(closed, 1.5, 0.05);
  EXPECT_TRUE(icon->isDisposed());
  EXPECT_TRUE(stars(*e).empty());
  EXPECT_EQ(ModalLayer::modalCount(), 0);
  EXPECT_TRUE(traces.contains("DONEアニメーション終了コールバック"));
}

TEST_F(DoneEffectTest, StarsFlyWithinTwiceTheBurstPointAndFade) {
  auto e = std::make_shared<DoneEffect>(scene);
  e->start();
  e->doneAnimation(*button());
  auto flying = stars(*e);
  for (const auto& s : flying) {
    EXPECT_NEAR(s->x(), 300, 10.01);
    EXPECT_NEAR(s->y(), 200, 10.01);
    EXPECT_EQ(s->alpha(), 1);
    EXPECT_GE(s->sizeFactor(), 4);
    EXPECT_LT(s->sizeFactor(), 7);
  }
  // One long step stops just short of 1.5 s, where the stars are almost at their targets but not
  // yet disposed. The limits follow from the burst point: 2 * 300 across and 2 * 200 down.
  headless->step(1.4999);  // all but the last instant of the flight
  for (const auto& s : flying) {
    EXPECT_GE(s->x(), -0.1);
    EXPECT_LE(s->x(), 599.1);
    EXPECT_GE(s->y(), -0.1);
    EXPECT_LE(s->y(), 399.1);
    EXPECT_LT(s->alpha(), 0.01);
  }
  headless->stepFrames(3);
  for (const auto& s : flying) EXPECT_TRUE(s->isDisposed());
}

TEST_F(DoneEffectTest, StageChangeRunsUnderFullWhiteAndTheWholeTimelineTakes31Seconds) {
  for (bool shortTerm : {false, true}) {
    SCOPED_TRACE(shortTerm);
    platform::ScopedTraceCapture traces;
    std::shared_ptr<DoneEffect> e;
    if (shortTerm) {
      auto st = std::make_shared<ShortTermDoneEffect>(scene);
      st->start();
      st->startDoneAnimation(300, 200, lexoria::AssetLookup::getImage("done01_icon"));
      e = st;
    } else {
      e = std::make_shared<DoneEffect>(scene);
      e->start();
      e->doneAnimation(*button());
    }
    double changedAt = -1;
    double whiteAtChange = -1;
    double t = 0;
    // The callback runs inside a step, before t is advanced, so changedAt can read one frame
    // early. The white cover is the topmost child, hence the last index.
    e->onStageChange = [&] {
      changedAt = t;
      whiteAtChange = e->contents()->getChildAt(e->contents()->numChildren() - 1)->alpha();
    };
    if (shortTerm) {
      EXPECT_TRUE(stars(*e).empty());
    }
    while (!e->isDismissed() && t < 6) {
      headless->step();
      t += 1 / 60.0;
    }
    // The two variants differ in the wait before the cover: the change comes at 2.1 s or 2.4 s,
    // and the layer closes one second later, at 3.1 s or 3.4 s.
    const double wait = shortTerm ? 0.5 : 0.2;
    EXPECT_NEAR(changedAt, 1.5 + wait + 0.4, 0.07);
    EXPECT_NEAR(whiteAtChange, 1, 1e-6);
    EXPECT_NEAR(t, 1.5 + wait + 0.4 + 1, 0.1);
    EXPECT_TRUE(traces.contains("ステージチェンジのmaskアニメーション終了コールバック"));
    EXPECT_EQ(ModalLayer::modalCount(), 0);
  }
}

TEST_F(DoneEffectTest, ThePausedSceneHoldsTheBurst) {
  auto e = std::make_shared<DoneEffect>(scene);
  e->start();
  e->doneAnimation(*button());
  run(0.5);
  scene->pause();
  run(3);
  EXPECT_FALSE(e->isDismissed());
  scene->resume();
  // 0.5 s before the pause and 1.1 s after it make 1.6 s, just past the 1.5 s burst; the 3 s in
  // between must not count.
  run(1.1);
  EXPECT_TRUE(e->isDismissed());
}
