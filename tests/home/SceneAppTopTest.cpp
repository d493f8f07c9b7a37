// The regular home on the headless application against the fake member server: the entry
// sequence and its failures, the chains, the tabs, the issue and level lists and the level post.
#include "content/sound/SoundManager.h"
#include "home/HomeFixture.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Trace.h"

using namespace lexoria;
using platform::Value;

namespace {

using hometest::entered;

// The helpers take the scene from home() at each call instead of keeping it, so a test can enter
// the home several times without refreshing anything. They dereference it unchecked, so a test has
// to make sure that an entry succeeded before it uses them.
class SceneAppTopTest : public hometest::HomeFixture {
protected:
  // The reply stays in force for later entries: the tab test sets it once and enters the home
  // seven times. It has to be set before the entry, which asks for the summary at once.
  void reply(const hometest::SummaryReply& s) { server.setReply("summary/get", s.xml()); }
  // True looks on the vocabulary and grammar page, false on the four skills page. The result is
  // null when the object of that id is missing or is no ActivatableButton.
  std::shared_ptr<ActivatableButton> pageButton(bool voGr, const std::string& id) {
    return std::dynamic_pointer_cast<ActivatableButton>(home()->pageById(voGr, id));
  }
  // Takes the first text field among the direct children of the entry's contents; one nested
  // deeper is not found and gives null.
  static platform::TextFieldPtr label(const std::shared_ptr<ActivatableButtonWithProperty>& e) {
    for (int i = 0; i < e->contents()->numChildren(); ++i)
      if (auto t = std::dynamic_pointer_cast<platform::TextField>(e->contents()->getChildAt(i))) return t;
    return nullptr;
  }
  // An entry without a label yields "?" instead of being left out, so the positions still match
  // the list and the comparison shows which entry is wrong.
  std::vector<std::string> entryLabels() {
    std::vector<std::string> out;
    for (const auto& e : home()->listEntries()) out.push_back(label(e) ? label(e)->text() : "?");
    return out;
  }
  // The 1 for a missing label is neither of the colours the tests expect. A 0 would pass for the
  // black of the current entry.
  std::vector<std::uint32_t> entryColours() {
    std::vector<std::uint32_t> out;
    for (const auto& e : home()->listEntries()) out.push_back(label(e) ? label(e)->color() : 1u);
    return out;
  }
};

// The push request is third only because a device token is stored beforehand. The retry in the
// next test, which stores none, ends after the version and the summary.
TEST_F(SceneAppTopTest, EntryAsksVersionSummaryAndPushInOrderThenEnablesTheHome) {
  member();
  LessonResults::savePushNotificationInfo(std::string(hometest::kMember), std::string("device-token-1"), 0);
  reply({});
  auto h = enterHome();
  ASSERT_TRUE(h);
  ASSERT_TRUE(h->started());
  EXPECT_EQ(requestPaths(), (std::vector<std::string>{"home/get_version", "summary/get", "push/post"}));
  auto push = server.requestsFor("push/post");
  EXPECT_EQ(push[0].value("deviceToken").value_or(""), "device-token-1");
  EXPECT_EQ(push[0].value("pushSendFlag").value_or(""), "0");
  EXPECT_EQ(h->themeText()->text(), "はじめまして");
  EXPECT_EQ(h->levelName(), "Grade 4");
  EXPECT_TRUE(pageButton(false, "listeningButton")->isActive());
  EXPECT_FALSE(h->byId("bell_btn")->visible()) << "hidden on a desktop without the debug preference";
  EXPECT_TRUE(h->tabBar()->tabAt(1)->isEnabled());
  EXPECT_EQ(chains.calls, (std::vector<std::string>{"notices:1"}));
  // The praise chain is started by the end of the notices, not by the entry; until this call only
  // the notices are recorded.
  chains.endNotices();
  EXPECT_EQ(chains.calls.back(), "praise:Grade 4:1");
}

TEST_F(SceneAppTopTest, FailedEntriesOpenTheirDialogsAndEnableNothing) {
  // The button lists tell the kinds of failure apart: a server error code offers only OK, code 500
  // offers the home and quitting, and code 300 adds the retry as a third button.
  struct Case {
    const char* name;
    std::uint32_t code;
    const char* serverCode;
    std::string textHas;
    std::vector<std::string> buttons;
  } cases[] = {
      {"server error code", 1000, "SV-1234", "SV-1234", {"OK"}},
      {"500", 500, "", "", {"ホーム", "アプリを終了する"}},
      {"300", 300, "", "[AE02-LexoriaPackage.SceneAppTop-300]", {"ホーム", "アプリを終了する", "やりなおす"}},
  };
  member();
  reply({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog state is static and outlives each pass. Without these resets a case whose dialog
    // failed to open could be checked against the dialog of the case before it.
    GlobalErrorHandler::forTest_reset();
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    // Scripted anew for each case and used up by its entry: the retry after the loop receives the
    // ordinary summary without any further setup.
    server.scriptResultCode("summary/get", c.code, c.serverCode);
    auto h = enterHome();
    ASSERT_TRUE(h);
    auto d = GlobalErrorHandler::lastDialog();
    ASSERT_TRUE(d);
    EXPECT_NE(dialogText(d).find(c.textHas), std::string::npos) << dialogText(d);
    EXPECT_EQ(labels(dialogButtons(d)), c.buttons);
    EXPECT_FALSE(h->started());
    EXPECT_FALSE(pageButton(false, "listeningButton")->isActive());
    EXPECT_TRUE(chains.calls.empty());
  }
  // "やりなおす" runs the whole entry again through the pass-through scene.
  server.clearRequests();
  // Index 2 exists only because the 300 case stands last in the table and its dialog has three
  // buttons. A case added after it would change the dialog found here.
  auto retry = dialogButtons(GlobalErrorHandler::lastDialog())[2];
  headless->step(0.5);
  tapObject(retry);
  ASSERT_TRUE(pumpUntil([this] { return home() && home()->started() && stackIdle(); }, 3000));
  // The log was cleared before the tap, so these are the retry's requests alone. The version is
  // asked again although only the summary had failed.
  EXPECT_EQ(requestPaths(), (std::vector<std::string>{"home/get_version", "summary/get"}));
}

// The summary is applied before the push is sent, so its theme and the enabled buttons survive the
// failure. The chains wait for the outcome of the push and therefore do not start.
TEST_F(SceneAppTopTest, AFailedPushKeepsTheSummaryButStartsNoChainAndHidesTheBell) {
  member();
  LessonResults::savePushNotificationInfo(std::string(hometest::kMember), std::string("device-token-1"), 1);
  reply({});
  server.scriptDrop("push/post", 6);  // the request fails: every retry's connection is dropped
  auto h = enterHome();
  ASSERT_TRUE(h && h->started());
  EXPECT_EQ(h->themeText()->text(), "はじめまして");
  ASSERT_TRUE(GlobalErrorHandler::lastDialog() || ModalDialog::openDialogCount() > 0);
  EXPECT_TRUE(chains.calls.empty());
  EXPECT_FALSE(h->byId("bell_btn")->visible());
  EXPECT_TRUE(pageButton(true, "vocabularyButton")->isActive());
}

// A push reply that arrived is no failure, whatever its code: both homes go on as after success.
TEST_F(SceneAppTopTest, APushReplyWithACodeGoesOnAsASuccess) {
  member();
  LessonResults::savePushNotificationInfo(std::string(hometest::kMember), std::string("device-token-1"), 1);
  reply({});
  // Unlike the dropped connections of the previous test, this reply reaches the client and merely
  // carries a code other than 0.
  server.scriptResultCode("push/post", 200);
  auto h = enterHome();
  ASSERT_TRUE(h && h->started());
  EXPECT_FALSE(GlobalErrorHandler::lastDialog());
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  EXPECT_EQ(chains.calls, (std::vector<std::string>{"notices:1"}));
  // One request shows that the code does not cause a repeat, as a dropped connection does.
  EXPECT_EQ(server.countFor("push/post"), 1u);
}

TEST_F(SceneAppTopTest, ChainsStartPraiseAtOnceWithoutNoticesAndNothingWithoutEither) {
  // With both present only the notices are expected, because this test never ends them and the
  // praise waits for that end.
  struct Case {
    bool notices, praise;
    std::vector<std::string> calls;
  } cases[] = {{false, true, {"praise:Grade 4:1"}}, {false, false, {}}, {true, true, {"notices:1"}}};
  member();
  for (const auto& c : cases) {
    // The recorder keeps its calls across entries, so without the reset the second case would
    // still hold the praise call of the first.
    chains = {};
    hometest::SummaryReply s;
    s.notices = c.notices;
    s.praise = c.praise;
    reply(s);
    ASSERT_TRUE(enterHome());
    EXPECT_EQ(chains.calls, c.calls);
  }
}

TEST_F(SceneAppTopTest, ARequiredUpdateLeavesForTheUpdateSceneWithoutTheSummary) {
  member();
  server.setReply("home/get_version",
                  "<response><header><resultCode>0</resultCode></header><body><home><version>9.0.0</version>"
                  "<url>https://www.example.com/app</url><requiredUpdate>1</requiredUpdate></home></body></response>");
  lexoria::StoryBoard::gotoScene(Value(SceneNames::APP_TOP), Value::object({{"time", 0}}));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::FORCE_UPDATE; }));
  // No summary request means that the version reply is judged first and the entry stops there.
  EXPECT_EQ(server.countFor("summary/get"), 0u);
}

