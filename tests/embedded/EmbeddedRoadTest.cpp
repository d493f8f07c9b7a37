// The main road on the embedded default, headless: the application in the Stub access mode with
// the packaged Stub member, the sample content and the local recognizer, the real scenes, and a
// replayed recording for the microphone. A demo member fails with a wrong password and logs in
// with the right one, reads the home's notice and praise message, opens every door of the home
// and plays each door's first lesson to its result, sees the door show that result, and after a
// restart finds the scores and the read marks kept. Then, door by door, every lesson a door lists
// (every stage, every writing theme) is opened and played to its result. The lessons are found
// from the doors' rows, so the test follows the sample content as it grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "home/DoorBase.h"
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
#include "localrecognizer/LocalRecognitionService.h"
#include "memberapi/LXResult.h"
#include "memberapi/stub/StubMember.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/display/text/TextField.h"
#include "scenes/listening/SceneListening.h"
#include "scenes/patternPractice/ScenePatternPractice.h"
#include "scenes/reading/SceneReading.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"
#include "scenes/speakingPart/timedTasks/ScenePronounceDescription.h"
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"
#include "scenes/speakingPart/timedTasks/SceneResponse.h"
#include "scenes/writing/SceneWriting.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "shell/StartupFixture.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeechHost.h"
#include "support/lessonplay/LessonPlay.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using platform::Value;
namespace fs = std::filesystem;
namespace play = testsupport::lessonplay;

