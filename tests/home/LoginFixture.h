#pragma once
// The application started headless on the sample content up to its login scene, then the
// member-server client pointed at the loopback fake member server; each test enters the login
// scene again with the parameters it needs. The scenes the login leads to are recording scenes.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/LessonResults.h"
#include "home/SceneLogin.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/core/Trace.h"
#include "platform/runtime/Browser.h"
#include "shell/StartupFixture.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"

namespace hometest {

struct Entered {
  std::string scene;
  platform::Value params;
};

inline std::vector<Entered>& entered() {
  static std::vector<Entered> e;
  return e;
}

class LoginFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    std::filesystem::copy(sample / "images", resources / "contents_root" / "images",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The first visit asks the packaged stub replies; later ones the fake server.
    std::filesystem::copy(std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "app" / "stub", package / "stub",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    lexoria::SceneLogin::registerClass();
    lexoria::DeploymentSettings d;
    d.applicationId = "com.example.lexoria-test";
    d.accessMode = 2;
    d.hosts.contents = "contents.example.com";
    d.hosts.sso = d.hosts.ssoTest = "sso.example.com";
    d.ssoAppId = "lexoria qv/app";
    pref = std::make_unique<lexoria::PreferenceStaff>(d, [] { return std::string("2.104.0"); });
    entered().clear();
    for (const char* name : {lexoria::SceneNames::APP_TOP, lexoria::SceneNames::SHORT_TERM_APP_TOP,
                             lexoria::SceneNames::FIRST_GOAL_SETTING, lexoria::SceneNames::MOVIE_HOW_TO_USE})
      shelltest::registerNamedScene(name, [](const std::string& n, const platform::Value& p) { entered().push_back({n, p}); });
    browser = std::make_shared<platform::RecordingBrowserOpener>();
    platform::Runtime::instance().setBrowserOpener(browser);
    memberserver::trustTestServers();
    server.start();
    server.setReply("home/get_version",
                    "<response><header><resultCode>0</resultCode></header><body><home><version>1.0.0</version>"
                    "<url>https://www.example.com/app</url><requiredUpdate>0</requiredUpdate></home></body></response>");
  }

  void TearDown() override {
    StartupFixture::TearDown();
    platform::Runtime::instance().setBrowserOpener(nullptr);
    server.stop();
  }

  // Starts the application, waits for the first login layout, then talks to the fake server.
  void startToLogin() {
    start();
    ASSERT_TRUE(reachLogin());
    ASSERT_TRUE(pumpUntil([this] { return !scene()->layout().empty(); }, 3000));
    lexoria::LXQVServerAPIClient::disposeInstance();
    lexoria::installMemberApiSettings(memberserver::settingsFor(server));
  }

  std::shared_ptr<lexoria::SceneLogin> scene() const {
    return std::dynamic_pointer_cast<lexoria::SceneLogin>(lexoria::StoryBoard::getCurrentScene());
  }

  // A new visit of the login scene with these parameters; waits until it is on show.
  void enter(const platform::Value& params) {
    lexoria::StoryBoard::gotoScene(
        platform::Value(lexoria::SceneNames::TRANSITION),
        platform::Value::object({{"params", platform::Value::object({{"next", lexoria::SceneNames::LOGIN},
                                                                     {"option", platform::Value::object(
                                                                                    {{"params", params}})}})}}));
    ASSERT_TRUE(pumpUntil([] { return lexoria::StoryBoard::getCurrentSceneName() == lexoria::SceneNames::TRANSITION; }));
    ASSERT_TRUE(reachLogin());
  }
  // Also waits for the busy indicator's dimming layer to fade, as it takes touches until then.
  bool reachLayout(const std::string& layout, int frames = 1500) {
    bool ok = pumpUntil([&] { return scene() && scene()->layout() == layout && stackIdle(); }, frames);
    if (ok) headless->step(0.5);
    return ok;
  }

  // Types into an input as the keyboard does: a tap for focus, then text-input events.
  void type(const platform::TextInputPtr& input, const std::string& text) {
    input->setFocus();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text.c_str());
    headless->pushEvent(e);
    headless->step();
  }

  void tapObject(const platform::DisplayObjectPtr& o) {
    headless->tapCentre(*o);
  }

  void saveAccounts(const platform::Value& accounts) { lexoria::LessonResults(lexoria::LessonResults::ACCOUNTS).save(accounts); }
  platform::Value accounts() const { return lexoria::LessonResults(lexoria::LessonResults::ACCOUNTS).load(); }

  memberserver::FakeMemberServer server{memberserver::kTestCredential};
  std::shared_ptr<platform::RecordingBrowserOpener> browser;
};

}  // namespace hometest
