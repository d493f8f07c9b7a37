/*
 * Prepares the application for tests that open developer scenes by name and look at or tap what
 * they show. SetUp lets the base fixture build its folders, copies the samples into them,
 * registers the scenes and installs a debug configuration. A test may call configure again, with
 * debug off or its own switches and content root, before it enters a scene; tapping and
 * screenshots then work on the scene on show. TearDown clears the dummy client factory and the
 * settings source, which are static and would otherwise carry over into the next test.
 */
#pragma once
// The application started headless on a debug deployment (or, for the safety checks, a shipped
// one) with the sample pictures, and the developer scenes registered.
#include <filesystem>
#include <string>

#include "benches/DeveloperScenes.h"
#include "benches/SceneTestContentsFW.h"
#include "benches/SceneTestFirstTimeDownload.h"
#include "benches/SceneTestGlobalErrorHandler.h"
#include "benches/SceneTestHome.h"
#include "benches/SceneTestLXServerAPIClient.h"
#include "benches/SceneTestPreferenceSaved.h"
#include "benches/SceneTestResourceDownloader.h"
#include "benches/TestDummyLXQVServerAPIClient.h"
#include "shell/StartupFixture.h"

namespace benchtest {

// A configuration with developer switches of its own and, optionally, another content root.
class DebugPreference : public lexoria::PreferenceStaff {
public:
  DebugPreference(lexoria::DeploymentSettings d, DeveloperSwitches switches, std::string contentRoot = {})
      : PreferenceStaff(std::move(d), [] { return std::string("2.104.0"); }), contentRoot_(std::move(contentRoot)) {
    // Set in the body because the switches belong to the base class, and an initializer list can
    // name only the class's own members and bases.
    developerSwitches_ = std::move(switches);
  }
  std::string contentsServerUrlBase() const override {
    // An empty root means that none was given, so the address from the deployment settings stays
    // in force.
    return contentRoot_.empty() ? PreferenceStaff::contentsServerUrlBase() : contentRoot_;
  }

private:
  std::string contentRoot_;
};

inline const std::vector<std::string>& benchNames() {
  // Built once, on the first call, and shared by reference after that. The names written out as
  // strings must match the registered ones exactly.
  static const std::vector<std::string> names = {
      lexoria::SceneNames::TEST_HOME, lexoria::SceneTestLXServerAPIClient::NAME,
      lexoria::SceneTestResourceDownloader::NAME, lexoria::SceneTestFirstTimeDownload::NAME,
      "LexoriaPackage.benches::SceneTestPreferenceSaved", lexoria::SceneTestContentsFW::NAME,
      "LexoriaPackage.benches::SceneTestGlobalErrorHandler", "LexoriaPackage.benches::SceneTestScrollField",
      "LexoriaPackage.benches::SceneTestTextField", "LexoriaPackage.benches::SceneTestLoadingIndicator",
      "LexoriaPackage.benches::SceneTestFontsAndTypeWriter", "LexoriaPackage.benches::SceneTestHeaderBar",
      "LexoriaPackage.benches::SceneTestModalDialogs", "LexoriaPackage.benches::SceneTestMailbox",
      "LexoriaPackage.benches::SceneTestBackgroundImage", "LexoriaPackage.benches::SceneTestDragDropClasses",
      "LexoriaPackage.benches::SceneTestNativeAnimationPlayer", "LexoriaPackage.benches::SceneTestNativeMoviePlayer",
      "LexoriaPackage.benches::SceneTestBGM", "LexoriaPackage.benches::SceneTestSpeakingJudgeAgent",
      "LexoriaPackage.benches::SceneTestResultBoard"};
  return names;
}

class BenchFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    const auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    // Copies go over what the base fixture may have put there already. A missing sample folder
    // makes copy throw, so the test stops in SetUp.
    for (const char* sub : {"images", "test_resources", "contents_RP", "movies", "contents_in", "contents_FI", "contents_LR"})
      std::filesystem::copy(sample / sub, resources / "contents_root" / sub,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    lexoria::DeveloperScenes::registerAll();
    configure(true);
  }
  void TearDown() override {
    lexoria::LXQVServerAPIClient::setDummyClientFactory(nullptr);
    lexoria::SceneTestContentsFW::setSettingsSource(nullptr);
    StartupFixture::TearDown();
  }

  // The deployment: `debug` as given, the made-up test account.
  void configure(bool debug, lexoria::Preference::DeveloperSwitches switches = {}, std::string contentRoot = {}) {
    lexoria::DeploymentSettings d;
    d.applicationId = "com.example.lexoria-test";
    d.accessMode = 2;
    d.debug = debug;
    d.hosts.contents = "contents.example.com";
    d.hosts.memberSite = "www.example.com";
    d.debugTestAccount.id = lexoria::Secret("sakura01");  // a demo account of the Stub member
    d.debugTestAccount.password = lexoria::Secret("sample-pass");
    // The previous configuration is destroyed here, so a pointer or reference to it must not be
    // kept across a call.
    pref = std::make_unique<DebugPreference>(d, std::move(switches), std::move(contentRoot));
  }

  // Enters a scene by name with no parameters and waits until it is on show and idle.
  template <class T = lexoria::Scene> std::shared_ptr<T> enter(const std::string& name) {
    lexoria::StoryBoard::gotoScene(platform::Value(name));
    // The name alone is not enough: the stack must be idle too before the scene is handed to the
    // test.
    pumpUntil([&] { return lexoria::StoryBoard::getCurrentSceneName() == name && stackIdle(); });
    headless->step(0.6);
    // Null when the scene on show is not a T, so a caller that names a type should check the
    // result.
    return std::dynamic_pointer_cast<T>(lexoria::StoryBoard::getCurrentScene());
  }
  void tapObject(const platform::DisplayObjectPtr& o) {
    headless->tapCentre(*o);
  }
  // For the screens: build/screens/<name>.png.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    // Lets 30 frames pass first, so that the picture shows what those frames have drawn.
    headless->stepFrames(30);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }
};

}  // namespace benchtest