namespace {

constexpr const char* kServiceKey = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";
// "My town has a big park.", spoken by a synthesised voice the sample content does not use.
const fs::path kAnswer = fs::path(LEXORIA_SOURCE_DIR) / "tests/localrecognizer/data/answer-my-town.wav";

// What a door's row shows of its lesson.
struct RowState {
  std::string id;
  std::uint32_t monthId = 0;  // the stage of vocabulary and grammar rows
  std::uint32_t answer = 0, playFlag = 0;
  bool operator==(const RowState&) const = default;
};
void PrintTo(const RowState& r, std::ostream* os) {
  *os << r.id << " of month " << r.monthId << ": answer " << r.answer << " played " << r.playFlag;
}

// The percent of right answers of the result the lesson posts, as the door then shows it.
int postedPercent(const LessonDataPlayer& player) {
  const LessonInfo info = player.getResultAsLessonInfo();
  if (info.content.empty() || info.content[0].lesson.empty()) return -1;
  const PL_Lesson& l = info.content[0].lesson[0];
  if (l.questionNum == 0) return l.clearState ? 100 : 0;
  return static_cast<int>((std::min(l.answerNum, l.questionNum) * 100 + l.questionNum / 2) / l.questionNum);
}

// A door of the regular home: its tab, its button and the lesson kind it lists.
struct RegularDoor {
  int tab;
  const char* button;
  std::uint32_t kind;
};
void PrintTo(const RegularDoor& d, std::ostream* os) { *os << d.button; }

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
    // The process's one local recognizer keeps the grammar folder of the package it first
    // served: the source tree's, which outlives every test's temporary package.
    platform::useFoldersUnder(root, source / "resources" / "app");
    ASSERT_FALSE(localrecognizer::LocalRecognitionService::embeddedAddress(kServiceKey).empty());
    platform::useFoldersUnder(root, package);
    DeploymentSettings d;
    d.applicationId = "com.example.lexoria-test";
    d.accessMode = 2;
    d.hosts.contents = "contents.example.com";
    d.hosts.sso = d.hosts.ssoTest = "sso.example.com";
    d.sonarik_serviceKeyword = Secret(kServiceKey);  // no recognition host: the local recognizer
    pref = std::make_unique<PreferenceStaff>(d, [] { return std::string("2.104.0"); });
    SpeechHost::install(std::make_shared<LessonSpeechHost>());
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(
        testsupport::speech::toFloats(testsupport::speech::wavSpeechBytes(kAnswer.string(), 0.5, 2.0))));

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
    headless->tapCentre(*o);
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
  // A wrong password keeps the member on the login, with the dialog of the refused login.
  void failLogIn(const std::string& user) {
    logIn(user, "not-the-password");
    ASSERT_TRUE(pumpUntil([] { return current<SceneLogin>() && current<SceneLogin>()->errorDialog(); }));
    EXPECT_TRUE(LXQVServerAPIClient::getInstance().unique_id().empty());
    std::string shown;
    const auto& contents = current<SceneLogin>()->errorDialog()->contents();
    for (int i = 0; i < contents->numChildren(); ++i)
      if (auto text = std::dynamic_pointer_cast<platform::TextField>(contents->getChildAt(i))) shown += text->text();
    EXPECT_EQ(shown, LXQVServerAPIClient::getInstance().getMessageFromResultCode(LXResult::RESULT_ERR_LOGIN_FAILED));
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(GlobalErrorHandler::lastDialog(), nullptr) << "no application error over the login";
  }
  // Every first-visit help counts as seen: the help pictures have their own tests.
  void helpSeen() {
    const std::string member = LXQVServerAPIClient::getInstance().unique_id();
    for (const char* t : {HelpDialog::TYPE_N180, HelpDialog::TYPE_N190, HelpDialog::TYPE_N130, HelpDialog::TYPE_N141_A,
                          HelpDialog::TYPE_N171, HelpDialog::TYPE_N172, HelpDialog::TYPE_SASA, HelpDialog::TYPE_SBSB,
                          HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD, "QV_APP_N221", "TYPE_LRLA", "TYPE_RERA",
                          "TYPE_RERB", "TYPE_RERC", "TYPE_WRWA", "TYPE_WRWB", "TYPE_WRWC", "TYPE_WRWD", "TYPE_WRWE",
                          "TYPE_WRWF", "TYPE_WRWF_SUMMARY", "TYPE_FIZA", "TYPE_RPZ", "TYPE_RP",
                          LessonID::TYPE_LISTENINGANDREADING, LessonID::TYPE_READING, LessonID::TYPE_WRITING,
                          LessonID::TYPE_ROLEPLAY, LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS})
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
  // A new application on the same data folder, as after a restart: the Stub member reads its
  // state file again.
  void restart() {
    stopApp();
    StubMember::forgetShared();
    lastNotice_.reset();
    lastPraise_.reset();
    start();
    ASSERT_TRUE(reachLogin());
  }

  static RowState stateOf(const SH_LessonHistory& h) { return {h.id, h.monthId, h.answer, h.playFlag}; }
  // The row of the door on show that lists `want`'s lesson and month; a door of stages goes
  // back a stage at a time to find it (after a finished stage it opens on the next one).
  template <class Door>
  std::optional<RowState> findRow(const RowState& want) {
    for (int stage = 0; stage < 8; ++stage) {
      auto door = current<Door>();
      if (!door) return std::nullopt;
      for (const auto& row : door->rows())
        if (row.history->id == want.id && row.history->monthId == want.monthId) return stateOf(*row.history);
      if constexpr (requires { door->backArrow(); }) {
        if (!door->backArrow() || !door->backArrow()->isActive() || !door->backArrow()->visible()) return std::nullopt;
        tapObject(door->backArrow());
      } else {
        return std::nullopt;
      }
      settled([&] { return current<Door>() == door && !door->rows().empty(); });
    }
    return std::nullopt;
  }
  // The lesson file as the content folder holds it.
  Value lessonDocument(const std::string& lessonId) const {
    return platform::parseJson(
               platform::readFileBytes(resources / "contents_root" / LessonID(lessonId).pathToJSON()).value_or(""))
        .value;
  }

  // Taps a door's row and plays its lesson, whatever its kind, to its result and back out to
  // the door; gives the percent the door is to show (-1 where the lesson posts no such figure).
  int playLesson(const platform::DisplayObjectPtr& row, const std::string& lessonId) {
    int percent = -1;
    [&] {
      // The lesson's first-visit help counts as seen, whatever lesson the door lists first.
      const std::string member = LXQVServerAPIClient::getInstance().unique_id();
      const std::string help = HelpDialog::typeFromLessonID(LessonID(lessonId), 0);
      for (const std::string& type : {help, help + "_SUMMARY", LessonID(lessonId).type()})
        LessonResults::saveHelpDialogShowed(member, type);
      tapObject(row);
      ASSERT_TRUE(pumpUntil([] {
        auto s = current<SceneContents>();
        return s && !current<SceneDoor>() && !current<SceneShortTermDoor>() && !current<SceneSpeakingPartDoor>() &&
               StoryBoard::getCurrentSceneName() != SceneNames::TRANSITION && stackIdle();
      }, 3000)) << lessonId << " opens";
      const std::string scene = StoryBoard::getCurrentSceneName();
      SCOPED_TRACE(lessonId + " in " + scene);
      std::string problem;
      const std::size_t heard = recognitions();
      auto finish = [&](const auto& lesson) {
        ASSERT_EQ(problem, "");
        percent = postedPercent(*lesson->player());
        ASSERT_TRUE(pumpUntil([&] { return lesson->resultBoard()->finishButton()->isActive(); }, 600));
        headless->step(2.5);
        tapObject(lesson->resultBoard()->finishButton());
      };
      if (auto listening = current<SceneListening>()) {
        problem = play::playListening(*headless, *listening);
        finish(listening);
      } else if (auto reading = current<SceneReading>()) {
        problem = play::playReading(*headless, *reading);
        finish(reading);
      } else if (auto wordSort = current<SceneWordSortsAndFillInTheBlanks>()) {
        problem = play::playWordSort(*headless, *wordSort, lessonDocument(lessonId));
        finish(wordSort);
      } else if (auto roleplay = current<SceneRoleplay>()) {
        problem = play::playRoleplay(*headless, *roleplay);
        EXPECT_GT(recognitions(), heard) << "the member's turns judged by the local recognizer";
        finish(roleplay);
      } else if (auto writing = current<SceneWriting>()) {
        // The writing lesson posts after its last answer and goes back to the door by itself.
        ASSERT_TRUE(pumpUntil([&] { return writing->player() != nullptr; }, 600));
        ASSERT_EQ(play::playWriting(*headless, *writing, lessonDocument(lessonId)), "");
        percent = postedPercent(*writing->player());
      } else if (auto task = current<SceneTimedSpeakingTask>()) {
        ASSERT_EQ(play::playTimedSpeaking(*headless, *task), "");
        // The description's answers are free: kept as recorded, not judged.
        if (!current<ScenePronounceDescription>()) {
          EXPECT_GT(recognitions(), heard) << "the answers judged by the local recognizer";
        }
        ASSERT_EQ(play::leaveTimedSpeaking(*headless, *task), "");
      } else if (auto readAloud = current<ScenePronounceReadAloud>()) {
        ASSERT_EQ(play::playReadAloud(*headless, *readAloud), "");
        EXPECT_GT(recognitions(), heard) << "the sentences judged by the local recognizer";
        ASSERT_EQ(play::leaveReadAloud(*headless, *readAloud), "");
      } else {
        FAIL() << "no moves for the lesson's scene";
      }
    }();
    return percent;
  }

  // The first row of the short-term door on show.
  static const ST_LessonHistory* openedFirstRow() {
    if (auto d = current<SceneSpeakingPartDoor>(); d && !d->rows().empty()) return d->rows()[0].history.get();
    if (auto d = current<SceneShortTermDoor>(); d && !d->rows().empty()) return d->rows()[0].history.get();
    return nullptr;
  }
  static bool doneEffectRunning() {
    if (auto d = current<SceneDoor>()) return d->isDoneEffectRunning();
    if (auto d = current<SceneSpeakingPartDoor>()) return d->isDoneEffectRunning();
    if (auto d = current<SceneShortTermDoor>()) return d->isDoneEffectRunning() || d->isDoneEffectWaiting();
    return false;
  }

  // The short-term home has taken its summary: its buttons take taps, no dialog is open.
  static bool shortTermHomeUp() {
    auto h = current<SceneShortTermAppTop>();
    return h && h->contentButton(0) && h->contentButton(0)->isActive();
  }

  // Opens a door of the regular home.
  void openRegularDoor(const RegularDoor& d) {
    auto home = current<SceneAppTop>();
    ASSERT_TRUE(home);
    home->tabBar()->setSelectedIndex(d.tab);
    headless->step(1);
    tapObject(home->pageById(d.tab == 1, d.button));
    ASSERT_TRUE(settled([] { return current<SceneDoor>() && !current<SceneDoor>()->rows().empty(); }));
    EXPECT_EQ(current<SceneDoor>()->lessonKind(), d.kind);
  }
  // Opens the short-term door of content `i` (for speaking, of part `part`; for writing, of the
  // theme `theme`); gives its first row.
  const ST_LessonHistory* openShortTermDoor(std::size_t i, std::size_t part, std::size_t theme = 0) {
    const ST_LessonHistory* first = nullptr;
    [&] {
      const auto& contents = SceneShortTermAppTop::CONTENTS();
      tapObject(current<SceneShortTermAppTop>()->contentButton(i));
      const std::uint32_t kind = contents[i].lessonKind;
      if (kind == 9) {  // writing: the themes first, then the door of the theme's month
        ASSERT_TRUE(settled([] { return current<SceneWritingTop>() && !current<SceneWritingTop>()->rows().empty(); }));
        ASSERT_LT(theme, current<SceneWritingTop>()->rows().size());
        tapObject(current<SceneWritingTop>()->rows()[theme].button);
      }
      if (kind == 12) {  // speaking: the parts, then the part's door
        ASSERT_TRUE(settled([] { return current<SceneSpeakingDoor>() && current<SceneSpeakingDoor>()->title(); }));
        EXPECT_EQ(current<SceneSpeakingDoor>()->title()->text(), "スピーキング");
        current<SceneSpeakingDoor>()->partTapped(part);
        ASSERT_TRUE(settled([] { return current<SceneSpeakingPartDoor>() && !current<SceneSpeakingPartDoor>()->rows().empty(); }));
        auto door = current<SceneSpeakingPartDoor>();
        EXPECT_LE(door->rows().size(), 4u);
        EXPECT_EQ(door->rows()[0].history->lessonKind, SceneSpeakingDoor::PARTS()[part].lessonKind);
        first = door->rows()[0].history.get();
      } else {
        ASSERT_TRUE(settled([] { return current<SceneShortTermDoor>() && !current<SceneShortTermDoor>()->rows().empty(); }));
        auto door = current<SceneShortTermDoor>();
        EXPECT_EQ(door->lessonKind(), kind);
        first = door->rows()[0].history.get();
      }
    }();
    return first;
  }

  static bool usable(const std::shared_ptr<ActivatableButton>& arrow) {
    return arrow && arrow->isActive() && arrow->visible();
  }
  // Plays every lesson the door on show lists, from its first stage to its last, each to its
  // result, and sees the door show each result; gives the rows as the door then shows them.
  template <class Door>
  std::vector<RowState> playEveryLesson() {
    std::vector<RowState> played;
    [&] {
      if constexpr (requires(Door& d) { d.backArrow(); }) {
        for (int stage = 0; stage < 8 && usable(current<Door>()->backArrow()); ++stage) {
          auto door = current<Door>();
          tapObject(door->backArrow());
          ASSERT_TRUE(settled([&] { return current<Door>() == door && !door->rows().empty(); }));
        }
      }
      for (int turn = 0; turn < 32; ++turn) {
        auto door = current<Door>();
        ASSERT_TRUE(door);
        const auto& rows = door->rows();
        const auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
          return std::none_of(played.begin(), played.end(), [&](const RowState& p) {
            return p.id == row.history->id && p.monthId == row.history->monthId;
          });
        });
        if (next == rows.end()) {
          if constexpr (requires(Door& d) { d.nextArrow(); }) {
            if (usable(door->nextArrow())) {
              tapObject(door->nextArrow());
              ASSERT_TRUE(settled([&] { return current<Door>() == door && !door->rows().empty(); }));
              continue;
            }
          }
          return;
        }
        const RowState before = stateOf(*next->history);
        SCOPED_TRACE(before.id);
        const int percent = playLesson(next->button, before.id);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(settled([] { return current<Door>() && !current<Door>()->rows().empty(); }));
        ASSERT_TRUE(pumpUntil([] { return ModalLayer::modalCount() == 0 && !doneEffectRunning(); }, 1800))
            << "the done effect ends";
        const auto after = findRow<Door>(before);
        ASSERT_TRUE(after) << "the door still lists the lesson";
        EXPECT_EQ(after->playFlag, 1u);
        if (percent >= 0) {
          EXPECT_EQ(static_cast<int>(after->answer), percent) << "the door shows the lesson's result";
        }
        played.push_back(*after);
      }
      FAIL() << "the door lists more lessons than a door holds";
    }();
    return played;
  }

  // How many answers went to the local recognizer so far.
  std::size_t recognitions() const {
    const auto lines = traces_.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("[SendService] POST http://127.0.0.1:", 0) == 0;
    }));
  }

  platform::ScopedTraceCapture traces_;
  std::shared_ptr<NoticeDialog> lastNotice_;
  std::shared_ptr<HomehageDialog> lastPraise_;
};

