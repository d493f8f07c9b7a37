/*
 * Plays a ten-frame GIF on a loop stepped by hand and checks which frame is current after each
 * jump, pause and stretch of time. Frames are numbered from 1, and time left over from one step
 * counts towards the next frame. Further tests check that unreadable bytes throw and that a clip
 * on the engine's overlay lights the right window pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Clock.h"
#include "platform/display/Engine.h"
#include "platform/video/AnimationClip.h"

using namespace platform;

namespace {

// A missing file gives an empty vector, which load() answers by throwing.
std::vector<std::uint8_t> gifBytes() {
  std::ifstream in(std::string(LEXORIA_TEST_DATA) + "/anim_64x48_10f.gif", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AnimationClipTest, TimelinePlaysStopsJumpsAndLoops) {
  RunLoop loop;
  auto clip = AnimationClip::load(gifBytes(), &loop);  // ten frames of 100 ms
  ASSERT_EQ(clip->totalFrames(), 10);
  EXPECT_EQ(clip->nativeWidth(), 64);
  EXPECT_EQ(clip->nativeHeight(), 48);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_TRUE(clip->isPlaying());

  // The steps share one clip, so each starts where the last one ended and their order matters.
  // 0.25 s passes two 100 ms frames and lands on 3 with 50 ms over. 3.05 s from frame 1 is 30
  // frames, three full cycles, so it is on 1 again.
  struct Step {
    const char* what;
    std::function<void()> act;
    double seconds;
    int frame;
  } steps[] = {
      {"plays", [] {}, 0.25, 3},
      {"stop holds", [&] { clip->stop(); }, 1.0, 3},
      {"resumes", [&] { clip->play(); }, 0.1, 4},
      {"gotoAndStop", [&] { clip->gotoAndStop(7); }, 0.5, 7},
      {"gotoAndPlay loops at the end", [&] { clip->gotoAndPlay(10); }, 0.1, 1},
      {"keeps looping", [] {}, 3.05, 1},
      {"clamped", [&] { clip->gotoAndStop(99); }, 0, 10},
      {"clamped low", [&] { clip->gotoAndStop(-3); }, 0, 1},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    // The clamped rows give 0 seconds, so the jump itself is read before any time passes: 99
    // becomes 10 and -3 becomes 1.
    if (s.seconds > 0) {
      // In 50 ms steps, the last one carrying the remainder.
      double left = s.seconds;
      // Repeated subtraction can leave a tiny rounding remainder; stopping at 1e-9 avoids an extra
      // step for it.
      while (left > 1e-9) {
        const double dt = std::min(0.05, left);
        loop.step(dt);
        left -= dt;
      }
    }
    EXPECT_EQ(clip->currentFrame(), s.frame);
  }
  // One long frame skips whole cycles and lands where the timeline would be.
  clip->gotoAndPlay(3);
  // 10.05 s is ten cycles of 1 s and 50 ms, so frame 3 stays. Those 50 ms and the next 100 ms
  // cross one frame boundary, giving 4.
  loop.step(10.05);
  EXPECT_EQ(clip->currentFrame(), 3);
  loop.step(0.1);
  EXPECT_EQ(clip->currentFrame(), 4);

  clip->setSoundVolume(0.25);
  EXPECT_EQ(clip->soundVolume(), 0.25);
}

TEST(AnimationClipTest, RejectsBytesThatAreNoPicture) {
  std::vector<std::uint8_t> junk(512, 0x5A);
  EXPECT_THROW(AnimationClip::load(junk), std::runtime_error);
  EXPECT_THROW(AnimationClip::load({}), std::runtime_error);
}

TEST(AnimationClipTest, DrawsItsFrameOnTheOverlay) {
  // The manual clock applies to the whole process, so it is taken out at the end. The inner block
  // destroys clip and engine before that.
  useManualClock();
  {
    auto engine = Engine::createHeadless(1104, 621, 2208, 1242);
    auto clip = AnimationClip::load(gifBytes());
    clip->x = 400;
    clip->y = 400;
    clip->width = 128;
    clip->height = 96;
    clip->addToOverlay(*engine);
    engine->step(1.0 / 60);
    // Stage box 400..528 by 400..496 is window 200..264 by 200..248.
    int lit = 0, outside = 0;
    for (int y = 0; y < 300; y += 4)
      for (int x = 0; x < 400; x += 4) {
        // The two pixels on either side of the box's edge count as neither inside nor outside, so
        // blending at the border can't upset the result.
        const bool in = x >= 202 && x < 262 && y >= 202 && y < 246;
        const bool on = (engine->readPixel(x, y) & 0xFFFFFF) != 0;
        if (in) lit += on;
        else if (x < 198 || x > 266 || y < 198 || y > 250) outside += on;
      }
    // The grid has 15 by 11 = 165 points inside the box, so more than 100 lit ones leave room for
    // dark parts of the picture.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(outside, 0);
  }
  setMonotonicClock(nullptr);
}
