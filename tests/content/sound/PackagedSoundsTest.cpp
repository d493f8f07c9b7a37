// The packaged sounds through the real path: fake content server → content cache → asset
// group "_common" → sound service → mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "content/resolver/ContentCacheResolver.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "platform/data/Error.h"
#include "platform/data/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/contentcache/CachedContent.h"
#include "support/engine/HeadlessEngine.h"
#include "support/net/FakeContentServer.h"

using lexoria::SoundManager;
using RD = lexoria::ResourceDownloader;
using SM = lexoria::SpriteManager;

namespace {

// A file that cannot be opened gives an empty string and no error.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackagedSoundsTest : public ::testing::Test {
protected:
  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>(320, 180);
    mixer = std::make_unique<platform::SoundMixer>(platform::SoundMixer::Options{.openDevice = false});
    mixer->update();
    // A fatal failure in a helper leaves only that helper. The wrapper makes SetUp return as well,
    // before the server is used below.
    ASSERT_NO_FATAL_FAILURE(testsupport::startCachedContent(*headless, "lexoria-sound-test", folders, server));

    const auto app = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app";
    auto parsed = platform::parseJson(readAll(app / "json/EmbeddedSounds.json"));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    soundList = parsed.value;
    // Each file is served under the very path its list entry names, so a lookup through the list
    // finds it on the server.
    for (const auto& e : soundList.arr()) server->writeFile(e["path"].asString(), readAll(app / e["path"].asString()));

    SoundManager::setMixer(mixer.get());
    SoundManager::init();
    SoundManager::addSoundInfoList(soundList);
  }
  // The sound and sprite services are static and outlive the fixture, so they are detached first,
  // while the mixer they were given still exists.
  void TearDown() override {
    SoundManager::resetSpeeches(true);
    SoundManager::setMixer(nullptr);
    SM::setResolver(nullptr);
    SM::initWithAssetList("", false, false, true);
    RD::forTest_reset();
    // The server is still null when SetUp stopped early, and TearDown runs even then.
    if (server) server->stop();
    // Left to the destructor, members would go in reverse order of declaration, with the folders
    // before the mixer and the engine. The explicit resets put the folders last.
    mixer.reset();
    headless.reset();
    folders.reset();
  }
  bool pumpUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
    return testsupport::stepUntil(*headless, pred, maxFrames);
  }
  // Largest mixed amplitude over the next `frames` frames.
  float peak(std::size_t frames) {
    // Two samples for each frame, left and right.
    std::vector<float> out(frames * 2);
    mixer->renderFrames(out.data(), frames);
    float m = 0;
    for (float v : out) m = std::max(m, std::fabs(v));
    return m;
  }

  std::unique_ptr<testsupport::HeadlessEngine> headless;
  std::unique_ptr<platform::SoundMixer> mixer;
  std::unique_ptr<testsupport::TempAppFolders> folders;
  std::unique_ptr<testsupport::net::FakeContentServer> server;
  // The parsed sound list feeds both the files on the server and the entries of the sound service,
  // so names and paths agree.
  platform::Value soundList;
};

}  // namespace

TEST_F(PackagedSoundsTest, CommonSoundsLoadIntoTheCommonGroupAndPlayByName) {
  platform::Value resources = platform::Value::array();
  // Only paths under this prefix are requested, which is why the home chime is still unknown at
  // the end of the test.
  for (const auto& p : SoundManager::resourcesFromSoundInfoList("sounds/common/")) resources.push(p);
  bool loaded = false;
  SM::loadAssetsList("", platform::Value::array({platform::Value::object({{"resources", resources}})}),
                     [&] { loaded = true; });
  // Loading runs while the engine steps, so no sound may be played by name before the callback has
  // come.
  ASSERT_TRUE(pumpUntil([&] { return loaded; }));

  // "se_tapped" is listed at 0.8: the tone's amplitude 0.5 times that, then at half the volume.
  SoundManager::commonButtonTapped();
  const float full = peak(4410);
  EXPECT_NEAR(full, 0.4, 0.05);
  SoundManager::setSEVolume(0.5);
  SoundManager::commonButtonTapped();
  // Dividing by the level measured before takes the tone's exact amplitude out of the check: about
  // 0.2 over 0.4 is 0.5.
  EXPECT_NEAR(peak(4410) / full, 0.5, 0.02);
  // Two taps have sounded by now, yet one channel is active.
  EXPECT_EQ(mixer->activeChannels(), 1u);

  std::vector<bool> ends;
  SoundManager::playSpeech("questions_a", [&](bool stopped) { ends.push_back(stopped); });
  ASSERT_TRUE(pumpUntil([&] { return !ends.empty(); }, 60));
  // One call with false: the speech ran to its end and was not stopped.
  EXPECT_EQ(ends, std::vector<bool>{false});

  // The login's logo sound is one of the common ones; the home sounds were not loaded.
  EXPECT_NO_THROW(SoundManager::play("se_logo_open"));
  try {
    SoundManager::play("se_home_chime");
    // Reached only when play() returns normally; a sound that is not loaded must throw, not stay
    // silent.
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.id(), -1);
    EXPECT_STREQ(e.what(), "[SpriteManager] Sound /se_home_chime is not loaded.");
  }
}
