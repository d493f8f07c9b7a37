// The short-term home: its pure display rules, the summary on screen, the missing records, the
// failures of the entry sequence (the push failure applying the content flags), the chains,
// the notice button's sound and the buttons' scene changes.
#include "ShortTermFixture.h"
#include "WyPlatform/stage/TapCount.h"

#include "memberapi/LXQVApiUtils.h"

using namespace lexoria;
using namespace shorttermtest;
using platform::Value;

namespace {

TEST(ShortTermHomeRules, PaceBarWidthRoundsToOneDecimalAndNeedsALevel) {
  struct Case {
    std::uint32_t stamp, level;
    double width;
  };
  for (const Case& c : {Case{1, 3, 527.3}, Case{2, 3, 1054.7}, Case{30, 30, 1582}, Case{0, 30, 0}, Case{5, 0, 0}})
    EXPECT_DOUBLE_EQ(SceneShortTermAppTop::paceBarWidth(c.stamp, c.level), c.width) << c.stamp << "/" << c.level;
}

// Digits are taken from the front, so 123 draws 1 and 2 and loses the 3. Zero draws nothing, not a
// 0.
TEST(ShortTermHomeRules, DaysLeftDrawAtMostTwoDigits) {
  EXPECT_EQ(SceneShortTermAppTop::limitDateDigits(7), (std::vector<int>{7}));
  EXPECT_EQ(SceneShortTermAppTop::limitDateDigits(12), (std::vector<int>{1, 2}));
  EXPECT_EQ(SceneShortTermAppTop::limitDateDigits(123), (std::vector<int>{1, 2}));
  EXPECT_TRUE(SceneShortTermAppTop::limitDateDigits(0).empty());
}

// A star wins wherever it stands: "x#y*z" splits at the star and keeps the hash in the small line.
// A second star ends the large line, so the c of "a*b*c" is lost. With neither mark there is no
// message at all.
TEST(ShortTermHomeRules, PaceMessageSplitsAtStarElseAtHash) {
  struct Case {
    const char* message;
    bool shown;
    const char* small;
    const char* large;
    bool star;
  };
  for (const Case& c : {Case{"いいペース*このまま", true, "いいペース", "このまま", true},
                        Case{"a*b*c", true, "a", "b", true},
                        Case{"あと少し#がんばろう", true, "あと少し", "がんばろう", false},
                        Case{"x#y*z", true, "x#y", "z", true},
                        Case{"ふつうの文", false, "", "", true},
                        Case{"", false, "", "", true}}) {
    auto lines = SceneShortTermAppTop::splitPaceMessage(c.message);
    ASSERT_EQ(lines.has_value(), c.shown) << c.message;
    // Rows without a message hold mere fillers in the remaining columns, so they must not be
    // compared.
    if (!lines) continue;
    EXPECT_EQ(lines->small, c.small) << c.message;
    EXPECT_EQ(lines->large, c.large) << c.message;
    EXPECT_EQ(lines->starLayout, c.star) << c.message;
  }
}

// Fills one member's summary and enters the home with it. A test changes the shared summary, the
// stored records or the hooks first and calls enterHome() after that, because the home reads them
// during its entry. The static helpers then read back what was drawn.
class ShortTermHome : public ShortTermFixture {
protected:
  void SetUp() override {
    ShortTermFixture::SetUp();
    // A reference to the static summary, filled after the base SetUp. Changes made here or in a
    // test reach the home at its next entry.
    auto& s = ShortTermClient::summary;
    s.contract.latestTitle = "4月の新しいレッスンが届きました";
    s.contract.latestBroadCastStartTime = "2016/04/01 10:00";
    s.totalStamp = 1;
    s.totalLevel = 3;
    s.daysLeftDate = 123;
    s.lessonPaceMsg = "いいペースです!*このまま続けましょう";
    s.selectVocabularyLevel = 4;
    s.selectGrammarLevel = 5;
    // Pairs of content kind and percentage. Kind 8 comes twice, 60 and then 50, and the later row
    // has to win. Kind 13 with its 10 appears in none of the rates expected below.
    s.contentType = {{6, 40}, {12, 100}, {13, 10}, {8, 60}, {8, 50}, {9, 20}, {10, 0}};
  }
  std::shared_ptr<SceneShortTermAppTop> enterHome() {
    auto home = enter<SceneShortTermAppTop>(SceneNames::SHORT_TERM_APP_TOP);
    EXPECT_TRUE(home);
    // The entry sequence is over once the busy indicator is gone. Both checks let the test go on,
    // so callers assert on the returned home themselves.
    EXPECT_TRUE(pumpUntil([] { return !LoadingIndicator::isShowing(); }));
    return home;
  }
  static std::vector<bool> activeContents(const SceneShortTermAppTop& h) {
    std::vector<bool> v;
    // Always six entries in button order, so a test can compare the whole row at once.
    for (std::size_t i = 0; i < 6; ++i) v.push_back(h.contentButton(i)->isActive());
    return v;
  }
  static bool hasImageAt(const SceneShortTermAppTop& h, double x, double y) {
    for (const auto& o : h.issueObjects())
      if (std::dynamic_pointer_cast<platform::Image>(o) && o->x() == x && o->y() == y) return true;
    return false;
  }
  static std::vector<std::string> texts(const SceneShortTermAppTop& h) {
    std::vector<std::string> v;
    for (const auto& o : h.issueObjects())
      if (auto t = std::dynamic_pointer_cast<platform::TextField>(o)) v.push_back(t->text());
    return v;
  }
};

TEST_F(ShortTermHome, TheSummaryShowsRingsPaceBarDaysLeftAndPaceMessage) {
  auto home = enterHome();
  ASSERT_TRUE(home);
  EXPECT_EQ(ShortTermClient::summaryCalls, 1);
  EXPECT_TRUE(ShortTermClient::pushes.empty()) << "no stored token, no push post";
  // listening, speaking, reading (the later row), writing, vocabulary, grammar
  const double rates[] = {0.4, 1.0, 0.5, 0.2, 0.0, 0.0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(home->gauge(i)->rate(), rates[i]) << i;
  EXPECT_EQ(activeContents(*home), (std::vector<bool>{true, true, true, true, true, false})) << "grammar is off";
  EXPECT_FALSE(home->gauge(5)->visible());
  EXPECT_TRUE(home->gauge(1)->visible()) << "the maker's speaking style enables speaking";
  ASSERT_TRUE(home->paceProgressBar()->visible());
  // One stamp of three: a third of 1582, rounded to one decimal.
  EXPECT_DOUBLE_EQ(home->paceProgressBar()->width(), 527.3);
  // The two digits of the days left stand 114 apart. 123 days fill both places with 1 and 2.
  EXPECT_TRUE(hasImageAt(*home, 1810.5, 341.5));
  EXPECT_TRUE(hasImageAt(*home, 1924.5, 341.5));
  EXPECT_EQ(home->levelName(), "レベル4");
  auto t = texts(*home);
  // Both halves of the pace message are expected as separate texts and the star in neither.
  for (const char* expected : {"いいペースです!", "このまま続けましょう", "2016/04/01 10:00", "レベル4", "1", "3", "レッスン"})
    EXPECT_NE(std::find(t.begin(), t.end(), expected), t.end()) << expected;
  EXPECT_FALSE(home->byId("bell_btn")->visible()) << "neither iOS nor debug";
  shot("shortterm_home");
}

TEST_F(ShortTermHome, NoLevelNoBarAndNoDateWithoutBroadcastTime) {
  ShortTermClient::summary.totalLevel = 0;
  ShortTermClient::summary.daysLeftDate = 0;
  ShortTermClient::summary.contract.latestBroadCastStartTime.clear();
  ShortTermClient::summary.lessonPaceMsg = "区切りなし";
  auto home = enterHome();
  ASSERT_TRUE(home);
  EXPECT_FALSE(home->paceProgressBar()->visible());
  // The place of the first digit, which is filled in the test above. With 0 days left it has to
  // stay empty.
  EXPECT_FALSE(hasImageAt(*home, 1810.5, 341.5));
  auto t = texts(*home);
  // A message without a star or hash is left out altogether instead of being shown on one line.
  EXPECT_EQ(std::find(t.begin(), t.end(), "区切りなし"), t.end());
  EXPECT_EQ(std::find(t.begin(), t.end(), "2016/04/01 10:00"), t.end());
}

TEST_F(ShortTermHome, AMissingRecordShowsItsCodeAndNothingOfTheSummary) {
  struct Case {
    std::function<void()> remove;
    const char* code;
  };
  // Each case takes away one of the two stored records and expects the code that belongs to it.
  for (const Case& c : {Case{[] { LessonResults::removeUserSelectInfo(kMember); }, "QV01E-0001-0001"},
                        Case{[] { LessonResults::removeUserSelectContentsInfo(kMember); }, "QV01E-0001-0002"}}) {
    c.remove();
    auto home = enter<SceneShortTermAppTop>(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(pumpUntil([] { return !dialogText().empty(); }));
    EXPECT_NE(dialogText().find(c.code), std::string::npos) << c.code;
    EXPECT_TRUE(home->issueObjects().empty());
    EXPECT_TRUE(home->contentButton(0)->isActive()) << "the buttons stay active";
    GlobalErrorHandler::lastDialog()->dismiss();
    // Both records are put back whichever was removed, so the next case lacks only its own.
    LessonResults::saveUserSelectInfo(kMember, platform::parseJson(R"({"levelId":2,"selectedModeId":2})").value);
    saveFlags(R"({"listeningFlg":1})");
    GlobalErrorHandler::forTest_reset();
    // Leaves the home before the next turn, so that enter() begins a new entry instead of finding
    // the scene already there.
    StoryBoard::gotoScene(Value(SceneNames::TRANSITION), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION && stackIdle(); }));
  }
}

TEST_F(ShortTermHome, APushFailureRoutesItsCodeAndActivatesEveryButton) {
  // A stored token is what makes the home post at all; the first summary test has none and expects
  // no post.
  LessonResults::savePushNotificationInfo(kMember, std::string("device-token"), 1);
  ShortTermClient::pushCode = 502;
  std::vector<std::uint32_t> routed;
  // Replaces the error routing by a recorder, so the code is caught here. The way back that comes
  // with it must be the login scene.
  LXQVApiUtils::setErrorRouting([&routed](std::uint32_t code, const auto&, const auto& back) {
    routed.push_back(code);
    EXPECT_EQ(back.value_or(""), SceneNames::LOGIN);
  });
  bool chain = false;
  HomeMessageHooks::installed().startPraiseChain = [&chain](auto&, auto&, auto&) { chain = true; };
  // There is praise to show, so a chain that stays away is due to the failure and not to an empty
  // list.
  ShortTermClient::summary.homehageList = {Homehage{1, "praise_201604", 1}};
  auto home = enterHome();
  ASSERT_TRUE(home);
  ASSERT_EQ(ShortTermClient::pushes.size(), 1u);
  EXPECT_EQ(ShortTermClient::pushes[0], (std::pair<std::string, std::uint32_t>{"device-token", 1}));
  EXPECT_EQ(routed, (std::vector<std::uint32_t>{502}));
  // Every registered button, the unchosen grammar content too.
  EXPECT_EQ(activeContents(*home), (std::vector<bool>{true, true, true, true, true, true}));
  EXPECT_TRUE(home->byId("setting_btn").get() && std::dynamic_pointer_cast<ActivatableButton>(home->byId("setting_btn"))->isActive());
  EXPECT_TRUE(home->issueObjects().empty()) << "no summary";
  EXPECT_FALSE(home->byId("bell_btn")->visible());
  EXPECT_FALSE(chain);
}

// A push reply that arrived is no failure, whatever its code: both homes go on as after success.
TEST_F(ShortTermHome, APushReplyWithACodeGoesOnAsASuccess) {
  LessonResults::savePushNotificationInfo(kMember, std::string("device-token"), 1);
  // This code sits in a reply that did arrive, whereas the pushCode of the test before fails the
  // call itself. With the same praise list the chain now has to start.
  ShortTermClient::pushReplyCode = 200;
  std::vector<std::uint32_t> routed;
  LXQVApiUtils::setErrorRouting([&routed](std::uint32_t code, const auto&, const auto&) { routed.push_back(code); });
  bool chain = false;
  HomeMessageHooks::installed().startPraiseChain = [&chain](auto&, auto&, auto&) { chain = true; };
  ShortTermClient::summary.homehageList = {Homehage{1, "praise_201604", 1}};
  auto home = enterHome();
  ASSERT_TRUE(home);
  EXPECT_TRUE(routed.empty());
  EXPECT_TRUE(chain);
  EXPECT_EQ(activeContents(*home), (std::vector<bool>{true, true, true, true, true, false})) << "the member's contents";
}

TEST_F(ShortTermHome, SummaryFailuresByKind) {
  struct Case {
    std::uint32_t code;
    std::optional<std::string> serverCode;
    const char* shows;
  };
  // With a server code, that code is shown. Without one the text is put together from the scene's
  // name and the number, here 300.
  for (const Case& c : {Case{1000, std::string("E-9999"), "E-9999"},
                        Case{300, std::nullopt, "[AE02-LexoriaPackage.shortTerm.SceneShortTermAppTop-300]"}}) {
    ShortTermClient::summaryCode = c.code;
    ShortTermClient::summaryErrorCode = c.serverCode;
    GlobalErrorHandler::forTest_reset();
    auto home = enter<SceneShortTermAppTop>(SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_TRUE(pumpUntil([] { return !dialogText().empty(); }));
    EXPECT_NE(dialogText().find(c.shows), std::string::npos) << dialogText();
    // Unlike a missing record, which leaves the buttons active, a failed summary keeps them off.
    EXPECT_FALSE(home->contentButton(0)->isActive()) << "inactive under the dialog";
    GlobalErrorHandler::lastDialog()->dismiss();
    StoryBoard::gotoScene(Value(SceneNames::TRANSITION), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TRANSITION && stackIdle(); }));
  }
  // 500: the simple dialog; its "ホーム" enters this home anew.
  ShortTermClient::summaryCode = 500;
  GlobalErrorHandler::forTest_reset();
  enter<SceneShortTermAppTop>(SceneNames::SHORT_TERM_APP_TOP);
  ASSERT_TRUE(pumpUntil([] { return dialogButton(GlobalErrorHandler::LABEL_HOME) != nullptr; }));
  // Cleared before the tap, so that the new entry gets its summary instead of the same failure.
  ShortTermClient::summaryCode = 0;
  headless->stepFrames(30);
  tapObject(dialogButton(GlobalErrorHandler::LABEL_HOME));
  // The calls add up over the whole test: one each for 1000, 300 and 500, and the fourth from the
  // new entry.
  ASSERT_TRUE(pumpUntil([] { return ShortTermClient::summaryCalls == 4 && stackIdle(); }));
  EXPECT_EQ(StoryBoard::getCurrentSceneName(), SceneNames::SHORT_TERM_APP_TOP);
}