TEST_F(SceneAppTopTest, TheLessonKindPicksTheTab) {
  member();
  reply({});
  // Only 10 and 11 lead to tab 1. The unknown kind 99, a null and a missing key check that the
  // entry falls back to tab 0.
  struct Case {
    Value params;
    int tab;
  } cases[] = {{Value::object({{"lessonKind", 10}}), 1}, {Value::object({{"lessonKind", 11}}), 1},
               {Value::object({{"lessonKind", 6}}), 0},  {Value::object({{"lessonKind", 9}}), 0},
               {Value::object({{"lessonKind", 99}}), 0}, {Value::object({{"lessonKind", Value::null()}}), 0},
               {Value::object(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.toString());
    auto h = enterHome(c.params);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->tabBar()->selectedIndex(), c.tab);
    // The page that is not selected is detached from the display tree, not just hidden, so its
    // parent is null. Exactly one of the two pages is attached at a time.
    EXPECT_EQ(h->vocabularyGrammarTopScene()->parent() != nullptr, c.tab == 1);
    EXPECT_EQ(h->fourSkillsTopScene()->parent() != nullptr, c.tab == 0);
  }
  home()->tabBar()->setSelectedIndex(0);
  EXPECT_TRUE(home()->fourSkillsTopScene()->parent());
  EXPECT_FALSE(home()->vocabularyGrammarTopScene()->parent());
}