const RegularDoor kRegularDoors[] = {{0, "listeningButton", 6}, {0, "speakingButton", 1},    {0, "readingButton", 8},
                                     {0, "writingButton", 9},   {1, "vocabularyButton", 10}, {1, "grammarButton", 11}};

TEST_F(EmbeddedRoad, ARegularMemberPlaysEveryDoorsFirstLessonAndFindsTheScoresKeptAfterARestart) {
  failLogIn("sakura01");

  logIn("sakura01", "sample-pass");
  ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  EXPECT_EQ(LXQVServerAPIClient::getInstance().unique_id(), "demo0001");
  helpSeen();
  EXPECT_EQ(readMessages(), 2) << "the new notice and the praise message";

  auto openDoor = [&](const RegularDoor& d) { openRegularDoor(d); };
  std::map<std::string, RowState> played;
  for (const auto& d : kRegularDoors) {
    SCOPED_TRACE(d.button);
    openDoor(d);
    auto door = current<SceneDoor>();
    ASSERT_TRUE(door);
    EXPECT_LE(door->rows().size(), 4u);
    const auto& first = door->rows()[0];
    const RowState before = stateOf(*first.history);
    const int percent = playLesson(first.button, before.id);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settled([] { return current<SceneDoor>() && !current<SceneDoor>()->rows().empty(); }));
    door = current<SceneDoor>();
    const RowState after = stateOf(*door->rows()[0].history);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.playFlag, 1u);
    EXPECT_EQ(static_cast<int>(after.answer), percent) << "the door shows the lesson's result";
    EXPECT_TRUE(door->rows()[0].stamp);
    ASSERT_TRUE(pumpUntil([&] { return door->isDoneEffectRunning(); }, 600)) << "the done effect of the lesson played";
    ASSERT_TRUE(pumpUntil([&] { return !door->isDoneEffectRunning(); }, 1200));
    played[d.button] = after;
    enter(SceneNames::APP_TOP);
    ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
    EXPECT_EQ(readMessages(), 0) << "read marks are kept";
  }

  restart();
  logIn("sakura01", "sample-pass");
  ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  EXPECT_EQ(readMessages(), 0) << "and survive the restart";
  for (const auto& d : kRegularDoors) {
    SCOPED_TRACE(d.button);
    openDoor(d);
    auto door = current<SceneDoor>();
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->isDoneEffectRunning()) << "the done effect plays once";
    EXPECT_EQ(findRow<SceneDoor>(played[d.button]), std::optional(played[d.button])) << "the result is kept";
    enter(SceneNames::APP_TOP);
    ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  }
  EXPECT_FALSE(traces_.contains("uncaught")) << traces_.joined();
}

