/*
 * Steps a star animation frame by frame on a headless stage and checks how it rises, falls, fades
 * and takes itself away. The fixture's launch puts the star on the stage and then gives it
 * position and motion, and the tests advance it through the headless stepper, reading its public
 * state between frames.
 */
#include "lesson/doneAnimation/MoveStar.h"

#include "EffectFixture.h"
#include "platform/core/Trace.h"

using lexoria::MoveStar;

class MoveStarTest : public EffectFixture {
protected:
  std::shared_ptr<MoveStar> launch(double x, double y, double moveX, double upward, double gravity, double fade) {
    auto s = platform::make<MoveStar>(5, 0xFFCC00u);
    headless->stage().addChild(s);
    s->setPosition(x, y);
    s->setMove(moveX, upward, gravity, fade);
    return s;
  }
};

TEST_F(MoveStarTest, RisesNineFramesStandsOnTheTenthAndFadesWhileFalling) {
  platform::ScopedTraceCapture traces;
  // An upward speed of 10 under gravity 1 drops before the move is made: 9 on the first frame, 1
  // on the ninth, 0 on the tenth.
  auto s = launch(1000, 300, 0, 10, 1, -0.02);
  EXPECT_GE(s->sizeFactor(), 4);
  EXPECT_LE(s->sizeFactor(), 6);
  double y = 300;
  for (int frame = 1; frame <= 9; ++frame) {
    headless->step();
    EXPECT_LT(s->y(), y) << frame;
    EXPECT_EQ(s->alpha(), 1) << frame;
    y = s->y();
  }
  headless->step();
  EXPECT_EQ(s->y(), y);  // level on the 10th
  EXPECT_EQ(s->alpha(), 1);
  int falling = 0;
  while (s->isMoving() && falling < 100) {
    double before = s->alpha();
    headless->step();
    ++falling;
    if (s->isMoving()) {
      EXPECT_NEAR(s->alpha(), before - 0.02, 1e-9);
    }
  }
  // Full opacity lasts 50 falling frames at 0.02 a frame; leaving the view may end the motion
  // sooner.
  EXPECT_LE(falling, 50);
  EXPECT_TRUE(s->isDisposed());
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_TRUE(traces.contains("画面外に移動した"));
}

TEST_F(MoveStarTest, RemovesItselfOnceFadedOrOutOfTheView) {
  struct Case {
    const char* name;
    double x, y, moveX, upward, gravity, fade;
    int maxFrames;
  };
  // With no upward speed the fade starts on the first frame: 0.75, 0.5, 0.25, 0. A maxFrames of 0
  // sets no limit.
  const Case cases[] = {
      {"faded without moving far", 1000, 600, 0, 0, 0.001, -0.25, 4},
      {"off the left edge", 100, 600, -14, 0, 0, 0, 0},
      {"off the right edge", 2200, 600, 13, 0, 0, 0, 1},
      {"below the bottom", 1000, 1300, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = launch(c.x, c.y, c.moveX, c.upward, c.gravity, c.fade);
    const double width = 10 * s->sizeFactor();
    int frames = 0;
    while (s->isMoving() && frames < 200) {
      headless->step();
      ++frames;
    }
    EXPECT_TRUE(s->isDisposed());
    if (c.maxFrames) {
      EXPECT_LE(frames, c.maxFrames);
    }
    if (c.moveX < 0) {
      // The first frame on which x plus the width is below 0, whatever the opacity.
      EXPECT_LT(s->posX + width, 0);
      // Adding 14 goes back one frame. With a size factor of 5 the width is 50: the star goes at x
      // -54, while -40 still reached into the view.
      EXPECT_GE(s->posX + 14 + width, 0);
      EXPECT_EQ(s->alpha(), 1);
    }
  }
}

TEST_F(MoveStarTest, RemoveStopsTheMotion) {
  auto s = launch(1000, 600, 3, 5, 1, -0.01);
  headless->step();
  s->remove();
  EXPECT_FALSE(s->isMoving());
  EXPECT_TRUE(s->isDisposed());
  headless->stepFrames(3);
}