TEST_F(ShortTermHome, AnEmptyNoticeListStartsThePraiseChainAtOnceAndAStoppedNoticeChainStartsNone) {
  std::vector<std::string> calls;
  std::function<void()> end;
  // The hook keeps the end callback instead of calling it, so the test itself decides when the
  // notice chain is over.
  HomeMessageHooks::installed().startNoticeChain = [&](Scene&, const std::vector<Notice>& n, std::function<void()> onEnd) {
    calls.push_back("notice " + std::to_string(n.size()));
    end = std::move(onEnd);
  };
  HomeMessageHooks::installed().startPraiseChain = [&](Scene&, const std::string& level, const std::vector<Homehage>& list) {
    calls.push_back("praise " + level + " " + std::to_string(list.size()));
  };
  ShortTermClient::summary.homehageList = {Homehage{1, "praise_201604", 1}};
  enterHome();
  // The notice hook is absent from the record: with no notices the home goes straight to the
  // praise.
  EXPECT_EQ(calls, (std::vector<std::string>{"praise レベル4 1"}));

  calls.clear();
  Notice n;
  n.noticeId = 7;
  ShortTermClient::summary.noticeList = {n};
  // The transition scene gets the home as its next one, which enters the home anew without a
  // second enter().
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"time", 0}, {"params", Value::object({{"next", SceneNames::SHORT_TERM_APP_TOP}})}}));
  ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"notice 1"})) << "a chain that has not ended starts no praise";
  // Ending the notice chain by hand starts the praise at once, within this call.
  end();
  EXPECT_EQ(calls.back(), "praise レベル4 1");

  calls.clear();
  ShortTermClient::summary.homehageList.clear();
  ShortTermClient::summary.noticeList.clear();
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"time", 0}, {"params", Value::object({{"next", SceneNames::SHORT_TERM_APP_TOP}})}}));
  // Nothing is expected to be called, so the wait hangs on the third summary and an idle stack.
  // Checking earlier would pass before the home had its chance.
  ASSERT_TRUE(pumpUntil([] { return ShortTermClient::summaryCalls == 3 && stackIdle(); }));
  EXPECT_TRUE(calls.empty()) << "an empty praise list starts nothing";
}

