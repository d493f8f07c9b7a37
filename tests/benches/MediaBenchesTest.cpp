// The overlay-player benches: slots shown, stopped, hidden, paused and left.
#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "benches/SceneTestNativeAnimationPlayer.h"
#include "benches/SceneTestNativeMoviePlayer.h"
#include "content/overlay/NativeAnimationPlayer.h"
#include "chrome/CommonHeaderBar.h"
#include "content/overlay/NativeMoviePlayer.h"
#include "platform/core/Trace.h"
#include "platform/video/AnimationClip.h"

using namespace lexoria;

namespace benchtest {
namespace {

class MediaBenches : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    // Installed before the app starts, so the benches get the header bar whose pause button a test
    // presses.
    CommonHeaderBar::installAsContentSceneHeaderBar();
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    // The factory is set through a static function and would outlast this fixture, so it is
    // cleared for the tests that follow.
    SceneContents::setHeaderBarFactory(nullptr);
    BenchFixture::TearDown();
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) headless->step(0.05);
  }
  // False for an empty slot, for a player of another kind, for one whose animation is not there
  // yet and for one that has stopped, so callers need no null checks.
  static bool animationPlaying(const std::shared_ptr<NativeOverlayPlaceholder>& p) {
    auto a = std::dynamic_pointer_cast<NativeAnimationPlayer>(p);
    return a && a->animation() && a->animation()->isPlaying();
  }
};

TEST_F(MediaBenches, AnimationSlotsShowStopOnASecondShowHideAndComeBackFromTheStart) {
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestNativeAnimationPlayer>(SceneTestNativeAnimationPlayer::NAME);
  ASSERT_TRUE(bench);
  for (std::size_t slot = 0; slot < 4; ++slot) bench->showSlot(slot);
  run(1);
  for (std::size_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(trace.contains("Animation loaded: " + std::to_string(slot) + " " +
                               SceneTestNativeAnimationPlayer::FILES[slot]));
    EXPECT_TRUE(animationPlaying(bench->slotPlayer(slot)));
  }
  // Holds the first player for the rest of the test, to compare it with later ones and to ask for
  // its parent after the slot was emptied.
  auto first = bench->slotPlayer(0);
  bench->showSlot(0);
  EXPECT_EQ(bench->slotPlayer(0), first) << "a second show stops the player and keeps it";
  EXPECT_FALSE(animationPlaying(first));
  EXPECT_TRUE(first->parent());

  // Paused: every player stops and hides; resumed: every one shows and plays again.
  bench->headerBar()->pauseButtonPushed();
  headless->stepFrames(5);
  for (std::size_t slot = 0; slot < 4; ++slot) {
    EXPECT_FALSE(bench->slotPlayer(slot)->visible()) << slot;
    EXPECT_FALSE(animationPlaying(bench->slotPlayer(slot))) << slot;
  }
  // The temporary event lives until the end of the full statement, so the reference passed on is
  // valid throughout the call.
  bench->resumePausedScene(*std::make_shared<platform::Event>("pauseResumed"));
  for (std::size_t slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(bench->slotPlayer(slot)->visible()) << slot;
    EXPECT_TRUE(animationPlaying(bench->slotPlayer(slot))) << slot;
  }

  bench->hideSlot(0);
  EXPECT_FALSE(bench->slotPlayer(0));
  EXPECT_FALSE(first->parent());
  EXPECT_TRUE(trace.contains("Animation removed: 0"));
  {
    // The outer capture already holds the removal of slot 0, so the absence of a second one can be
    // seen only in a capture of its own.
    platform::ScopedTraceCapture empty;
    bench->hideSlot(0);
    EXPECT_FALSE(empty.contains("removed")) << "hiding an empty slot traces nothing";
  }
  bench->showSlot(0);
  run(0.2);
  auto again = std::dynamic_pointer_cast<NativeAnimationPlayer>(bench->slotPlayer(0));
  // The first player is still held here, so its address cannot have been used again; a different
  // pointer really means a new object.
  ASSERT_TRUE(again && again != first);
  ASSERT_TRUE(again->animation());
  // Only 0.2 s have passed since the show, so a low frame number tells a fresh start from a player
  // that went on where the old one stopped.
  EXPECT_LE(again->animation()->currentFrame(), 3) << "a new player starts from the beginning";

  // Leaves one slot empty, so that leaving the scene meets empty and filled slots together.
  bench->hideSlot(2);
  auto kept = bench->slotPlayer(1);
  ASSERT_TRUE(enter(SceneNames::TEST_HOME));
  EXPECT_FALSE(kept->parent()) << "leaving disposes the players still shown";
  EXPECT_EQ(bench->slotPlayer(1), nullptr);
}

TEST_F(MediaBenches, AMovieIsHiddenByATouchOnItAndPausingWithoutMoviesChangesNothing) {
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestNativeMoviePlayer>(SceneTestNativeMoviePlayer::NAME);
  ASSERT_TRUE(bench);
  // With no slot filled, pausing and resuming must cope with empty slots and must not create a
  // player.
  bench->pauseScene(*std::make_shared<platform::Event>("pausePaused"));
  bench->resumePausedScene(*std::make_shared<platform::Event>("pauseResumed"));
  EXPECT_FALSE(bench->slotPlayer(0));

  bench->showSlot(1);
  run(0.5);
  auto movie = std::dynamic_pointer_cast<NativeMoviePlayer>(bench->slotPlayer(1));
  ASSERT_TRUE(movie);
  EXPECT_TRUE(trace.contains(std::string("Movie will load: 1 ") + SceneTestNativeMoviePlayer::FILES[1]));
  EXPECT_TRUE(trace.contains("Movie load completed: 1"));
  EXPECT_TRUE(movie->isPlaying());
  EXPECT_EQ(movie->width(), 1024);
  // The point has to lie on the movie of slot 1. The touch alone removes it; hideSlot() is not
  // called in this test.
  headless->tap(500, 400);
  headless->stepFrames(3);
  EXPECT_FALSE(bench->slotPlayer(1));
  EXPECT_TRUE(trace.contains("Movie removed: 1"));
  SceneTestNativeMoviePlayer::newVideo();
}

}  // namespace
}  // namespace benchtest
