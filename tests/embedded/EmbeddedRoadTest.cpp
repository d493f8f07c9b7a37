// The main road on the embedded default, headless: the application in the Stub access mode with
// the packaged Stub member and the sample content, the real scenes, a replayed recording for the
// microphone and the loopback recognition fake for the judges. A demo member fails with a wrong
// password and logs in with the right one, reads the home's notice and praise message, opens
// every door of the home and each door's first lesson, plays a lesson to its result, and after
// a restart finds the score and the read marks kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/chrome/CommonHeaderBar.h"
#include "dialog/HelpDialog.h"
#include "home/SceneAppTop.h"
#include "home/SceneDoor.h"
#include "home/SceneLogin.h"
#include "home/message/HomeMessageScreens.h"
#include "home/message/HomehageDialog.h"
#include "home/message/NoticeDialog.h"
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/shortTerm/SceneShortTermDoor.h"
#include "home/shortTerm/SceneSpeakingDoor.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "home/shortTerm/SceneWritingTop.h"
#include "lesson/LessonID.h"
#include "lesson/listening/SceneListening.h"
#include "lesson/patternPractice/ScenePatternPractice.h"
#include "lesson/reading/SceneReading.h"
#include "lesson/roleplay/LessonSpeechHost.h"
#include "lesson/roleplay/SceneRoleplay.h"
#include "lesson/speakingPart/SceneAnnouncement.h"
#include "lesson/speakingPart/ScenePronounceDescription.h"
#include "lesson/speakingPart/ScenePronounceReadAloud.h"
#include "lesson/speakingPart/SceneResponse.h"
#include "lesson/writing/SceneWriting.h"
#include "lesson/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "memberapi/stub/StubMember.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Trace.h"
#include "shell/LessonResults.h"
#include "shell/StartupFixture.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeechHost.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using platform::Value;
namespace fs = std::filesystem;

namespace {

constexpr const char* kServiceKey = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";

class EmbeddedRoad : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    const fs::path source = LEXORIA_SOURCE_DIR;
    fs::copy(source / "resources" / "app" / "stub", package / "stub", fs::copy_options::recursive);
    const fs::path sample = source / "resources" / "Lexoria-QV-resources" / "contents_root";
    for (const auto& entry : fs::directory_iterator(sample)) {
      const std::string name = entry.path().filename().string();
      if (name == "chk" || name == "metadata") continue;  // the fixture's own
      fs::copy(entry.path(), resources / "contents_root" / name,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    platform::net::HttpClientConfig cfg = platform::net::HttpClient::main().config();
    cfg.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    platform::net::HttpClient::main().setConfig(cfg);
    recognizer = std::make_unique<testsupport::recognition::FakeRecognitionService>(
        kServiceKey, testsupport::recognition::FakeRecognitionService::Scheme::Https);
    recognizer->start();
    recognizer->fallback(testsupport::recognition::ScriptedAnswer::reply(
        "He:0.9:100:300|plays:0.8:300:500|tennis:0.8:500:700\n0.8\n100-700\n1|2|3\nrule_main\n\n\n\n"));
    DeploymentSettings d;
    d.applicationId = "com.example.lexoria-test";
    d.accessMode = 2;
    d.hosts.contents = "contents.example.com";
    d.hosts.sso = d.hosts.ssoTest = "sso.example.com";
    d.sonarik_serviceKeyword = Secret(kServiceKey);
    const std::string address = recognizer->serverAddress();  // "https://127.0.0.1:port/"
    d.hosts.recognition = address.substr(8, address.size() - 9);
    pref = std::make_unique<PreferenceStaff>(d, [] { return std::string("2.104.0"); });
    SpeechHost::install(std::make_shared<LessonSpeechHost>());
    std::vector<float> voice;
    const auto be16 = testsupport::speech::speechBytes(SPEECH_CLIPS, 1, 1.0, 2.0);
    for (std::size_t i = 0; i + 1 < be16.size(); i += 2)
      voice.push_back(static_cast<float>(static_cast<std::int16_t>((be16[i] << 8) | be16[i + 1])) / 32767.0f);
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::move(voice)));