TEST_F(SceneAppTopTest, LevelZeroShowsOneAndPostsItOnlyWhenTheLevelDiffers) {
  member();
  hometest::SummaryReply s;
  s.vocabulary = 0;
  s.grammar = 2;
  reply(s);
  auto h = enterHome(Value::object({{"lessonKind", 10}}));
  ASSERT_TRUE(h && h->started());
  // The 0 is raised to 1 for the screen, but the comparison at the tap still uses the summary's 0.
  // That difference is what causes the post further down; grammar shows 2 for 2 and has none.
  EXPECT_EQ(h->selectedVocabularyLevel(), 1u);
  EXPECT_EQ(h->levelNameText(10)->text(), "レベル1");
  EXPECT_EQ(h->levelNameText(11)->text(), "レベル2");
  // The grammar level is the summary's: no post.
  tapObject(pageButton(true, "grammarButton"));
  ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }));
  EXPECT_EQ(server.countFor("select_lesson/post"), 0u);
  EXPECT_EQ(entered()[0].params["lessonKind"], Value(11));
  EXPECT_EQ(entered()[0].params["selectLevel"], Value(2));
  // Level 1 shown for a summary's 0 is posted before the vocabulary door.
  entered().clear();
  // The grammar tap left the home, so it is entered again with the same summary and level 1 is
  // once more shown for 0.
  h = enterHome(Value::object({{"lessonKind", 10}}));
  ASSERT_TRUE(h && h->started());
  tapObject(pageButton(true, "vocabularyButton"));
  ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }));
  auto posts = server.requestsFor("select_lesson/post");
  // The log has not been cleared since the test began, so a size of 1 covers both taps.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].value("lessonKindId").value_or(""), "10");
  EXPECT_EQ(posts[0].value("selectLevel").value_or(""), "1");
  EXPECT_EQ(entered()[0].params["selectLevel"], Value(1));
}