TEST_F(EmbeddedRoad, AShortTermMemberPlaysEveryDoorsFirstLessonAndFindsTheProgressKeptAfterARestart) {
  failLogIn("haruto02");
  logIn("haruto02", "haruto-pass");
  ASSERT_TRUE(settled(shortTermHomeUp));
  helpSeen();
  EXPECT_EQ(readMessages(), 2) << "the new notice and the praise message";
  const auto& contents = SceneShortTermAppTop::CONTENTS();
  std::vector<double> ringsBefore;
  for (std::size_t i = 0; i < contents.size(); ++i) ringsBefore.push_back(current<SceneShortTermAppTop>()->gauge(i)->rate());

  auto openDoor = [&](std::size_t i, std::size_t part) { return openShortTermDoor(i, part); };
  auto firstButton = []() -> platform::DisplayObjectPtr {
    if (auto d = current<SceneSpeakingPartDoor>()) return d->rows()[0].button;
    return current<SceneShortTermDoor>()->rows()[0].button;
  };
  auto backHome = [&] {
    enter(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(settled(shortTermHomeUp));
    EXPECT_EQ(readMessages(), 0) << "read marks are kept";
    ASSERT_EQ(ModalLayer::modalCount(), 0);
  };
  struct Visit {
    std::size_t content, part;
  };
  std::vector<Visit> visits;
  for (std::size_t i = 0; i < contents.size(); ++i)
    for (std::size_t p = 0; p < (contents[i].lessonKind == 12 ? SceneSpeakingDoor::PARTS().size() : 1); ++p)
      visits.push_back({i, p});

  std::map<std::pair<std::size_t, std::size_t>, RowState> played;
  std::vector<bool> newlyPlayed(contents.size(), false);  // a content with a lesson played the first time
  for (const auto& v : visits) {
    SCOPED_TRACE(std::string(contents[v.content].buttonId) + " part " + std::to_string(v.part));
    const ST_LessonHistory* first = openDoor(v.content, v.part);
    ASSERT_TRUE(first);
    const RowState before = stateOf(*first);
    if (!before.playFlag) newlyPlayed[v.content] = true;
    const int percent = playLesson(firstButton(), before.id);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settled([] {
      auto d = current<SceneShortTermDoor>();
      auto p = current<SceneSpeakingPartDoor>();
      return (d && !d->rows().empty()) || (p && !p->rows().empty());
    }));
    const RowState after = stateOf(*openedFirstRow());
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.playFlag, 1u);
    if (percent >= 0) {
      EXPECT_EQ(static_cast<int>(after.answer), percent) << "the door shows the lesson's result";
    }
    ASSERT_TRUE(pumpUntil([] { return ModalLayer::modalCount() == 0 && !doneEffectRunning(); }, 1800))
        << "the done effect ends";
    played[{v.content, v.part}] = after;
    backHome();
  }
  // The rings of the contents with a lesson done for the first time move on.
  auto ringsMoved = [&] {
    headless->stepFrames(120);
    for (std::size_t i = 0; i < contents.size(); ++i) {
      const double rate = current<SceneShortTermAppTop>()->gauge(i)->rate();
      if (newlyPlayed[i]) {
        EXPECT_GT(rate, ringsBefore[i]) << contents[i].buttonId << "'s ring";
      } else {
        EXPECT_EQ(rate, ringsBefore[i]) << contents[i].buttonId << "'s ring";
      }
    }
  };
  ringsMoved();

  restart();
  logIn("haruto02", "haruto-pass");
  ASSERT_TRUE(settled(shortTermHomeUp));
  EXPECT_EQ(readMessages(), 0) << "read marks are kept";
  ringsMoved();
  for (const auto& v : visits) {
    SCOPED_TRACE(std::string(contents[v.content].buttonId) + " part " + std::to_string(v.part));
    ASSERT_TRUE(openDoor(v.content, v.part));
    const RowState& want = played[{v.content, v.part}];
    const auto found = current<SceneSpeakingPartDoor>() ? findRow<SceneSpeakingPartDoor>(want) : findRow<SceneShortTermDoor>(want);
    EXPECT_EQ(found, std::optional(want)) << "the result is kept";
    backHome();
  }
  EXPECT_FALSE(traces_.contains("uncaught")) << traces_.joined();
}

