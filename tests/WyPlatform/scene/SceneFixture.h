#pragma once
// A headless engine on a manual clock, a content server on loopback feeding the content cache,
// fresh asset groups, layers and scene stack per test, and scene classes whose hooks each test
// configures by name and whose life-cycle events go to one log.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/resolver/ContentCacheResolver.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "content/ResourceDownloader.h"
#include "platform/core/ClassRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "support/contentcache/CachedContent.h"
#include "support/engine/HeadlessEngine.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"

namespace scenetest {

struct Event {
  std::string scene;  // qualified name
  std::string type;
  platform::Value data;
  std::uint64_t frame;
  int instance;  // serial of the instance that received it
};

// How a test scene of one name behaves.
struct Behaviour {
  platform::Value required = platform::Value::null();
  platform::Value display = platform::Value::null();
  bool throwDisplay = false;
  bool keep = false;
  // Set: the change waits and the scene stores its continuation here.
  bool wait = false;
};

struct World {
  std::vector<Event> log;
  std::map<std::string, Behaviour> behaviour;
  std::map<int, std::function<void(bool)>> resumes;  // by instance
  int instances = 0;
  std::map<std::string, std::function<void(const Event&)>> onEvent;  // by "name:type"
};

inline World& world() {
  static World w;
  return w;
}

class TestScene : public lexoria::Scene {
public:
  explicit TestScene(std::string name) : name_(std::move(name)), serial_(++world().instances) {
    for (const char* type : {CREATE_SCENE, WILL_ENTER_SCENE, ENTER_SCENE, EXIT_SCENE, DID_EXIT_SCENE, DESTROY_SCENE,
                             OVERLAY_BEGAN, OVERLAY_ENDED}) {
      addEventListener(type, [this, type](platform::Event& e) {
        Event ev{name_, type, e.data(), platform::RunLoop::main().frameCount(), serial_};
        world().log.push_back(ev);
        auto it = world().onEvent.find(name_ + ":" + type);
        if (it != world().onEvent.end()) it->second(ev);
      });
    }
  }
  std::string className() const override { return name_; }
  int serial() const { return serial_; }

  platform::Value requiredAssetsList() const override { return world().behaviour[name_].required; }
  bool keepSceneInstance() const override { return world().behaviour[name_].keep; }
  bool shouldWaitBeforeChangeScene(const platform::Value&, std::function<void(bool)> resume) override {
    if (!world().behaviour[name_].wait) return false;
    world().resumes[serial_] = std::move(resume);
    return true;
  }
  platform::Value getDisplayAssetsList(const platform::Value&) override {
    if (world().behaviour[name_].throwDisplay) throw std::runtime_error("display list broken");
    return world().behaviour[name_].display;
  }

private:
  std::string name_;
  int serial_;
};

inline void registerTestScene(const std::string& name) {
  platform::ClassRegistry::instance().add(name, [name] { return platform::make<TestScene>(name); });
}

// One entry of an asset list.
inline platform::Value entry(std::initializer_list<const char*> paths) {
  platform::Value res = platform::Value::array();
  for (const char* p : paths) res.push(p);
  return platform::Value::object({{"resources", res}});
}
inline platform::Value list(std::initializer_list<platform::Value> entries) { return platform::Value::array(entries); }

class SceneFixture : public ::testing::Test {
protected:
  using RD = lexoria::ResourceDownloader;
  using SM = lexoria::SpriteManager;
  using SB = lexoria::StoryBoard;

  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>();
    ASSERT_NO_FATAL_FAILURE(testsupport::startCachedContent(*headless, "lexoria-scene-test", folders, server));
    root = folders->path();
    lexoria::registerSceneClasses();
    world() = World{};
  }

  void TearDown() override {
    lexoria::LoadingIndicator::forTest_reset();
    SB::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    SM::setResolver(nullptr);
    SM::initWithAssetList("", false, false, true);
    world() = World{};
    RD::forTest_reset();
    if (server) server->stop();
    headless.reset();
    folders.reset();
  }

  // Steps frames until pred holds (false after maxFrames).
  bool pumpUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
    return testsupport::stepUntil(*headless, pred, maxFrames);
  }
  void frames(int n) { headless->stepFrames(n); }

  // A PNG of one colour on the content server.
  void servePicture(const std::string& path, int w, int h, std::uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    auto file = root / "png.tmp";
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    server->writeFile(path, platform::readFileBytes(file).value_or(""));
  }

  // Loads a list into a group and waits for it; false when it never completed.
  bool load(const std::string& group, const platform::Value& l) {
    bool done = false;
    SM::loadAssetsList(group, l, [&] { done = true; });
    return pumpUntil([&] { return done; });
  }

  // A root scene adopted by the stack; returns when it has entered.
  std::shared_ptr<TestScene> startStack(const std::string& rootName = "test.scenes::Root") {
    auto rootScene = platform::make<TestScene>(rootName);
    headless->stage().addChild(rootScene);
    SB::initWithStage(nullptr);
    EXPECT_TRUE(pumpUntil([] { return stackIdle() && !world().log.empty() && world().log.back().type == "enterScene"; }));
    world().log.clear();
    return rootScene;
  }

  static bool stackIdle() { return !SB::mutexIn()->isLocked() && !SB::mutexOut()->isLocked(); }

  // Events of the log as "name:type", optionally only of some scenes.
  static std::vector<std::string> trail(const std::vector<std::string>& only = {}) {
    std::vector<std::string> out;
    for (const auto& e : world().log) {
      if (!only.empty() && std::find(only.begin(), only.end(), e.scene) == only.end()) continue;
      out.push_back(e.scene.substr(e.scene.find("::") + 2) + ":" + e.type);
    }
    return out;
  }
  static const Event* find(const std::string& scene, const std::string& type, int nth = 0) {
    for (const auto& e : world().log)
      if (e.scene == scene && e.type == type && nth-- == 0) return &e;
    return nullptr;
  }

  std::unique_ptr<testsupport::HeadlessEngine> headless;
  std::unique_ptr<testsupport::TempAppFolders> folders;
  std::filesystem::path root;
  std::unique_ptr<testsupport::net::FakeContentServer> server;
};

}  // namespace scenetest
