/*
 * Checks how asset groups are loaded, searched, shared and released, using a headless engine and a
 * loopback content server. A test typically puts files on the server, loads them into a named
 * group, steps frames until the completion callback has run, and then queries through static
 * SpriteManager calls. Those calls act on state shared by the whole process, so the fixture resets
 * it after each test. The last few tests also cover name derivation, display placement and
 * callbacks that wait for groups.
 */
#include <fstream>

#include "SceneFixture.h"
#include "WyPlatform/asset/SpriteManagerAssetSource.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/Texture.h"

using namespace scenetest;
using platform::Value;

namespace {

// Folds the id and the text of a platform::Error into one string, so a single comparison checks
// both. Only that type is caught; another exception leaves the helper and fails the test. A call
// that throws nothing yields "no error", which shows up readably in a mismatch.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::Error& e) {
    return std::to_string(e.id()) + " " + e.what();
  }
  return "no error";
}

// walk_1 is listed before walk_0, so a lookup that returns walk_0 first must have ordered by name,
// not by file position. The regions fit the 16x16 picture the tests serve with it.
const char* kAtlasXml = R"(<TextureAtlas imagePath="ui.png">
  <SubTexture name="btn_ok" x="0" y="0" width="8" height="8"/>
  <SubTexture name="walk_1" x="8" y="0" width="8" height="8"/>
  <SubTexture name="walk_0" x="0" y="8" width="8" height="8"/>
</TextureAtlas>)";

}  // namespace

class AssetGroupsTest : public SceneFixture {};

// Both pictures reduce to the name "logo", and their widths (4 in the common group, 6 in the
// scene's) tell which group answered.
TEST_F(AssetGroupsTest, LookupsSearchNewestGroupFirstAndInactiveGroupsOnlyByName) {
  servePicture("images/common/logo.png", 4, 4, 0xFF0000FF);
  servePicture("images/scene/logo.png", 6, 6, 0xFFFF0000);
  // A load with an empty group name lands in "_common", as the search order below shows.
  ASSERT_TRUE(load("", list({entry({"images/common/logo.png"})})));
  ASSERT_TRUE(load("pkg::SceneA", list({entry({"images/scene/logo.png"})})));

  EXPECT_EQ(SM::searchOrder(), (std::vector<std::string>{"pkg::SceneA", "_common"}));
  EXPECT_EQ(SM::getTexture("logo")->width(), 6);  // the scene's picture shadows the common one
  EXPECT_EQ(SM::getImage("logo.png")->width(), 6);
  // Naming the group as the third argument bypasses the search order, so the shadowed picture is
  // still reachable.
  EXPECT_EQ(SM::getTexture("logo", "", "_common")->width(), 4);

  // The controls' lookup sees the same groups.
  lexoria::AssetLookup::setSource(std::make_shared<lexoria::SpriteManagerAssetSource>());
  EXPECT_EQ(lexoria::AssetLookup::getImage("logo.png")->width(), 6);
  // The lookup source is static state; clearing it keeps it from carrying over into later tests.
  lexoria::AssetLookup::setSource(nullptr);

  // Inactivating only takes the group out of the unnamed search. Its content stays: a plain lookup
  // falls back to width 4, while a lookup by group name still gives 6 and isLoaded stays true.
  SM::inactivateAsset("pkg::SceneA");
  EXPECT_EQ(SM::getTexture("logo")->width(), 4);
  EXPECT_EQ(SM::getTexture("logo", "", "pkg::SceneA")->width(), 6);
  EXPECT_TRUE(SM::isLoaded({"pkg::SceneA"}));

  SM::unloadAsset("pkg::SceneA");
  EXPECT_FALSE(SM::isLoaded({"pkg::SceneA"}));
  // The message is built as group/atlas/name. No atlas was asked for, hence the two slashes in a
  // row.
  EXPECT_EQ(errorOf([] { SM::getTexture("logo", "", "pkg::SceneA"); }),
            "-1 [SpriteManager] Texture pkg::SceneA//logo is not loaded.");

  // "_common", an empty name and an unknown name are left alone.
  for (const char* name : {"_common", "", "no::Such"}) {
    SM::inactivateAsset(name);
    SM::unloadAsset(name);
  }
  EXPECT_EQ(SM::searchOrder(), std::vector<std::string>{"_common"});
  EXPECT_EQ(SM::getTexture("logo")->width(), 4);
}