    CommonHeaderBar::installAsContentSceneHeaderBar();
    SceneLogin::registerClass();
    SceneAppTop::registerClass();
    SceneDoor::registerClass();
    HomeMessageScreens::install();
    SceneListening::registerClass();
    SceneReading::registerClass();
    SceneWriting::registerClass();
    SceneWordSortsAndFillInTheBlanks::registerClass();
    SceneRoleplay::registerClass();
    ScenePatternPractice::registerClass();
    SceneShortTermAppTop::registerClass();
    SceneShortTermDoor::registerClass();
    SceneWritingTop::registerClass();
    SceneSpeakingDoor::registerClass();
    SceneSpeakingPartDoor::registerClass();
    ScenePronounceReadAloud::registerClass();
    SceneResponse::registerClass();
    SceneAnnouncement::registerClass();
    ScenePronounceDescription::registerClass();
    StubMember::forgetShared();
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    SpeakingJudgeAgent::forTest_reset();
    StartupFixture::TearDown();
    StubMember::forgetShared();
    platform::Microphone::setBackend(nullptr);
    SpeechHost::install(nullptr);
    SceneContents::setHeaderBarFactory(nullptr);
    installMemberApiSettings(std::make_shared<MemberApiSettings>());
    recognizer->stop();
  }

  template <class S>
  static std::shared_ptr<S> current() {
    return std::dynamic_pointer_cast<S>(StoryBoard::getCurrentScene());
  }
  // Steps until `done` with the scene stack at rest and no busy indicator.
  bool settled(const std::function<bool()>& done, int frames = 3000) {
    bool ok = pumpUntil([&] { return done() && stackIdle() && !LoadingIndicator::isShowing(); }, frames);
    if (ok) headless->step(0.5);
    return ok;
  }
  void tapObject(const platform::DisplayObjectPtr& o) {
    ASSERT_TRUE(o);
    auto b = o->getBounds(headless->engine().stagePtr().get());
    headless->tap(b.x + b.width / 2, b.y + b.height / 2);
    headless->step();
  }

  // The login form with an id and a password; the outcome is the caller's to wait for.
  void logIn(const std::string& user, const std::string& password) {
    auto login = current<SceneLogin>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(pumpUntil([&] { return !login->layout().empty() && stackIdle(); }));
    if (login->errorDialog()) login->errorDialog()->dismiss();
    headless->step(1);
    login->viewLogin();
    headless->step(1);
    login->inputId()->setText(user);
    login->inputPass()->setText(password);
    login->login();
  }
  // Every first-visit help counts as seen: the help pictures have their own tests.
  void helpSeen() {
    const std::string member = LXQVServerAPIClient::getInstance().unique_id();
    for (const char* t : {HelpDialog::TYPE_N180, HelpDialog::TYPE_N190, HelpDialog::TYPE_N130, HelpDialog::TYPE_N141_A,
                          HelpDialog::TYPE_N171, HelpDialog::TYPE_N172, HelpDialog::TYPE_SASA, HelpDialog::TYPE_SBSB,
                          HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD, "QV_APP_N221", "TYPE_LRLA", "TYPE_RERA",
                          "TYPE_WRWA", "TYPE_FIZA", "TYPE_RPZ", "TYPE_RP", LessonID::TYPE_LISTENINGANDREADING,
                          LessonID::TYPE_READING, LessonID::TYPE_WRITING, LessonID::TYPE_ROLEPLAY,
                          LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS})
      LessonResults::saveHelpDialogShowed(member, t);
  }
  // Closes the notice and praise pop-ups of a home's entry, as the member does; how many there were.
  int readMessages() {
    int read = 0;
    for (int round = 0; round < 4; ++round) {
      headless->stepFrames(60);
      auto notice = NoticeDialog::lastMade();
      if (notice && notice != lastNotice_ && notice->isStarted() && !notice->isDismissed()) {
        lastNotice_ = notice;
        tapObject(notice->closeButton());
        pumpUntil([&] { return notice->isDismissed(); }, 300);
        ++read;
        continue;
      }
      auto praise = HomehageDialog::lastMade();
      if (praise && praise != lastPraise_ && praise->isStarted() && !praise->isDismissed()) {
        lastPraise_ = praise;
        tapObject(praise->closeButton());
        pumpUntil([&] { return praise->isDismissed(); }, 300);
        ++read;
      }
    }
    settled([] { return true; });
    return read;
  }
  // Enters the scene through the pass-through scene, as the application's own returns do.
  void enter(const char* scene) {
    StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                          Value::object({{"params", Value::object({{"next", scene}, {"option", Value::object()}})}}));
  }
  // A new process on the same data folder: the Stub member reads its state file again.
  void restart() {
    StubMember::forgetShared();
    LXQVServerAPIClient::disposeInstance();
    lastNotice_.reset();
    lastPraise_.reset();
    enter(SceneNames::LOGIN);
    ASSERT_TRUE(settled([] { return current<SceneLogin>() != nullptr; }));
  }
  static std::string sceneOfLesson(const std::string& id) {
    const std::string code = LessonID(id).typecode();
    if (code == "LR") return SceneNames::LISTENING;
    if (code == "RE") return SceneNames::READING;
    if (code == "WR") return SceneNames::WRITING;
    if (code == "FI") return SceneNames::WORD_SORTS;
    if (code == "RP") return SceneNames::ROLEPLAY;
    if (code == "SA") return SceneNames::PRONOUNCE_READ_ALOUD;
    if (code == "SB") return SceneNames::RESPONSE;
    if (code == "SC") return SceneNames::ANNOUNCEMENT;
    if (code == "SD") return SceneNames::PRONOUNCE_DESCRIPTION;
    return "?";
  }
  // Taps a row and waits for its lesson's scene.
  void openLesson(const platform::DisplayObjectPtr& button, const std::string& lessonId) {
    const std::string scene = sceneOfLesson(lessonId);
    tapObject(button);
    ASSERT_TRUE(pumpUntil([&] { return StoryBoard::getCurrentSceneName() == scene && stackIdle(); }, 3000))
        << lessonId << " opens " << scene;
    headless->stepFrames(30);
  }

  // The listening lesson of the sample content, as the member plays it: two questions, the first
  // answered right and the second wrong, then the result board's finish button.
  void playListening() {
    auto lesson = current<SceneListening>();
    ASSERT_TRUE(lesson);
    tapObject(lesson->rehearsalScreen()->nextButton());
    for (std::size_t choice : {0u, 1u}) {
      ASSERT_TRUE(pumpUntil([&] { return lesson->countdown() && lesson->countdown()->isStarted(); }, 900));
      tapObject(lesson->questionDisplay()->cells().at(choice));
      tapObject(lesson->questionDisplay()->buttonOK);
    }
    ASSERT_TRUE(pumpUntil([&] { return lesson->resultBoard() && lesson->resultBoard()->isActive(); }, 1200));
    headless->step(2.5);
    tapObject(lesson->resultBoard()->finishButton());
  }

  // The short-term home has taken its summary: its buttons take taps, no dialog is open.
  static bool shortTermHomeUp() {
    auto h = current<SceneShortTermAppTop>();
    return h && h->contentButton(0) && h->contentButton(0)->isActive();
  }
  static bool shortTermHomeReady() { return shortTermHomeUp() && ModalLayer::modalCount() == 0; }

  std::unique_ptr<testsupport::recognition::FakeRecognitionService> recognizer;
  std::shared_ptr<NoticeDialog> lastNotice_;
  std::shared_ptr<HomehageDialog> lastPraise_;
};