TEST_F(ShortTermHome, TheNoticeButtonSoundsOncePerPressAndOpensTheList) {
  std::vector<std::string> opened;
  HomeMessageHooks::installed().openNoticeList = [&opened](Scene&, const std::string& back) { opened.push_back(back); };
  auto home = enterHome();
  ASSERT_TRUE(home);
  ASSERT_TRUE(settled());
  // Made once the home has settled, so sounds from the entry are not counted.
  testsupport::TapCount taps;
  tapObject(home->byId("icon_notice"));
  EXPECT_EQ(taps.count, 1);
  // The list is given the home's own scene name as the place to come back to.
  EXPECT_EQ(opened, (std::vector<std::string>{SceneNames::SHORT_TERM_APP_TOP}));
}

TEST_F(ShortTermHome, ButtonsEnterTheirScenesWithTheirParameters) {
  auto home = enterHome();
  ASSERT_TRUE(home);
  ASSERT_TRUE(settled());
  tapObject(home->byId("setting_btn"));
  ASSERT_TRUE(reached(SceneNames::FIRST_GOAL_SETTING));
  EXPECT_EQ(entered.back().params["skipFlg"].toNumber(), 1);
  EXPECT_EQ(entered.back().params["transitionSource"].toNumber(), 1);

  struct Case {
    std::size_t content;
    const char* scene;
    // A kind of -1 stands for no lessonKind in the parameters at all; speaking is the one row like
    // that.
    double kind;
    std::optional<double> level;
  };
  // Vocabulary alone passes a level on, the 4 that SetUp chose. For the others selectLevel must be
  // absent, not merely 0.
  for (const Case& c : {Case{4, SceneNames::SHORT_TERM_DOOR, 10, 4.0}, Case{1, SceneNames::SPEAKING_DOOR, -1, std::nullopt},
                        Case{3, SceneNames::WRITING_TOP, 9, std::nullopt}, Case{0, SceneNames::SHORT_TERM_DOOR, 6, std::nullopt}}) {
    record(c.scene);
    // The tap of the turn before left the home, so each turn enters it again and takes the new
    // object.
    home = enterHome();
    ASSERT_TRUE(settled());
    tapObject(home->contentButton(c.content));
    ASSERT_TRUE(reached(c.scene)) << c.scene;
    const Value& p = entered.back().params;
    if (c.kind < 0) EXPECT_FALSE(p["lessonKind"].isNumber());
    else EXPECT_EQ(p["lessonKind"].toNumber(), c.kind);
    EXPECT_EQ(p["selectLevel"].isNumber(), c.level.has_value());
    if (c.level) {
      EXPECT_EQ(p["selectLevel"].toNumber(), *c.level);
    }
  }
}

}  // namespace