// Group G is loaded first, so the failures come from missing names inside a group that exists, not
// from a missing group.
TEST_F(AssetGroupsTest, MissingNamesRaiseTheNotLoadedError) {
  servePicture("images/ui.png", 16, 16, 0xFF00FF00);
  server->writeFile("images/ui.xml", kAtlasXml);
  ASSERT_TRUE(load("G", list({entry({"images/ui.png", "images/ui.xml"})})));
  struct Case {
    const char* name;
    std::function<void()> lookup;
    const char* error;
  };
  // Parts the caller left out stay empty in the text: textures read group/atlas/name, sounds and
  // bytes group/name. In the "atlas in group" case btn_ok does exist in "ui", but the unknown
  // atlas "other" is reported before the texture is considered.
  const Case cases[] = {
      {"texture", [] { SM::getTexture("nothing"); }, "-1 [SpriteManager] Texture //nothing is not loaded."},
      {"texture in group", [] { SM::getTexture("nothing", "", "G"); }, "-1 [SpriteManager] Texture G//nothing is not loaded."},
      {"atlas in group", [] { SM::getTexture("btn_ok", "other", "G"); },
       "-1 [SpriteManager] TextureAtlas G/other is not loaded."},
      {"texture of atlas", [] { SM::getAtlasTexture("ui", "nothing"); },
       "-1 [SpriteManager] Texture /ui/nothing is not loaded."},
      {"prefix of unknown atlas", [] { SM::getTexturesVector("walk_", "other"); },
       "-1 [SpriteManager] Textures for prefix /other/walk_ is not loaded."},
      {"sound", [] { SM::getSound("nothing"); }, "-1 [SpriteManager] Sound /nothing is not loaded."},
      {"bytes in group", [] { SM::getByteArray("nothing", "G"); },
       "-1 [SpriteManager] ByteArray G/nothing is not loaded."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.lookup), c.error);
  }
  // A prefix that nothing has is an empty answer, not an error.
  EXPECT_TRUE(SM::getTexturesVector("zzz").empty());
  // The atlas exists here and merely has no match. The same call with an unknown atlas throws, as
  // the table above shows.
  EXPECT_TRUE(SM::getTexturesVector("zzz", "ui").empty());
}

TEST_F(AssetGroupsTest, AtlasesSoundsAndBytesLoadFromTheContentServer) {
  servePicture("images/ui.png", 16, 16, 0xFF00FF00);
  server->writeFile("images/ui.xml", kAtlasXml);
  // Binary mode keeps the sound's bytes unchanged on every platform.
  std::ifstream mp3(std::string(LEXORIA_TEST_DATA) + "/beep.mp3", std::ios::binary);
  server->writeFile("sounds/common/beep.mp3", std::string(std::istreambuf_iterator<char>(mp3), {}));
  server->writeFile("json/data.v2.json", "{\"a\":1}");
  std::vector<double> progress;
  bool done = false;
  // Called directly because the fixture's load() takes no progress callback. Both lambdas capture
  // locals by reference and run while frames are pumped, so the test has to wait for done before
  // it goes on.
  SM::loadAssetsList(
      "", list({entry({"images/ui.png", "images/ui.xml"}), entry({"sounds/common/beep.mp3", "json/data.v2.json"})}),
      [&] { done = true; }, [&](double f) { progress.push_back(f); });
  ASSERT_TRUE(pumpUntil([&] { return done; }));

  EXPECT_EQ(SM::getAtlasTexture("ui", "btn_ok")->width(), 8);
  EXPECT_EQ(SM::getTexture("btn_ok")->width(), 8);  // sub-textures are found without the atlas
  auto walk = SM::getFrameAnimation(12, "walk_", "ui");
  EXPECT_EQ(walk->numFrames(), 2);
  // walk_0 comes first although the atlas lists walk_1 before it: frames are ordered by name.
  EXPECT_EQ(SM::getTexturesVector("walk_")[0], SM::getTexture("walk_0"));
  EXPECT_GT(SM::getSound("beep")->lengthMs(), 150);
  // Only the last extension is cut, so data.v2.json is stored as "data.v2".
  EXPECT_EQ(SM::getByteArray("data.v2")->toString(), "{\"a\":1}");
  ASSERT_FALSE(progress.empty());
  // Progress may repeat a value but must not go backwards.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  // The last fraction reported stays below 1; the end of the load is told by the completion
  // callback alone.
  EXPECT_LT(progress.back(), 1.0);

  SM::unloadAsset("_common");  // never unloaded
  EXPECT_NO_THROW(SM::getSound("beep"));
}

