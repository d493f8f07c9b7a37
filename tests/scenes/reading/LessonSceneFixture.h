#pragma once
// A lesson scene on the running application: started headless on the sample content up to its
// login stand-in, the member-server client then pointed at the loopback fake member server, a
// member in the regular course, and recording scenes under the names of the doors and homes.
#include <filesystem>
#include <string>
#include <vector>

#include "chrome/CommonHeaderBar.h"
#include "lesson/LessonDataManager.h"
#include "lesson/LessonID.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/data/Json.h"
#include "config/LessonResults.h"
#include "shell/SceneContents.h"
#include "shell/StartupFixture.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "speech/SpeakingJudgeAgent.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/recognition/FakeRecognitionService.h"

namespace lessonscenetest {

inline constexpr const char* kMember = "00000000000000000000000000000001";

struct Entered {
  std::string scene;
  platform::Value params;
};

class LessonSceneFixture : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    const auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    for (const char* sub : {"images", "contents_RE", "contents_RP", "contents_PP"})
      std::filesystem::copy(sample / sub, resources / "contents_root" / sub,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    entered.clear();
    for (const char* name : {lexoria::SceneNames::DOOR, lexoria::SceneNames::SHORT_TERM_DOOR, lexoria::SceneNames::APP_TOP,
                             lexoria::SceneNames::SHORT_TERM_APP_TOP})
      shelltest::registerNamedScene(name, [this](const std::string& n, const platform::Value& p) { entered.push_back({n, p}); });
    memberserver::trustTestServers();
    server.start();
    if (withRecognition) {
      recognizer = std::make_unique<testsupport::recognition::FakeRecognitionService>(
          kServiceKey, testsupport::recognition::FakeRecognitionService::Scheme::Https);
      recognizer->start();
      lexoria::DeploymentSettings d;
      d.applicationId = "com.example.lexoria-test";
      d.accessMode = 2;
      d.hosts.contents = "contents.example.com";
      d.sonarik_serviceKeyword = lexoria::Secret(kServiceKey);
      const std::string address = recognizer->serverAddress();  // "https://127.0.0.1:port/"
      d.hosts.recognition = address.substr(8, address.size() - 9);
      pref = std::make_unique<lexoria::PreferenceStaff>(d, [] { return std::string("2.104.0"); });
      speechHost = std::make_shared<lexoria::LessonSpeechHost>();
      lexoria::SpeechHost::install(speechHost);
    }
    lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
    start(windowWidth, windowHeight);
    ASSERT_TRUE(reachLogin());
    lexoria::LXQVServerAPIClient::disposeInstance();
    lexoria::installMemberApiSettings(memberserver::settingsFor(server));
    lexoria::LXQVServerAPIClient::getInstance().unique_id(kMember);
    setMode(1);
    // The how-to-use dialogs were seen before: the lessons start at once.
    for (const char* type : {"TYPE_RERA", "TYPE_RERB", "TYPE_RERC", "Roleplay", "PatternPractice"})
      lexoria::LessonResults::saveHelpDialogShowed(std::string(kMember), type);
  }
  void TearDown() override {
    lexoria::SpeakingJudgeAgent::forTest_reset();
    StartupFixture::TearDown();
    platform::Microphone::setBackend(nullptr);
    lexoria::SpeechHost::install(nullptr);
    if (recognizer) recognizer->stop();
    lexoria::SceneContents::setHeaderBarFactory(nullptr);
    lexoria::installMemberApiSettings(std::make_shared<lexoria::MemberApiSettings>());
    server.stop();
  }

  void setMode(double mode) {
    lexoria::LessonResults::saveUserSelectInfo(kMember, platform::Value::object({{"selectedModeId", mode}}));
  }
  // A lesson document of the tests' own, under the folder of its id.
  void lesson(const std::string& id, const std::string& json) {
    content(lexoria::LessonID(id).pathToJSON(), json);
  }

  // Enters the scene and waits until it is on show.
  template <class S>
  std::shared_ptr<S> enter(const char* name, platform::Value params) {
    lexoria::StoryBoard::gotoScene(platform::Value(name), platform::Value::object({{"time", 0}, {"params", params}}));
    pumpUntil([name] { return lexoria::StoryBoard::getCurrentSceneName() == name && stackIdle(); }, 600);
    auto s = std::dynamic_pointer_cast<S>(lexoria::StoryBoard::getCurrentScene());
    if (s) headless->step(0.5);
    return s;
  }
  void tapObject(const platform::DisplayObjectPtr& o) {
    headless->tapCentre(*o);
  }
  // Steps by frames until `done` or `seconds` of the manual clock have passed.
  bool stepFor(double seconds, const std::function<bool()>& done = {}) {
    const double end = headless->clock().now() + seconds;
    while (headless->clock().now() < end) {
      if (done && done()) return true;
      headless->step();
    }
    return done ? done() : true;
  }
  bool enteredScene(const std::string& name) const {
    for (const auto& e : entered)
      if (e.scene == name) return true;
    return false;
  }
  // For the screens tour's index, a picture of what is drawn now.
  void shot(const std::string& name) {
    auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
    std::filesystem::create_directories(out);
    headless->stepFrames(20);
    EXPECT_TRUE(headless->saveScreenshot((out / (name + ".png")).string()));
  }

  // The microphone replays these 16-bit big-endian samples from the start of every attempt.
  void speak(const std::vector<std::uint8_t>& be16) {
    std::vector<float> f;
    for (std::size_t i = 0; i + 1 < be16.size(); i += 2)
      f.push_back(static_cast<float>(static_cast<std::int16_t>((be16[i] << 8) | be16[i + 1])) / 32767.0f);
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::move(f)));
  }

  memberserver::FakeMemberServer server{memberserver::kTestCredential};
  // Set before SetUp: a recognition service on the loopback, and the window's size.
  bool withRecognition = false;
  int windowWidth = 2208, windowHeight = 1242;
  std::unique_ptr<testsupport::recognition::FakeRecognitionService> recognizer;
  std::shared_ptr<lexoria::LessonSpeechHost> speechHost;
  static inline const std::string kServiceKey = std::string(74, 'C');
  std::vector<Entered> entered;
};

}  // namespace lessonscenetest