// One tap, one tap sound: also when the level is posted before the door is entered. A mixer
// with no channel refuses every effect and tells so, once per play.
TEST_F(SceneAppTopTest, TheVocabularyButtonSoundsOnceWithAndWithoutALevelPost) {
  member();
  for (std::uint32_t summaryLevel : {0u, 1u}) {  // level 1 shown: posted for 0, not for 1
    SCOPED_TRACE(summaryLevel);
    hometest::SummaryReply s;
    s.vocabulary = summaryLevel;
    reply(s);
    // The wait below ends as soon as an entry is recorded; with the first pass's entry still
    // there, the second would not wait for its own tap.
    entered().clear();
    server.clearRequests();
    auto h = enterHome(Value::object({{"lessonKind", 10}}));
    ASSERT_TRUE(h && h->started());
    platform::SoundMixer none({.openDevice = false, .channelLimit = 0});
    platform::SoundMixer* previous = &SoundManager::mixer();
    // The mixer is swapped and the trace opened only after the home has started, so sounds made
    // while entering are not counted.
    SoundManager::setMixer(&none);
    platform::ScopedTraceCapture trace;
    tapObject(pageButton(true, "vocabularyButton"));
    ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }));
    // The mixer without channels is a local of this pass, so the earlier one has to be back in
    // place before the pass ends and destroys it.
    SoundManager::setMixer(previous);
    EXPECT_EQ(server.countFor("select_lesson/post"), summaryLevel == 0 ? 1u : 0u);
    int taps = 0;
    // The comparison adds 1 for a line that holds the message and 0 for any other, so the sum is
    // the number of refused tap sounds.
    for (const auto& line : trace.lines()) taps += line.find("no sound channel for the effect se_tapped") != std::string::npos;
    EXPECT_EQ(taps, 1);
  }
}

TEST_F(SceneAppTopTest, AFailedLevelPostShowsTheSimpleDialogOverAnEnabledHome) {
  member();
  hometest::SummaryReply s;
  s.vocabulary = 3;
  reply(s);
  auto h = enterHome(Value::object({{"lessonKind", 10}}));
  ASSERT_TRUE(h && h->started());
  // A level picked in the list differs from the summary's.
  h->openChangeLevelDialog(10);
  headless->step(0.5);
  // The first entry is level 1, while the summary says 3, so the next tap on the button has a
  // level to post.
  tapObject(h->listEntries()[0]);
  EXPECT_EQ(h->selectedVocabularyLevel(), 1u);
  EXPECT_EQ(h->levelNameText(10)->text(), "レベル1");
  server.scriptResultCode("select_lesson/post", 300);
  headless->step(0.5);
  tapObject(pageButton(true, "vocabularyButton"));
  ASSERT_TRUE(pumpUntil([] { return GlobalErrorHandler::lastDialog() != nullptr; }));
  // The same code 300 offers a retry when the entry fails, but not here: the home is already
  // running, and its button is active again for another tap.
  EXPECT_EQ(labels(dialogButtons(GlobalErrorHandler::lastDialog())),
            (std::vector<std::string>{"ホーム", "アプリを終了する"}));
  EXPECT_TRUE(entered().empty());
  EXPECT_TRUE(pageButton(true, "vocabularyButton")->isActive());
}