TEST_F(AssetGroupsTest, BitmapFontIsRegisteredWhileItsGroupLives) {
  servePicture("fonts/digits.png", 16, 16, 0xFFFFFFFF);
  server->writeFile("fonts/digits.fnt.xml", "");  // never paired: its name differs
  // The font is registered under the face attribute, "Digits", not under the file name "digits".
  server->writeFile("fonts/digits.xml", R"(<font><info face="Digits" size="16"/><common lineHeight="16" base="14"/>
    <pages><page id="0" file="digits.png"/></pages>
    <chars count="1"><char id="49" x="0" y="0" width="8" height="16" xoffset="0" yoffset="0" xadvance="8"/></chars>
    </font>)");
  ASSERT_TRUE(load("Fonts", list({entry({"fonts/digits.png", "fonts/digits.xml"})})));
  EXPECT_TRUE(platform::TextField::getBitmapFont("Digits"));
  SM::unloadAsset("Fonts");
  // Unloading the group also takes the font out of TextField's registry, which is not part of
  // SpriteManager.
  EXPECT_FALSE(platform::TextField::getBitmapFont("Digits"));
}

TEST_F(AssetGroupsTest, FailedPathGoesToTheErrorCallbackWhichDecides) {
  servePicture("images/ok.png", 4, 4, 0xFF000000);
  // The same list is loaded twice, and only the answer of the error callback differs between the
  // runs.
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "go on" : "stop");
    // Hits of the first run must not count towards the exact number expected in the second.
    server->clearHits();
    Value errors;
    bool done = false;
    // Separate group names keep the isLoaded check of one run from seeing the other's group.
    std::string group = goOn ? "GoOn" : "Stop";
    SM::loadAssetsList(
        group, list({entry({"images/ok.png", "images/missing.png"})}), [&] { done = true; }, {},
        [&](const Value& e) {
          errors = e;
          // True lets the load finish without the failed path; false ends it, and the completion
          // callback is not called.
          return goOn;
        });
    // Waits for the error and not for done, because the stopping run never sets done.
    ASSERT_TRUE(pumpUntil([&] { return errors.size() > 0; }));
    // The extra frames let the continuing load finish, and would expose a completion that wrongly
    // arrives after a stop.
    frames(30);
    EXPECT_TRUE(errors.has("images/missing.png")) << errors.toString();
    EXPECT_EQ(done, goOn);
    EXPECT_EQ(SM::isLoaded({group}), goOn);
    if (goOn) {
      EXPECT_EQ(SM::getTexture("ok", "", group)->width(), 4);
      // Tried once more on the way to the loader.
      EXPECT_EQ(server->hitCount("images/missing.png"), 2u);
    }
  }
}

