/*
 * Runs short FLV movies through the movie player on a headless engine and checks playback, sound,
 * callbacks, placement, touch and drawing. The player is a placeholder in the display tree: it
 * passes its position, size and visibility to an overlay object, while a video stream supplies
 * time, pictures and sound. Joining or leaving the stage starts or stops a movie made with
 * auto-play. The fixture lends its mixer to the player class and steps the engine by hand, so
 * movie time moves only with the steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/overlay/NativeMoviePlayer.h"
#include "content/sound/SoundManager.h"
#include "platform/audio/SoundMixer.h"
#include "platform/data/Error.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::NativeMoviePlayer;

namespace {

std::string fixture(const char* name) { return "file://" + std::string(LEXORIA_TEST_DATA) + "/" + name; }

class MovieTest : public ::testing::Test {
protected:
  void SetUp() override {
    NativeMoviePlayer::setMixer(&mixer);
    lexoria::SoundManager::setSpeechVolume(0.8);
  }
  // The mixer is a member of the fixture, so the player class must let go of its address before
  // the fixture is destroyed.
  void TearDown() override { NativeMoviePlayer::setMixer(nullptr); }
  // Steps frames until done() or the budget (in seconds of movie time) runs out.
  bool run(const std::function<bool()>& done, double seconds = 3) {
    // Sixty steps count as one second, so the default budget of 3 allows 180 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.step();
    }
    return done();
  }
  // Asks the mixer directly for 1024 frames of two samples each, as no device is open, and returns
  // the largest absolute sample. Silence gives 0.
  float peak() {
    std::vector<float> out(2048);
    mixer.renderFrames(out.data(), 1024);
    float p = 0;
    for (float s : out) p = std::max(p, std::fabs(s));
    return p;
  }

  testsupport::HeadlessEngine engine{552, 310};
  platform::SoundMixer mixer{{.openDevice = false}};
};

}  // namespace

TEST_F(MovieTest, StandsAtTheStartUntilPlayedAndStartsOnceAtTheFirstPicture) {
  int started = 0;
  auto player = NativeMoviePlayer::create(fixture("testsrc_flv1_1s.flv"), false, [&] { ++started; });
  // The box is 320 by 240 from creation, before the movie has been opened by any engine step.
  EXPECT_EQ(player->width(), 320);
  EXPECT_EQ(player->height(), 240);
  EXPECT_DOUBLE_EQ(player->stream()->volume(), 0.8 * 0.5);
  engine.stage().addChild(player);
  // The started callback reports the first picture, not playback: it comes although the movie
  // stands at time 0.
  ASSERT_TRUE(run([&] { return started > 0; }));
  engine.stepFrames(10);
  EXPECT_EQ(player->stream()->time(), 0);  // without auto-play, the stage does not start it
  EXPECT_FALSE(player->isPlaying());
  // The movie's own size (160 by 120) does not change the box.
  EXPECT_EQ(player->width(), 320);
  EXPECT_EQ(player->height(), 240);
  lexoria::SoundManager::setSpeechVolume(0.6);
  player->play();
  // The speech volume in force at play() counts, so the 0.4 set at creation becomes 0.6 * 0.5 =
  // 0.3.
  EXPECT_DOUBLE_EQ(player->stream()->volume(), 0.6 * 0.5);
  engine.stepFrames(12);
  // Twelve steps are 0.2 s; the lower bound leaves room for the stream to get going.
  EXPECT_GT(player->stream()->time(), 0.1);
  player->seek(0);  // a new buffer-full does not start it again
  engine.stepFrames(3);
  EXPECT_EQ(started, 1);
}

TEST_F(MovieTest, FlvMoviesPlayToTheirEndWithTheirSound) {
  // The same second of movie in two video codecs, each expected to give the same callbacks in the
  // same order.
  for (const char* file : {"testsrc_flv1_1s.flv", "testsrc_h264_1s.flv"}) {
    SCOPED_TRACE(file);
    // All three callbacks write into one list, so their order is checked along with their number.
    std::vector<std::string> calls;
    std::vector<double> frameTimes;
    auto player = NativeMoviePlayer::create(
        fixture(file), true, [&] { calls.push_back("started"); }, [&](double t) { frameTimes.push_back(t); },
        [&] { calls.push_back("finished"); }, [&] { calls.push_back("finally"); });
    engine.stage().addChild(player);
    engine.stepFrames(6);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(peak(), 0.01f);
    ASSERT_TRUE(run([&] { return std::count(calls.begin(), calls.end(), "finally") > 0; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"started", "finished", "finally"}));
    EXPECT_GT(player->stream()->framesShown(), 20u);
    ASSERT_FALSE(frameTimes.empty());
    EXPECT_TRUE(std::is_sorted(frameTimes.begin(), frameTimes.end()));
    // An error reported after the end finds the final callback spent.
    player->stream()->dispatchEventWith(platform::VideoStream::ERROR, false, platform::Value("late"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "finally"), 1);
    // Clears the stage so that the next movie starts without this one beside it.
    player->removeFromParent(true);
  }
}

TEST_F(MovieTest, MissingOrRemoteMoviesEndInTheirErrorPaths) {
  // These addresses are refused inside create() itself, so no player exists and no callback can
  // run. The last one is a file address but climbs out of its folder with "..".
  for (const char* address : {"http://127.0.0.1:8080/movies/a.flv", "rtmp://example.org/live", "file:///tmp/../etc/x.flv"}) {
    try {
      NativeMoviePlayer::create(address);
      ADD_FAILURE() << address << " should be refused";
    } catch (const platform::Error& e) {
      // The message is compared word for word, so its odd grammar is part of what must stay.
      EXPECT_EQ(std::string(e.what()), std::string("[NativeMoviePlayer] ") + address + " is not exists.");
    }
  }
  // A local file that cannot be opened: the final callback only, once.
  int finished = 0, finally = 0;
  // An acceptable address with no file behind it gets through create(), and the failure comes
  // later through the final callback.
  auto player = NativeMoviePlayer::create(fixture("no_such_movie.flv"), true, {}, {}, [&] { ++finished; },
                                          [&] { ++finally; });
  engine.stage().addChild(player);
  ASSERT_TRUE(run([&] { return finally > 0; }, 1));
  // A few more frames would expose a repeated final callback.
  engine.stepFrames(5);
  EXPECT_EQ(finally, 1);
  EXPECT_EQ(finished, 0);
}

TEST_F(MovieTest, AutoPlayStopsAndRewindsOffTheStageAndStartsAgainOnIt) {
  // With the second argument left out the movie plays by itself once it is on the stage.
  auto player = NativeMoviePlayer::create(fixture("testsrc_h264_1s.flv"));
  engine.stage().addChild(player);
  engine.stepFrames(20);
  ASSERT_GT(player->stream()->time(), 0.1);
  EXPECT_TRUE(player->nativeObject()->onOverlay());
  player->removeFromParent();
  engine.stepFrames(2);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->nativeObject()->onOverlay());
  // Leaving the stage takes a movie back to its start, unlike an animation clip, which keeps its
  // frame.
  EXPECT_LT(player->stream()->time(), 0.05);
  engine.stage().addChild(player);
  engine.stepFrames(6);
  EXPECT_TRUE(player->isPlaying());
  // Six steps are 0.1 s. Had the movie gone on from its old place, about 20 steps in, it would
  // already be past 0.2 s.
  EXPECT_LT(player->stream()->time(), 0.2);
}

TEST_F(MovieTest, PlaceholderPassesItsPlacementOnButNotItsParentsUntilReset) {
  auto parent = platform::make<platform::Sprite>();
  parent->setPosition(100, 50);
  engine.stage().addChild(parent);
  auto player = NativeMoviePlayer::create(fixture("testsrc_flv1_1s.flv"), false);
  player->setWidth(640);
  player->setHeight(360);
  player->setPosition(10, 20);
  parent->addChild(player);
  // Held by reference, so each check below reads the overlay's current values and not a copy.
  auto& overlay = *player->nativeObject();
  // The parent's offset is added once: 100 + 10 = 110 across and 50 + 20 = 70 down.
  EXPECT_EQ(overlay.x, 110);
  EXPECT_EQ(overlay.y, 70);
  EXPECT_EQ(overlay.width, 640);
  player->setX(30);
  EXPECT_EQ(overlay.x, 130);
  parent->setX(200);
  EXPECT_EQ(overlay.x, 130);  // an ancestor's move waits for reset
  player->reset();
  // Reset works the sum out again with the parent's new place: 200 + 30 = 230.
  EXPECT_EQ(overlay.x, 230);
  player->setVisible(false);
  EXPECT_FALSE(overlay.visible);
  EXPECT_FALSE(player->visible());
  // The bounds leave out the parent's 200 and keep their full width although the player is hidden.
  auto bounds = player->getBounds(nullptr);
  EXPECT_EQ(bounds.x, 30);
  EXPECT_EQ(bounds.width, 640);
}

TEST_F(MovieTest, OneTouchListenerCalledOncePerTouchAndNoneSwitchesTouchOff) {
  auto player = NativeMoviePlayer::create(fixture("testsrc_flv1_1s.flv"), false);
  player->setWidth(200);
  player->setHeight(150);
  engine.stage().addChild(player);
  EXPECT_FALSE(player->touchable());
  int touches = 0;
  // Two std::function objects cannot be compared, but a shared pointer can be recognised when the
  // same listener is set again.
  auto listener = std::make_shared<std::function<void()>>([&] { ++touches; });
  player->setTouchListener(listener);
  player->setTouchListener(listener);
  EXPECT_TRUE(player->touchable());
  engine.tap(50, 50);
  EXPECT_EQ(touches, 1);
  player->setTouchListener(nullptr);
  EXPECT_FALSE(player->touchable());
  engine.tap(50, 50);
  EXPECT_EQ(touches, 1);
}

TEST_F(MovieTest, MovieFrameIsDrawnAboveTheTreeAndSnapshotsIntoATexture) {
  engine.resize(2208, 1242);
  auto& big = engine;
  auto backdrop = platform::make<platform::Quad>(2208, 1242, 0x3A6EA5);
  big.stage().addChild(backdrop);
  // The sample content's tutorial movie (FLV1 with MP3 sound, 1024 by 576).
  auto player = NativeMoviePlayer::create("file://" + std::string(LEXORIA_SOURCE_DIR) +
                                              "/resources/Lexoria-QV-resources/contents_root/movies/"
                                              "qv_initialTutorialMovie.flv",
                                          true);
  player->setWidth(1280);
  player->setHeight(720);
  player->setPosition(464, 261);
  // A panel of the tree drawn over where the movie is: the overlay still covers it.
  auto panel = platform::make<platform::Quad>(400, 300, 0xFFFFFF);
  panel->setPosition(900, 500);
  big.stage().addChild(player);
  big.stage().addChild(panel);
  big.stepFrames(90);
  std::uint32_t inside = big.pixelAt(1000, 600);
  // The point lies inside both the movie's box and the white panel, so white here would mean the
  // panel had covered the movie. The picture's own colour is left open.
  EXPECT_NE(inside, 0xFFFFFFFFu);
  EXPECT_EQ(big.pixelAt(100, 100), 0xFF3A6EA5u);
  std::filesystem::create_directories(std::string(LEXORIA_SOURCE_DIR) + "/build/screens");
  EXPECT_TRUE(big.saveScreenshot(std::string(LEXORIA_SOURCE_DIR) + "/build/screens/movie_overlay.png"));
  auto snap = player->getTexture();
  ASSERT_NE(snap, nullptr);
  // The snapshot takes the size of the box, not the movie's own 1024 by 576.
  EXPECT_EQ(snap->nativeWidth(), 1280);
  EXPECT_EQ(snap->nativeHeight(), 720);
}