std::set<std::uint32_t> months(const std::vector<RowState>& rows) {
  std::set<std::uint32_t> out;
  for (const auto& r : rows) out.insert(r.monthId);
  return out;
}

class EveryLessonOfARegularDoor : public EmbeddedRoad, public testing::WithParamInterface<RegularDoor> {};

TEST_P(EveryLessonOfARegularDoor, IsPlayedToItsResultAndTheDoorShowsEachResult) {
  logIn("sakura01", "sample-pass");
  ASSERT_TRUE(settled([] { return current<SceneAppTop>() && current<SceneAppTop>()->started(); }));
  helpSeen();
  readMessages();
  openRegularDoor(GetParam());
  if (HasFatalFailure()) return;
  const auto played = playEveryLesson<SceneDoor>();
  if (HasFatalFailure()) return;
  EXPECT_GE(played.size(), 3u);
  if (DoorBase::isStageKind(GetParam().kind)) {
    EXPECT_GT(months(played).size(), 1u) << "every stage";
  }
  EXPECT_FALSE(traces_.contains("uncaught")) << traces_.joined();
}

INSTANTIATE_TEST_SUITE_P(Doors, EveryLessonOfARegularDoor, testing::ValuesIn(kRegularDoors),
                         [](const testing::TestParamInfo<RegularDoor>& p) { return std::string(p.param.button); });