TEST_F(EmbeddedRoad, ARegularMemberOpensEveryDoorPlaysALessonAndFindsItKeptAfterARestart) {
  platform::ScopedTraceCapture trace;
  logIn("sakura01", "not-the-password");
  ASSERT_TRUE(pumpUntil([] { return GlobalErrorHandler::lastDialog() != nullptr || current<SceneLogin>()->errorDialog(); }));
  EXPECT_TRUE(current<SceneLogin>()) << "a wrong password stays on the login";
  EXPECT_TRUE(LXQVServerAPIClient::getInstance().unique_id().empty());

  logIn("sakura01", "sample-pass");
  ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  EXPECT_EQ(LXQVServerAPIClient::getInstance().unique_id(), "demo0001");
  helpSeen();
  EXPECT_EQ(readMessages(), 2) << "the new notice and the praise message";

  struct DoorCase {
    int tab;
    const char* button;
    std::uint32_t kind;
  } doors[] = {{0, "listeningButton", 6}, {0, "speakingButton", 1},    {0, "readingButton", 8},
               {0, "writingButton", 9},   {1, "vocabularyButton", 10}, {1, "grammarButton", 11}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.button);
    auto home = current<SceneAppTop>();
    ASSERT_TRUE(home);
    home->tabBar()->setSelectedIndex(d.tab);
    headless->step(1);
    tapObject(home->pageById(d.tab == 1, d.button));
    ASSERT_TRUE(settled([] { return current<SceneDoor>() && !current<SceneDoor>()->rows().empty(); }));
    auto door = current<SceneDoor>();
    EXPECT_EQ(door->lessonKind(), d.kind);
    EXPECT_LE(door->rows().size(), 4u);
    openLesson(door->rows()[0].button, door->rows()[0].history->id);
    if (d.kind == 6) {
      playListening();
      ASSERT_TRUE(settled([] { return current<SceneDoor>() && !current<SceneDoor>()->rows().empty(); }));
      EXPECT_EQ(current<SceneDoor>()->rows()[0].history->answer, 50u) << "one of two right";
      EXPECT_TRUE(current<SceneDoor>()->rows()[0].stamp);
      ASSERT_TRUE(pumpUntil([] { return !current<SceneDoor>()->isDoneEffectRunning(); }, 1200));
    }
    enter(SceneNames::APP_TOP);
    ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  }
  EXPECT_EQ(readMessages(), 0) << "read marks are kept";

  restart();
  logIn("sakura01", "sample-pass");
  ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  EXPECT_EQ(readMessages(), 0) << "and survive the restart";
  tapObject(current<SceneAppTop>()->pageById(false, "listeningButton"));
  ASSERT_TRUE(settled([] { return current<SceneDoor>() && !current<SceneDoor>()->rows().empty(); }));
  EXPECT_EQ(current<SceneDoor>()->rows()[0].history->answer, 50u) << "the score is kept";
  EXPECT_FALSE(trace.contains("uncaught")) << trace.joined();
}