TEST_F(SceneAppTopTest, TheIssueListRunsNewestYearFirstAndMarchBeforeAprilAndTheCurrentEntryChangesNothing) {
  member();
  hometest::SummaryReply s;
  // Within a year the order runs backwards from March to April, as for a year that begins in
  // April. The months given as 4, 3, 12 are listed as 3, 12, 4, and those of 2017 come before them
  // as 5, 4.
  s.years = {{2016, {"4:四月", "3:三月", "12:十二月"}}, {2017, {"4:新四月", "5:新五月"}}};
  reply(s);
  // Stored before the entry, this makes December 2016 the current issue. It supplies the first
  // theme text and the one black entry, at index 3.
  LessonResults::updateCurrentCourseInfo(std::string(hometest::kMember), 1, 2016, 12);
  auto h = enterHome();
  ASSERT_TRUE(h && h->started());
  EXPECT_EQ(h->themeText()->text(), "十二月");
  h->openChangeIssueDialog();
  headless->step(0.5);
  EXPECT_EQ(entryLabels(), (std::vector<std::string>{"新五月", "新四月", "三月", "十二月", "四月"}));
  EXPECT_EQ(entryColours(), (std::vector<std::uint32_t>{0x8E8E8E, 0x8E8E8E, 0x8E8E8E, 0x000000, 0x8E8E8E}));
  tapObject(h->listEntries()[3]);
  ASSERT_TRUE(pumpUntil([&] { return !h->courseModal(); }, 200));
  EXPECT_EQ(LessonResults::getCurrentCourseInfo(std::string(hometest::kMember))["month"], Value(12));
  // Another issue is stored with the record's own course.
  h->openChangeIssueDialog();
  headless->step(0.5);
  tapObject(h->listEntries()[2]);
  ASSERT_TRUE(pumpUntil([&] { return !h->courseModal(); }, 200));
  Value stored = LessonResults::getCurrentCourseInfo(std::string(hometest::kMember));
  EXPECT_EQ(stored["courseId"], Value(1));
  EXPECT_EQ(stored["year"], Value(2016));
  EXPECT_EQ(stored["month"], Value(3));
  EXPECT_EQ(h->themeText()->text(), "三月");
  // Choosing an issue changes only the stored record; the server is not told, unlike a changed
  // level.
  EXPECT_EQ(server.countFor("select_lesson/post"), 0u);
}

TEST_F(SceneAppTopTest, TheLevelListSwapsItsFourthAndFifthOnlyWhenBothExist) {
  struct Case {
    int levels;
    std::vector<std::string> labels;
  } cases[] = {{5, {"レベル1", "レベル2", "レベル3", "レベル5", "レベル4"}}, {4, {"レベル1", "レベル2", "レベル3", "レベル4"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    // The member is set up again in each pass, since the number of levels comes from the member
    // and not from the summary.
    member(c.levels);
    reply({});
    auto h = enterHome(Value::object({{"lessonKind", 11}}));
    ASSERT_TRUE(h && h->started());
    h->openChangeLevelDialog(11);
    EXPECT_EQ(entryLabels(), c.labels);
    // The current level (2) closes the list and changes nothing.
    headless->step(0.5);
    // Index 1 is level 2 in both cases, because the swap touches only the fourth and fifth places.
    tapObject(h->listEntries()[1]);
    ASSERT_TRUE(pumpUntil([&] { return !h->courseModal(); }, 200));
    EXPECT_EQ(h->selectedGrammarLevel(), 2u);
  }
}

TEST_F(SceneAppTopTest, AUsageLimitDisablesTheVocabularyAndGrammarPageOnly) {
  member();
  hometest::SummaryReply s;
  s.usageLimit = 1;
  reply(s);
  auto h = enterHome(Value::object({{"lessonKind", 10}}));
  ASSERT_TRUE(h && h->started());
  // Two pairs of ids are checked, and the limit has to disable all four buttons. The spellings
  // must match the page's own ids, or the lookup gives null.
  for (const char* id : {"vocabularyButton", "grammarButton", "vocaburalyBtn", "grammarBtn"})
    EXPECT_FALSE(pageButton(true, id)->isActive()) << id;
  EXPECT_TRUE(pageButton(false, "listeningButton")->isActive());
  EXPECT_TRUE(h->tabBar()->tabAt(0)->isEnabled());
}

}  // namespace