// A short-term door: the content's index and, for speaking, the part's.
struct ShortTermDoor {
  std::size_t content, part;
};
void PrintTo(const ShortTermDoor& d, std::ostream* os) {
  *os << SceneShortTermAppTop::CONTENTS()[d.content].buttonId << " part " << d.part;
}
std::vector<ShortTermDoor> shortTermDoors() {
  std::vector<ShortTermDoor> out;
  const auto& contents = SceneShortTermAppTop::CONTENTS();
  for (std::size_t i = 0; i < contents.size(); ++i)
    for (std::size_t p = 0; p < (contents[i].lessonKind == 12 ? SceneSpeakingDoor::PARTS().size() : 1); ++p)
      out.push_back({i, p});
  return out;
}

class EveryLessonOfAShortTermDoor : public EmbeddedRoad, public testing::WithParamInterface<ShortTermDoor> {};

TEST_P(EveryLessonOfAShortTermDoor, IsPlayedToItsResultAndTheDoorShowsEachResult) {
  logIn("haruto02", "haruto-pass");
  ASSERT_TRUE(settled(shortTermHomeUp));
  helpSeen();
  readMessages();
  const ShortTermDoor d = GetParam();
  // Every writing theme has a door of its own.
  std::size_t themes = 1;
  if (SceneShortTermAppTop::CONTENTS()[d.content].lessonKind == 9) {
    tapObject(current<SceneShortTermAppTop>()->contentButton(d.content));
    ASSERT_TRUE(settled([] { return current<SceneWritingTop>() && !current<SceneWritingTop>()->rows().empty(); }));
    themes = current<SceneWritingTop>()->rows().size();
    enter(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(settled(shortTermHomeUp));
  }
  std::vector<RowState> played;
  for (std::size_t theme = 0; theme < themes; ++theme) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    ASSERT_TRUE(openShortTermDoor(d.content, d.part, theme));
    const auto rows = current<SceneSpeakingPartDoor>() ? playEveryLesson<SceneSpeakingPartDoor>()
                                                       : playEveryLesson<SceneShortTermDoor>();
    if (HasFatalFailure()) return;
    played.insert(played.end(), rows.begin(), rows.end());
    enter(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(settled(shortTermHomeUp));
  }
  EXPECT_GE(played.size(), 3u);
  const std::uint32_t kind = SceneShortTermAppTop::CONTENTS()[d.content].lessonKind;
  if (DoorBase::isStageKind(kind) || themes > 1) {
    EXPECT_GT(months(played).size(), 1u) << "every stage and every theme";
  }
  EXPECT_FALSE(traces_.contains("uncaught")) << traces_.joined();
}

INSTANTIATE_TEST_SUITE_P(Doors, EveryLessonOfAShortTermDoor, testing::ValuesIn(shortTermDoors()),
                         [](const testing::TestParamInfo<ShortTermDoor>& p) {
                           return std::string(SceneShortTermAppTop::CONTENTS()[p.param.content].buttonId) + "_" +
                                  std::to_string(p.param.part);
                         });

}  // namespace