TEST_F(EmbeddedRoad, AShortTermMemberOpensEveryDoorOfItsHomeAndItsProgressMoves) {
  platform::ScopedTraceCapture trace;
  logIn("haruto02", "haruto-pass");
  ASSERT_TRUE(settled(shortTermHomeUp));
  helpSeen();
  EXPECT_EQ(readMessages(), 2) << "the new notice and the praise message";
  const double listeningBefore = current<SceneShortTermAppTop>()->gauge(0)->rate();

  const auto& contents = SceneShortTermAppTop::CONTENTS();
  for (std::size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(contents[i].buttonId);
    auto home = current<SceneShortTermAppTop>();
    ASSERT_TRUE(home);
    tapObject(home->contentButton(i));
    const std::uint32_t kind = contents[i].lessonKind;
    if (kind == 9) {  // writing: the themes first, then the door of one theme's month
      ASSERT_TRUE(settled([] { return current<SceneWritingTop>() && !current<SceneWritingTop>()->rows().empty(); }));
      EXPECT_EQ(current<SceneWritingTop>()->rows().size(), 2u);
      tapObject(current<SceneWritingTop>()->rows()[0].button);
    }
    if (kind == 12) {  // speaking: the parts, then the door of the first part
      ASSERT_TRUE(settled([] { return current<SceneSpeakingDoor>() && current<SceneSpeakingDoor>()->title(); }));
      EXPECT_EQ(current<SceneSpeakingDoor>()->title()->text(), "スピーキング");
      current<SceneSpeakingDoor>()->partTapped(0);
      ASSERT_TRUE(settled([] { return current<SceneSpeakingPartDoor>() && !current<SceneSpeakingPartDoor>()->rows().empty(); }));
      auto part = current<SceneSpeakingPartDoor>();
      EXPECT_LE(part->rows().size(), 4u);
      openLesson(part->rows()[0].button, part->rows()[0].history->id);
    } else {
      ASSERT_TRUE(settled([] { return current<SceneShortTermDoor>() && !current<SceneShortTermDoor>()->rows().empty(); }));
      auto door = current<SceneShortTermDoor>();
      EXPECT_EQ(door->lessonKind(), kind);
      openLesson(door->rows()[0].button, door->rows()[0].history->id);
      if (kind == 6) {
        playListening();
        ASSERT_TRUE(settled([] { return current<SceneShortTermDoor>() && !current<SceneShortTermDoor>()->rows().empty(); }));
        EXPECT_EQ(current<SceneShortTermDoor>()->rows()[0].history->answer, 50u);
        ASSERT_TRUE(pumpUntil([] { return ModalLayer::modalCount() == 0; }, 1200)) << "the done effect ends";
      }
    }
    enter(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(settled(shortTermHomeUp));
    EXPECT_EQ(readMessages(), 0) << "read marks are kept";
    ASSERT_EQ(ModalLayer::modalCount(), 0);
  }
  headless->stepFrames(120);
  EXPECT_GE(current<SceneShortTermAppTop>()->gauge(0)->rate(), listeningBefore) << "the listening ring";

  restart();
  logIn("haruto02", "haruto-pass");
  ASSERT_TRUE(settled(shortTermHomeUp));
  EXPECT_EQ(readMessages(), 0) << "read marks are kept";
  EXPECT_FALSE(trace.contains("uncaught")) << trace.joined();
}

}  // namespace
