/*
 * Checks which groups are kept by ResourcesSplitSpriteManager, how lookups fall back to the
 * ordinary SpriteManager groups, and who keeps a handed-out texture alive. The fixture registers
 * scene classes, installs the split manager and points SpriteManager at the server's folder; tests
 * then load groups through SpriteManager and query the split side. Both managers keep static
 * state, so the teardown has to undo what a test loaded. Texture lifetimes are observed through
 * weak pointers and the count of live root textures.
 */
#include "SplitFixture.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/scene/Scene.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitTargetNames.h"
#include "content/sound/SoundLibrary.h"
#include "content/manager/ResourcesSplitSoundLibrary.h"
#include "platform/core/ClassRegistry.h"
#include "platform/data/Error.h"
#include "platform/display/objects/Image.h"

using lexoria::ResourcesSplitSpriteManager;
using lexoria::ResourcesSplitTargetNames;
using lexoria::SpriteManager;
using platform::Value;

namespace {

const char* kAnnouncement = "LexoriaPackage.speakingPart::SceneAnnouncement";

void registerTaskScenes() {
  // The registry is shared by the whole process and this runs before each test, hence the check
  // before adding. Every name gets a plain Scene, because only the registered name matters here.
  // Names that must not be split are registered too, so their refusal is not due to an unknown
  // class.
  auto& r = platform::ClassRegistry::instance();
  for (const char* n : {kAnnouncement, "LexoriaPackage.speakingPart::SceneResponse",
                        "LexoriaPackage.speakingPart::ScenePronounceDescription",
                        "LexoriaPackage.speakingPart::SceneAnnouncementWithHints",
                        "LexoriaPackage.scenes::SceneReadAloud"})
    if (!r.has(n)) r.add(n, [] { return std::static_pointer_cast<platform::Object>(lexoria::Scene::create()); });
}

class SplitManagerTest : public splittest::SplitTest {
protected:
  // The base setup comes first because the server's root is needed for the asset path. The
  // trailing slash lets relative paths such as pics/face.png be appended to it.
  void SetUp() override {
    SplitTest::SetUp();
    registerTaskScenes();
    ResourcesSplitSpriteManager::install();
    SpriteManager::initWithAssetList(server->root().string() + "/", false, false, false);
  }
  // Unloads the ordinary group that some tests create and removes the router before the base
  // teardown, so the next test starts without either.
  void TearDown() override {
    ResourcesSplitSpriteManager::reset();
    SpriteManager::unloadAsset("plain");
    SpriteManager::setSplitRouter(nullptr);
    SplitTest::TearDown();
  }
  // Loads the resources into a group through the ordinary asset groups, which hand split
  // groups over.
  void load(const std::string& group, const std::vector<std::string>& paths) {
    // Waits for completion before returning, which also keeps done alive for the callback that
    // refers to it. A failed ASSERT leaves only this helper, not the calling test.
    Value list = Value::array();
    for (const auto& p : paths) list.arr().push_back(Value(p));
    bool done = false;
    SpriteManager::loadAssetCore(group, list, 1, Value(), [&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
  }
};

}  // namespace

TEST_F(SplitManagerTest, OnlyTheThreeTaskScenesAndTheirDisplayGroupsAreSplit) {
  // A display group follows its scene. SceneAnnouncementWithHints begins with a listed name and is
  // still refused, so names are matched whole, not by prefix.
  const std::pair<std::string, bool> cases[] = {
      {kAnnouncement, true},
      {std::string(kAnnouncement) + "::_display", true},
      {"LexoriaPackage.speakingPart::SceneResponse", true},
      {"LexoriaPackage.speakingPart::ScenePronounceDescription::_display", true},
      {"LexoriaPackage.speakingPart::SceneAnnouncementWithHints", false},  // an unlisted subclass
      {"LexoriaPackage.scenes::SceneReadAloud", false},
      {"LexoriaPackage.speakingPart::SceneNobodyMade", false},
      {"_common", false},
  };
  for (const auto& [name, split] : cases) EXPECT_EQ(ResourcesSplitTargetNames::isSplit(name), split) << name;
}

TEST_F(SplitManagerTest, RequestingAPictureAgainReleasesTheOldTextureOnlyOnceNoImageHoldsIt) {
  server->writeFile("pics/face.png", splittest::samplePng());
  load(kAnnouncement, {"pics/face.png"});
  EXPECT_TRUE(SpriteManager::isLoaded({kAnnouncement}));
  EXPECT_EQ(SpriteManager::group(kAnnouncement), nullptr);  // not an ordinary group
  // The extension is ignored in lookups: face.png here and face below mean the same picture and
  // share one record.
  auto shown = ResourcesSplitSpriteManager::getImage("face.png");
  engine->stage().addChild(shown);
  auto first = shown->texture();
  // Taken while the first texture is alive, so this count includes it. The second request adds one
  // root and the end of the first removes one, which brings the count back to the same value.
  std::size_t roots = platform::Texture::liveRootCount();
  auto second = ResourcesSplitSpriteManager::getTexture("face");
  EXPECT_NE(first, second);
  // Released by the record, but the image still shows it.
  EXPECT_FALSE(first->isDisposed());
  engine->step(0.001);
  EXPECT_NE(engine->pixelAt(5, 5) & 0xFF000000u, 0u);
  engine->stage().removeChild(shown);
  // The image and the local pointer each hold the first texture, so both must let go before it can
  // be freed.
  shown.reset();
  first.reset();
  EXPECT_EQ(platform::Texture::liveRootCount(), roots);  // the first went with its image
  EXPECT_EQ(ResourcesSplitSpriteManager::handOutCount(), 1u);
  // A weak pointer watches the texture without keeping it alive, so after the reset only the
  // record can be holding it.
  std::weak_ptr<platform::Texture> held = second;
  second.reset();
  EXPECT_FALSE(held.expired());  // the record holds it
  ResourcesSplitSpriteManager::disposeTexture("face");
  EXPECT_TRUE(held.expired());
  // The starting count included the first texture; now both are gone, so it is one lower.
  EXPECT_EQ(platform::Texture::liveRootCount(), roots - 1);
}

TEST_F(SplitManagerTest, AtlasRegionsAndOrdinaryTexturesAreOnlyReferredTo) {
  server->writeFile("sheet.png", splittest::samplePng());
  server->writeFile("sheet.xml",
                    "<TextureAtlas imagePath=\"sheet.png\"><SubTexture name=\"star\" x=\"0\" y=\"0\" width=\"8\" "
                    "height=\"8\"/></TextureAtlas>");
  server->writeFile("plain.png", splittest::samplePng());
  load(kAnnouncement, {"sheet.png", "sheet.xml"});
  bool done = false;
  SpriteManager::loadAssetCore("plain", Value::array({Value("plain.png")}), 1, Value(), [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  // A region belongs to its atlas, so asking again returns the same object and releases nothing.
  auto star1 = ResourcesSplitSpriteManager::getAtlasTexture("sheet", "star");
  auto star2 = ResourcesSplitSpriteManager::getAtlasTexture("sheet", "star");
  EXPECT_EQ(star1, star2);
  EXPECT_FALSE(star1->isDisposed());
  // No split group has this name, so the lookup goes on to the ordinary groups, whose texture is
  // shared in the same way.
  auto p1 = ResourcesSplitSpriteManager::getTexture("plain");
  auto p2 = ResourcesSplitSpriteManager::getTexture("plain");
  EXPECT_EQ(p1, p2);
  EXPECT_FALSE(p1->isDisposed());
  try {
    // Naming a group confines the search to it, and the error gives the group and the atlas as one
    // path.
    ResourcesSplitSpriteManager::getTexture("star", "other", kAnnouncement);
    FAIL() << "a missing atlas of a named group";
  } catch (const platform::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string("[ResourcesSplitSpriteManager] TextureAtlas ") + kAnnouncement + "/other is not loaded.");
  }
}

TEST_F(SplitManagerTest, AfterAllDisposeTextureNamesFallBackToTheOrdinaryGroups) {
  // Two files with the same base name: one goes to the split group and the other to an ordinary
  // group, so each lookup shows which side answered.
  server->writeFile("split/face.png", splittest::samplePng());
  server->writeFile("face.png", splittest::samplePng());
  load(kAnnouncement, {"split/face.png"});
  std::weak_ptr<platform::Texture> split = ResourcesSplitSpriteManager::getTexture("face");
  EXPECT_FALSE(split.expired());
  bool done = false;
  SpriteManager::loadAssetCore("plain", Value::array({Value("face.png")}), 1, Value(), [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_NE(ResourcesSplitSpriteManager::getTexture("face"), SpriteManager::getTexture("face"));
  ResourcesSplitSpriteManager::allDisposeTexture();
  // Disposing empties the group but leaves it registered, so it still counts as loaded.
  EXPECT_TRUE(ResourcesSplitSpriteManager::isLoaded({kAnnouncement}));
  EXPECT_TRUE(split.expired());
  EXPECT_EQ(ResourcesSplitSpriteManager::getTexture("face"), SpriteManager::getTexture("face"));
  // The records were cleared, and the lookup just above made one new record, for the ordinary
  // texture.
  EXPECT_EQ(ResourcesSplitSpriteManager::handOutCount(), 1u);
  // Registered but empty split groups answer an empty frame list without the ordinary groups.
  EXPECT_TRUE(ResourcesSplitSpriteManager::getTexturesVector("fa").empty());
  // Frame lists reach the ordinary groups only when no split group is registered, whereas a single
  // texture already falls back past an empty one. After the unload, the prefix "fa" finds the
  // ordinary face.
  SpriteManager::unloadAsset(kAnnouncement);
  EXPECT_FALSE(ResourcesSplitSpriteManager::isLoaded({kAnnouncement}));
  EXPECT_EQ(ResourcesSplitSpriteManager::getTexturesVector("fa").size(), 1u);
}

TEST_F(SplitManagerTest, UnloadIgnoresCommonEmptyAndUnknownNames) {
  server->writeFile("face.png", splittest::samplePng());
  load(kAnnouncement, {"face.png"});
  // The last name is a split scene that was never loaded. None of the three may disturb the group
  // that is.
  for (const char* n : {"_common", "", "LexoriaPackage.speakingPart::SceneResponse"}) {
    ResourcesSplitSpriteManager::unloadAsset(n);
    EXPECT_TRUE(ResourcesSplitSpriteManager::isLoaded({kAnnouncement})) << n;
  }
  EXPECT_NE(ResourcesSplitSpriteManager::assetManager(kAnnouncement)->getTexture("face"), nullptr);
}

TEST_F(SplitManagerTest, SplitPlaybackFindsSoundsOfTheSplitGroupsFirst) {
  // Uses a real sound from the source tree, because the loader has to turn the file into a Sound.
  const std::string mp3 = splittest::readFile(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app/sounds/common/se_Wrong.mp3");
  ASSERT_FALSE(mp3.empty());
  server->writeFile("voice/answer.mp3", mp3);
  load(kAnnouncement, {"voice/answer.mp3"});
  lexoria::ResourcesSplitSoundLibrary library;
  auto sound = library.getSoundForResourceSplit("answer");
  ASSERT_NE(sound, nullptr);
  // The library returns the very object held by the split group, not a copy.
  EXPECT_EQ(sound, ResourcesSplitSpriteManager::assetManager(kAnnouncement)->getSound("answer"));
  // Not held anywhere: the ordinary groups' error.
  EXPECT_THROW(library.getSoundForResourceSplit("nothing"), platform::Error);
}
