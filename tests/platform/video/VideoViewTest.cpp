/*
 * Puts a video on the overlay of an engine whose window is half the stage size and reads window
 * pixels back to see where it appears. Each change of the view, such as hiding, widening or
 * removing it, shows only after the next engine step.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/display/Engine.h"
#include "platform/video/VideoView.h"

using namespace platform;

namespace {

// Counts non-black pixels on a grid over a window rectangle.
int litPixels(Engine& e, int x0, int y0, int x1, int y1) {
  // The mask drops the alpha byte, so opaque black counts as dark.
  int lit = 0;
  for (int y = y0; y < y1; y += 6)
    for (int x = x0; x < x1; x += 6) lit += (e.readPixel(x, y) & 0xFFFFFF) != 0;
  return lit;
}

}  // namespace

TEST(VideoViewTest, DrawsThePictureOnTheOverlayInStageCoordinates) {
  // Engine, mixer and stream live in the inner block, so they are gone before the clock is put
  // back.
  useManualClock();
  {
    auto engine = Engine::createHeadless(1104, 621, 2208, 1242);  // half the stage size
    SoundMixer mixer({.openDevice = false});
    auto stream = std::make_shared<VideoStream>(VideoStream::Options{.mixer = &mixer});
    stream->open(std::string(LEXORIA_TEST_DATA) + "/testsrc_160x120_2s.mp4");
    VideoView view(stream);
    // The view starts at 320 by 240 although the file is 160 by 120.
    EXPECT_EQ(view.width, 320);
    EXPECT_EQ(view.height, 240);
    view.x = 200;
    view.y = 200;
    view.addToOverlay(*engine);
    engine->step(1.0 / 60);

    // The box covers window pixels 100..260 by 100..220.
    const int inside = litPixels(*engine, 102, 102, 258, 218);
    // The grid has 26 * 20 = 520 points, so most of them must be lit.
    EXPECT_GT(inside, 400);
    EXPECT_EQ(litPixels(*engine, 270, 100, 500, 300), 0);
    EXPECT_EQ(litPixels(*engine, 0, 0, 98, 98), 0);

    view.visible = false;
    engine->step(1.0 / 60);
    EXPECT_EQ(litPixels(*engine, 102, 102, 258, 218), 0);

    view.visible = true;
    view.width = 640;  // sizing stretches the picture
    engine->step(1.0 / 60);
    // The right edge moves from window x 260 to (200 + 640) / 2 = 420, so this strip lay outside
    // the picture before.
    EXPECT_GT(litPixels(*engine, 262, 102, 418, 218), 400);

    view.removeFromOverlay();
    engine->step(1.0 / 60);
    EXPECT_EQ(litPixels(*engine, 102, 102, 418, 218), 0);
  }
  setMonotonicClock(nullptr);
}
