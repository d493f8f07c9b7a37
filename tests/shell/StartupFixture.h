#pragma once
// The application started on a headless engine in the Stub access mode: the package (sound list,
// sounds, pictures) copied into a temporary folder three levels down, so that the local content
// and configuration folders ("../../../Lexoria-QV-resources/…") lie inside it too. Tests choose
// the initial configuration file, the network check file and the content before starting.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "dialog/ModalDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/GlobalPauseHandler.h"
#include "shell/HardwareInfo.h"
#include "shell/LexoriaQV.h"
#include "config/Preference.h"
#include "shell/SceneLoginStandIn.h"
#include "shell/SceneNames.h"
#include "support/engine/HeadlessEngine.h"

namespace shelltest {

// A plain scene registered under a name of another subsystem's scene; records its entries.
class NamedScene : public lexoria::Scene {
public:
  explicit NamedScene(std::string name) : name_(std::move(name)) {
    addEventListener(ENTER_SCENE, [this](platform::Event& e) { entries.push_back(e.data()); });
  }
  std::string className() const override { return name_; }
  std::vector<platform::Value> entries;

private:
  std::string name_;
};

inline void registerNamedScene(const std::string& name,
                               std::function<void(const std::string&, const platform::Value&)> onEnter = {}) {
  platform::ClassRegistry::instance().add(name, [name, onEnter] {
    auto s = platform::make<NamedScene>(name);
    if (onEnter)
      s->addEventListener(lexoria::Scene::ENTER_SCENE, [name, onEnter](platform::Event& e) { onEnter(name, e.data()); });
    return std::static_pointer_cast<platform::Object>(s);
  });
}

class StartupFixture : public ::testing::Test {
protected:
  void SetUp() override {
    auto dir = platform::createTempDirectory(std::filesystem::temp_directory_path(), "shellstart");
    ASSERT_TRUE(dir);
    root = *dir;
    package = root / "pkg" / "a" / "b" / "c";
    resources = root / "pkg" / "Lexoria-QV-resources";
    std::filesystem::create_directories(package);
    for (const char* sub : {"json", "sounds", "images"})
      std::filesystem::copy(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "app" / sub, package / sub,
                            std::filesystem::copy_options::recursive);
    platform::useFoldersUnder(root, package);
    platform::net::HttpClientConfig cfg;
    cfg.pollWaitMs = 1;
    platform::net::HttpClient::main().setConfig(cfg);
    content("metadata/filelist.json", "{}");
    setNetwork(true);
    initFile("<init><accessMode>2</accessMode><isPreOpen>0</isPreOpen></init>");
    lexoria::DeploymentSettings d;
    d.applicationId = "com.example.lexoria-test";
    d.accessMode = 2;
    d.hosts.contents = "contents.example.com";
    pref = std::make_unique<lexoria::PreferenceStaff>(d, [] { return std::string("2.104.0"); });
    lexoria::SceneLoginStandIn::registerClass();
  }

  void TearDown() override {
    stopApp();
    pref.reset();
    platform::resetFolders();
    if (!root.empty()) platform::deleteRecursively(root);
  }

  // Ends the application and what it set up in the process, as its process's end would; the
  // folders stay, so that start() is a new application on the same data.
  void stopApp() {
    app.reset();
    lexoria::LoadingIndicator::forTest_reset();
    lexoria::StoryBoard::forTest_reset();
    lexoria::ModalDialog::forTest_reset();
    lexoria::ModalLayer::forTest_reset();
    lexoria::GlobalErrorHandler::forTest_reset();
    lexoria::GlobalPauseHandler::forTest_reset();
    lexoria::HardwareInfo::forTest_reset();
    lexoria::LXQVServerAPIClient::disposeInstance();
    lexoria::SoundManager::setMixer(nullptr);
    lexoria::SpriteManager::setResolver(nullptr);
    lexoria::SpriteManager::initWithAssetList("", false, false, true);
    lexoria::AssetLookup::setSource(nullptr);
    lexoria::ResourceDownloader::forTest_reset();
    lexoria::Preference::setSoundInfoList(platform::Value::null());
    platform::Runtime::instance().overrideCapabilities(std::nullopt);
    headless.reset();
  }

  void content(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(resources / "contents_root" / path, bytes));
  }
  void initFile(const std::string& xml) {
    ASSERT_TRUE(platform::writeFileAtomically(resources / "qv_dev" / "conf" / "1.0.0" / "default.xml", xml));
  }
  // An atlas of plain 64 by 64 pictures under the given names: the picture at "<path>-rgb.atf"
  // (as the ".atf" rewrite asks for it) and its description at "<path>.xml".
  void atlas(const std::string& path, const std::vector<std::string>& names) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFB7765);
    auto file = root / "atlas.png";
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    std::string base = path.substr(path.rfind('/') + 1);
    content(path + "-rgb.atf", platform::readFileBytes(file).value_or(""));
    std::string xml = "<TextureAtlas imagePath=\"" + base + ".png\">";
    for (const auto& n : names) xml += "<SubTexture name=\"" + n + "\" x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>";
    content(path + ".xml", xml + "</TextureAtlas>");
  }
  void removeInitFile() { std::filesystem::remove(resources / "qv_dev" / "conf" / "1.0.0" / "default.xml"); }
  void setNetwork(bool on) {
    if (on) content("chk/chk.txt", "ok");
    else std::filesystem::remove(resources / "contents_root" / "chk" / "chk.txt");
  }

  // Starts the application in a window of that size.
  void start(int width = 2208, int height = 1242, lexoria::LXMainOptions options = {}) {
    headless = std::make_unique<testsupport::HeadlessEngine>(width, height);
    options.preferenceClass = [this]() -> lexoria::Preference& { return *pref; };
    options.engine = &headless->engine();
    options.initFileTiming.timeoutMs = 3000;
    options.initFileTiming.retryIntervalMs = 20;
    app = std::make_unique<lexoria::LexoriaQV>(std::move(options));
  }

  bool pumpUntil(const std::function<bool()>& pred, int maxFrames = 1500) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      headless->step();
    }
    return pred();
  }
  static bool stackIdle() {
    return !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
  }
  bool reachLogin() {
    return pumpUntil([] { return lexoria::StoryBoard::getCurrentSceneName() == lexoria::SceneNames::LOGIN && stackIdle(); });
  }
  // Until the start-up has ended in one of its last phases.
  bool finish() {
    return pumpUntil([this] {
      const auto& p = app->phase();
      return (p == "firstScene" || p == "cacheReset") ? stackIdle() && lexoria::StoryBoard::getCurrentSceneName() != ""
                                                      : p == "fatalNetwork" || p == "fatalSound";
    });
  }

  std::filesystem::path root, package, resources;
  std::unique_ptr<lexoria::PreferenceStaff> pref;
  std::unique_ptr<testsupport::HeadlessEngine> headless;
  std::unique_ptr<lexoria::LexoriaQV> app;
};

}  // namespace shelltest