TEST_F(AssetGroupsTest, PathsTheCacheRefusedNeverReachTheLoaderOutsideTheLocationBase) {
  // A picture beside the location base, and one inside it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  std::filesystem::create_directories(root / "base" / "images");
  IMG_SavePNG(s, (root / "outside.png").string().c_str());
  IMG_SavePNG(s, (root / "base" / "images" / "inside.png").string().c_str());
  SDL_FreeSurface(s);
  // With this base "../outside.png" would resolve to a picture that really exists, so its absence
  // from the group proves a refusal and not just a missing file.
  SM::setLocationBase((root / "base").string() + "/");
  platform::ScopedTraceCapture traces;
  // The content cache refuses these paths; they reach the loader as texts, failures ignored.
  bool done = false;
  // The error callback always answers true, so the refused paths do not keep the load from
  // completing.
  SM::loadAssetsList("Paths", list({entry({"../outside.png", "images/inside.png", "/etc/hostname"})}),
                     [&] { done = true; }, {}, [](const Value&) { return true; });
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_EQ(SM::getTexture("inside", "", "Paths")->width(), 4);  // not on the server: the local file
  EXPECT_EQ(errorOf([] { SM::getTexture("outside", "", "Paths"); }),
            "-1 [SpriteManager] Texture Paths//outside is not loaded.");
  EXPECT_EQ(errorOf([] { SM::getByteArray("hostname", "Paths"); }),
            "-1 [SpriteManager] ByteArray Paths/hostname is not loaded.");
  EXPECT_TRUE(traces.contains("[SpriteManager] refused path ../outside.png"));
  // The base is static state and must not go on pointing into this test's temporary folder.
  SM::setLocationBase("");
}

TEST_F(AssetGroupsTest, ScaleFactorAndNameCheck) {
  servePicture("images/a/dup.png", 8, 8, 0xFF000000);
  servePicture("images/b/dup.png", 8, 8, 0xFF000000);
  // Has to come before the loads, since the mip-map default checked on group Two is set here.
  SM::initWithAssetList("", true, false, false);
  platform::ScopedTraceCapture traces;
  Value half = entry({"images/a/dup.png"});
  half.set("scaleFactor", 2.7);  // a fraction is cut
  ASSERT_TRUE(load("One", list({half})));
  Value zero = entry({"images/b/dup.png"});
  // A factor of 0 acts like 1: the 8-pixel picture in group Two keeps its width. In group One 2.7
  // becomes 2, and 8 / 2 gives 4.
  zero.set("scaleFactor", 0);
  ASSERT_TRUE(load("Two", list({zero})));
  EXPECT_EQ(SM::getTexture("dup", "", "One")->width(), 4);
  EXPECT_EQ(SM::getTexture("dup", "", "Two")->width(), 8);
  EXPECT_FALSE(SM::group("Two")->useMipMaps());  // the default set at start
  // A name already held by another group is only traced. Both loads succeed, and each picture
  // stays reachable through its own group.
  EXPECT_TRUE(traces.contains("[SpriteManager] アセット Two に含まれるTexture名 dup は\u3000One に含まれる物と重複しています。"))
      << traces.joined();
}

// The login scene's own group names atlases that "_common" has already decoded.
TEST_F(AssetGroupsTest, APictureTwoGroupsHoldIsDecodedOnceAndFreedWithTheLastOfThem) {
  servePicture("images/ui.png", 16, 16, 0xFF00FF00);
  server->writeFile("images/ui.xml", kAtlasXml);
  servePicture("images/own.png", 4, 4, 0xFF0000FF);
  // Listed older than any cached copy: once downloaded, each is answered from the cache.
  for (const char* path : {"images/ui.png", "images/ui.xml", "images/own.png"}) RD::forDebug_UpdatePath(path, 0);
  // Counted as a difference, so textures that were alive beforehand do not matter.
  const std::size_t before = platform::Texture::liveRootCount();
  ASSERT_TRUE(load("pkg::A", list({entry({"images/ui.png", "images/ui.xml"})})));
  ASSERT_TRUE(load("pkg::B", list({entry({"images/ui.png", "images/ui.xml", "images/own.png"})})));
  EXPECT_EQ(platform::Texture::liveRootCount(), before + 2) << "ui.png decoded once, own.png once";
  // Held weakly, so the test itself does not keep the texture alive and expired() shows when the
  // last group lets go.
  std::weak_ptr<platform::Texture> shared = SM::group("pkg::A")->getTextureAtlas("ui")->texture();
  EXPECT_EQ(shared.lock(), SM::group("pkg::B")->getTextureAtlas("ui")->texture());

  // Either group going leaves the other's pictures whole.
  SM::unloadAsset("pkg::A");
  ASSERT_FALSE(shared.expired());
  EXPECT_FALSE(shared.lock()->isDisposed());
  // With pkg::A gone, the unnamed search finds the atlas in pkg::B.
  EXPECT_EQ(SM::getAtlasTexture("ui", "btn_ok")->width(), 8);
  EXPECT_EQ(platform::Texture::liveRootCount(), before + 2);
  SM::unloadAsset("pkg::B");
  EXPECT_TRUE(shared.expired());
  EXPECT_EQ(platform::Texture::liveRootCount(), before);

  // A file that changed since (a newer download over the cached copy) is decoded anew.
  ASSERT_TRUE(load("pkg::C", list({entry({"images/own.png"})})));
  ASSERT_TRUE(load("pkg::D", list({entry({"images/own.png"})})));
  EXPECT_EQ(platform::Texture::liveRootCount(), before + 1);
  SDL_Surface* bigger = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_ARGB8888);
  // Overwrites the cached file on disk while pkg::C and pkg::D still hold the 4-pixel texture. The
  // next load must notice the change: pkg::E gets width 6, and pkg::D keeps 4.
  ASSERT_EQ(IMG_SavePNG(bigger, (RD::cacheFolder() / "images" / "own.png").string().c_str()), 0);
  SDL_FreeSurface(bigger);
  ASSERT_TRUE(load("pkg::E", list({entry({"images/own.png"})})));
  EXPECT_EQ(SM::getTexture("own", "", "pkg::E")->width(), 6);
  EXPECT_EQ(SM::getTexture("own", "", "pkg::D")->width(), 4);
}

