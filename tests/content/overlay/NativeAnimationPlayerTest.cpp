/*
 * Plays a small sample animation package on a headless engine and checks the player from creation
 * to disposal. A package arrives as bytes, as a content path or as a request, is loaded while the
 * engine steps, and then becomes a clip on the overlay above the display tree. Time moves only
 * through engine steps, so clip frames and callbacks can be counted exactly. The fixture lends its
 * mixer to the player class for the length of each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WyPlatform/asset/SpriteManager.h"
#include "content/overlay/NativeAnimationPlayer.h"
#include "content/sound/SoundManager.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "support/TempFolder.h"
#include "support/engine/HeadlessEngine.h"
#include "support/video/ZipWriter.h"

using lexoria::NativeAnimationPlayer;

namespace {

class AnimationTest : public ::testing::Test {
protected:
  void SetUp() override {
    NativeAnimationPlayer::setMixer(&mixer);
    lexoria::SoundManager::setSpeechVolume(0.8);
  }
  // The player class was handed the address of this fixture's mixer, so it is cleared before that
  // member is destroyed.
  void TearDown() override { NativeAnimationPlayer::setMixer(nullptr); }

  // Steps frames until done() or about three seconds have passed.
  bool run(const std::function<bool()>& done) {
    // The condition is checked before each step and once more after the loop, so a result that
    // comes with the last step still counts.
    for (int i = 0; i < 180 && !done(); ++i) engine.step();
    return done();
  }
  // The temporary stream closes at the end of its statement, so the file is complete before its
  // address is returned.
  std::string writePackage(const std::string& name) {
    auto bytes = testsupport::samplePackage();
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
    return "file://" + (folder / name).string();
  }

  testsupport::HeadlessEngine engine{552, 310};
  platform::SoundMixer mixer{{.openDevice = false}};
  testsupport::TempFolder folder{"lexoria-anim"};
};

}  // namespace

TEST_F(AnimationTest, DoesNothingUntilLoadedThenShowsStoppedWithoutAutoPlay) {
  NativeAnimationPlayer* loadedWith = nullptr;
  auto player = NativeAnimationPlayer::create(testsupport::samplePackage(), false,
                                              [&](NativeAnimationPlayer& p) { loadedWith = &p; });
  // Even with the bytes at hand, the clip appears only once the engine steps. Calls made before
  // that are accepted and leave nothing behind: the clip is later found stopped.
  player->play();
  player->stop();
  player->rewind();
  EXPECT_EQ(player->animation(), nullptr);
  EXPECT_EQ(player->width(), 0);
  engine.stage().addChild(player);
  engine.step();
  ASSERT_EQ(loadedWith, player.get());
  auto clip = player->animation();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(player->nativeObject(), clip);
  EXPECT_TRUE(clip->onOverlay());  // the player was already on the stage
  EXPECT_FALSE(clip->isPlaying());
  // The speech volume of 0.8 from SetUp is halved for the clip, which gives 0.4.
  EXPECT_DOUBLE_EQ(clip->soundVolume(), 0.8 * 0.5);
  EXPECT_EQ(player->width(), 96);
  engine.stepFrames(30);
  EXPECT_EQ(clip->currentFrame(), 1);
  player->play();
  engine.stepFrames(9);  // 0.15 s at 10 frames per second
  // Frame 1 covers 0 to 0.1 s and frame 2 covers 0.1 to 0.2 s, so 0.15 s falls in the middle of
  // frame 2, away from rounding at either border.
  EXPECT_EQ(clip->currentFrame(), 2);
  ASSERT_NE(clip->soundChannel(), nullptr);
  // Rewinding also stops the clip; it does not play on from frame 1.
  player->rewind();
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying());
  player->removeFromParent();
  EXPECT_FALSE(clip->onOverlay());
}

TEST_F(AnimationTest, LoopingCallsLastFrameOnEveryArrivalAndFinallyOnce) {
  int lastFrames = 0, finals = 0;
  auto player = NativeAnimationPlayer::create(
      testsupport::samplePackage(), true, {}, [&] { ++lastFrames; }, [&] { ++finals; });
  engine.stage().addChild(player);
  // Four frames of 0.1 s: the last frame is reached at 0.3, 0.7 and 1.1 s.
  engine.stepFrames(1 + 72);
  // One step loads the package and 72 steps make 1.2 s, past the arrival at 1.1 s and short of the
  // next at 1.5 s.
  EXPECT_EQ(lastFrames, 3);
  // The final callback is spent after one call, however often the loop comes round.
  EXPECT_EQ(finals, 1);
  // With auto-play, leaving the stage stops it where it is and coming back plays on.
  player->removeFromParent();
  const int at = player->animation()->currentFrame();
  engine.stepFrames(30);
  EXPECT_EQ(player->animation()->currentFrame(), at);
  EXPECT_FALSE(player->animation()->isPlaying());
  engine.stage().addChild(player);
  EXPECT_TRUE(player->animation()->isPlaying());
  player->dispose();
  // Half a second would bring a clip that still ran to its last frame again, so an unchanged count
  // shows that disposal ended the callbacks.
  engine.stepFrames(30);
  EXPECT_EQ(lastFrames, 3);
}

TEST_F(AnimationTest, FetchesAddressesAndContentPathsAndEndsFailuresWithTheFinalCallback) {
  platform::ScopedTraceCapture traces;
  // A content path goes to the asset location base.
  writePackage("walk.lxanim");
  lexoria::SpriteManager::setLocationBase("file://" + folder.path().string() + "/");
  int loaded = 0;
  auto byPath =
      NativeAnimationPlayer::create(std::string("walk.lxanim"), true, [&](NativeAnimationPlayer&) { ++loaded; });
  engine.stage().addChild(byPath);
  ASSERT_TRUE(run([&] { return loaded == 1; }));
  EXPECT_TRUE(byPath->animation()->isPlaying());

  // Pairs an address with the trace text its failure must leave. The third one writes its two dots
  // as %2E%2E, which is the percent-encoded form of "..".
  struct Case {
    const char* what;
    std::string url;
    const char* trace;
  } cases[] = {
      {"missing file", "file://" + (folder / "none.lxanim").string(), "NativeAnimationPlayer IO ERROR"},
      {"path leaving its folder", "file://" + folder.path().string() + "/../walk.lxanim", "refused path"},
      {"escaped dots", "https://cdn.example.jp/a/%2E%2E/walk.lxanim", "refused path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    traces.clear();
    int calls = 0, shown = 0;
    platform::net::HttpRequest request;
    request.url = c.url;
    auto player = NativeAnimationPlayer::create(request, true, [&](NativeAnimationPlayer&) { ++shown; }, {},
                                                [&] { ++calls; });
    engine.stage().addChild(player);
    ASSERT_TRUE(run([&] { return calls > 0; }));
    // The extra frames give a second final callback time to show up.
    engine.stepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(player->animation(), nullptr);
    player->play();  // nothing to play
    EXPECT_TRUE(traces.contains(c.trace)) << traces.joined();
  }
  // Bytes that are no package: traced, nothing shown, no callback.
  traces.clear();
  int calls = 0;
  // Both callbacks raise the same counter, so zero rules out the loaded callback as well as the
  // final one. This differs from the failed addresses above, which do end in the final callback.
  auto junk = NativeAnimationPlayer::create(std::vector<std::uint8_t>(64, 7), true,
                                            [&](NativeAnimationPlayer&) { ++calls; }, {}, [&] { ++calls; });
  engine.stepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(traces.contains("animation package")) << traces.joined();
}

TEST_F(AnimationTest, AnimationFrameIsDrawnAboveTheTree) {
  engine.resize(2208, 1242);
  auto backdrop = platform::make<platform::Quad>(2208, 1242, 0x3A6EA5);
  engine.stage().addChild(backdrop);
  // Without auto-play the clip stays on frame 1, so the colours checked below do not depend on
  // timing.
  auto player = NativeAnimationPlayer::create(testsupport::samplePackage(), false);
  player->setPosition(624, 321);
  player->setWidth(960);
  player->setHeight(640);
  auto panel = platform::make<platform::Quad>(400, 300, 0xFFFFFF);
  panel->setPosition(900, 500);
  engine.stage().addChild(player);
  engine.stage().addChild(panel);
  engine.stepFrames(2);
  // Frame 1 is red with a white square at its left; the white panel of the tree lies beneath.
  EXPECT_EQ(engine.pixelAt(1000, 400) & 0xFFFFFF, 0xDC3C32u);
  // The panel spans 900 to 1300 by 500 to 800, so this point lies inside it and would be white if
  // the tree were drawn on top.
  EXPECT_EQ(engine.pixelAt(1100, 650) & 0xFFFFFF, 0xDC3C32u);
  // This point is outside the player's box, which starts at 624, 321, so the backdrop must show
  // through unchanged.
  EXPECT_EQ(engine.pixelAt(100, 100), 0xFF3A6EA5u);
  std::filesystem::create_directories(std::string(LEXORIA_SOURCE_DIR) + "/build/screens");
  EXPECT_TRUE(engine.saveScreenshot(std::string(LEXORIA_SOURCE_DIR) + "/build/screens/animation_overlay.png"));
}