TEST(AssetNames, ResourceNameFromPath) {
  // The folder part goes, then the last extension if it looks like one: "file.v2.png" gives
  // "file.v2". The tail of "name.with-dash" contains a dash, so it counts as part of the name.
  const std::pair<const char*, const char*> cases[] = {
      {"images/common0.atf", "common0"}, {"a/b/file.v2.png", "file.v2"}, {"plain", "plain"},
      {"dir/name.with-dash", "name.with-dash"}, {"sounds/x.mp3", "x"}};
  for (const auto& [path, name] : cases) EXPECT_EQ(lexoria::SpriteManager::resourceNameFromPath(path), name) << path;
}

TEST(AssetPlacement, SetPropertiesPivotsFirstAndIgnoresUnknownKeys) {
  auto parent = platform::make<platform::Sprite>();
  auto quad = platform::make<platform::Quad>(100, 40);
  // On the 100x40 quad "center" becomes 50 and "bottom" becomes 40. The id entry is passed along
  // to show that it does no harm.
  Value options = Value::object({{"pivotX", "center"}, {"pivotY", "bottom"}, {"x", 10}, {"y", 20}, {"id", "q1"}});
  lexoria::SpriteManager::setProperties(quad, parent.get(), options);
  EXPECT_EQ(quad->pivotX(), 50);
  EXPECT_EQ(quad->pivotY(), 40);
  EXPECT_EQ(quad->x(), 10);
  EXPECT_EQ(quad->y(), 20);
  // Passing a parent also adds the object to it.
  EXPECT_EQ(quad->parent(), parent.get());
  EXPECT_TRUE(options.has("pivotX"));  // the caller's options stay as they were
}

TEST_F(AssetGroupsTest, WaitsRunOnceEveryNamedGroupExistsMostRecentFirst) {
  servePicture("images/w.png", 2, 2, 0xFF000000);
  std::vector<std::string> order;
  SM::waitImageLoad({"W1"}, [&] { order.push_back("W1"); });
  // Needs both groups, so loading W1 alone must not release it.
  SM::waitImageLoad({"W1", "W2"}, [&] { order.push_back("W1+W2"); });
  SM::waitImageLoad({"W2"}, [&] { order.push_back("W2"); });
  SM::waitImageLoad({}, [&] { order.push_back("none"); });  // nothing to wait for: at once
  EXPECT_EQ(order, std::vector<std::string>{"none"});
  ASSERT_TRUE(load("W1", list({entry({"images/w.png"})})));
  EXPECT_EQ(order, (std::vector<std::string>{"none", "W1"}));
  ASSERT_TRUE(load("W2", list({entry({"images/w.png"})})));
  // Loading W2 releases two waits at once. The one queued later runs first, so "W2" comes before
  // "W1+W2".
  EXPECT_EQ(order, (std::vector<std::string>{"none", "W1", "W2", "W1+W2"}));
}
