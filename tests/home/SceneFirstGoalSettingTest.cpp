// The goal-setting wizard against the fake member server: where a visit starts and how Back
// leaves it, when the choice is sent and what is written after the server took it, and the
// failed sends, which save nothing.
#include <functional>

#include "home/GoalFixture.h"

using namespace lexoria;
using platform::Value;

namespace {

using hometest::entered;

// The helpers press the same controls a member would, and each expects its own screen to be on
// show. A test calls them in the wizard's order: level, OK, mode, then the contents screen when
// the second mode was taken.
class WizardTest : public hometest::GoalFixture {
protected:
  // Level screen: picks the level row at `index` from the list, then OK.
  void pickLevel(std::size_t index) {
    auto level = wizard()->levelSetScreen();
    press(level->levelButton(), 1);
    // A fatal assertion leaves only this helper, not the calling test. Here it stops an index past
    // the end from being read.
    ASSERT_GT(level->rows().size(), index);
    press(level->rows()[index], 1);
  }
  // The index counts toggles from 0 while mode ids count from 1: chooseMode(0) ends the visit with
  // mode "1", chooseMode(1) leads to mode "2" by way of the contents screen.
  void chooseMode(int index) {
    auto mode = wizard()->modeSelectScreen();
    press(mode->toggle(index), 0.1);
    press(mode->okButton());
  }
  // A button of an open dialog, found on the stage by its label.
  std::shared_ptr<StandardButton> dialogButton(const std::string& label) {
    // A lambda cannot name itself, so it is held in a std::function captured by reference, which
    // is assigned by the time the inner call runs. The walk is depth first and the first match
    // wins, so of two buttons with one label the one met earlier is returned.
    std::function<std::shared_ptr<StandardButton>(platform::DisplayObjectContainer&)> find =
        [&](platform::DisplayObjectContainer& c) -> std::shared_ptr<StandardButton> {
      for (int i = 0; i < c.numChildren(); ++i) {
        auto child = c.getChildAt(i);
        if (auto b = std::dynamic_pointer_cast<StandardButton>(child); b && b->labelField()->text() == label) return b;
        if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
          if (auto b = find(*inner)) return b;
      }
      return nullptr;
    };
    // The search starts at the stage because a dialog need not hang below the wizard. A label that
    // is not there gives null, which the caller has to check before pressing.
    return find(*headless->engine().stagePtr());
  }
  // The last entered home, or "".
  static std::string home() { return entered().empty() ? "" : entered().back().scene; }
  // True as soon as entered() holds anything, so it proves an arrival only if the list was empty
  // when the visit began.
  bool reachHome() {
    return pumpUntil([] { return !entered().empty(); }, 600);
  }
};

TEST_F(WizardTest, FirstRunStartsAtTheIntroductionAndLevelBackReturnsToIt) {
  // A member without a level, and one with a level but no mode (the developer menu's entry has
  // no parameter object and counts as a first run).
  for (bool withParams : {true, false}) {
    SCOPED_TRACE(withParams);
    records(withParams ? 0 : 2, "");
    auto w = enterWizard(withParams ? Value::object({{"skipFlg", 0}}) : Value::null());
    ASSERT_TRUE(w);
    // The screens lie side by side: the one on show is at x 0, one still to come waits at 2208 or
    // further right, and one already passed rests at -2208.
    EXPECT_EQ(w->followScreen()->x(), 0);
    EXPECT_GE(w->levelSetScreen()->x(), 2208);
    EXPECT_TRUE(w->followScreen()->nextButton()->isActive());
    press(w->followScreen()->nextButton());
    EXPECT_EQ(w->levelSetScreen()->x(), 0);
    EXPECT_EQ(w->followScreen()->x(), -2208);
    auto level = w->levelSetScreen();
    EXPECT_EQ(level->caption()->text(), withParams ? LevelSetScreen::NO_LEVEL_CAPTION : "レベル2 中学1年生");
    // OK needs a level. It is inactive for the member stored with level 0 and active at once for
    // the one with level 2, before any row is picked.
    EXPECT_EQ(level->okButton()->isActive(), !withParams);
    EXPECT_TRUE(level->backButton()->isActive());
    press(level->backButton());
    EXPECT_EQ(w->followScreen()->x(), 0);
    EXPECT_TRUE(w->followScreen()->nextButton()->isActive());
    EXPECT_TRUE(entered().empty());
  }
}

TEST_F(WizardTest, FromAHomeBackOnTheLevelScreenReturnsThereWithoutSendingOrSaving) {
  for (int source : {0, 1}) {
    SCOPED_TRACE(source);
    records(2, "1");
    // Copied after records() has set the starting data, so the comparison at the end covers the
    // whole record and not just the level.
    const Value before = storedInfo();
    // skipFlg 1 opens the visit on the level screen without the introduction. transitionSource
    // names the home to return to: 0 for APP_TOP, 1 for SHORT_TERM_APP_TOP.
    auto w = enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", source}}));
    ASSERT_TRUE(w);
    auto level = w->levelSetScreen();
    EXPECT_EQ(level->x(), 0);
    EXPECT_EQ(level->caption()->text(), "レベル2 中学1年生");
    EXPECT_TRUE(level->okButton()->isActive());
    press(level->levelButton(), 1);
    // Rows count from 0, so row 3 is level 4. The caption follows the pick at once although the
    // store still says level 2.
    press(level->rows()[3], 1);
    EXPECT_EQ(level->caption()->text(), "レベル4 中学3年生");
    press(level->backButton());
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(home(), source == 0 ? SceneNames::APP_TOP : SceneNames::SHORT_TERM_APP_TOP);
    // Back hands the home no parameter object, whereas finishing the wizard passes an empty one.
    EXPECT_TRUE(entered().back().params.isUndefined() || entered().back().params.isNull());
    EXPECT_EQ(server.countFor("member_configuration_send/post"), 0u);
    EXPECT_EQ(storedInfo(), before);
  }
}

TEST_F(WizardTest, RegularModeSendsOnlyWhenTheLevelOrTheStoredModeDiffers) {
  struct Case {
    const char* name;
    // Text for the record as it stands: 1 becomes a number, the form with inner quotes becomes
    // text, and an empty string leaves the mode out.
    const char* storedMode;
    // Row 1 is level 2, the one records() stores, so it means no change; row 2 is level 3.
    std::size_t row;  // the level taken
    bool sends;
  } cases[] = {
      {"same level, stored mode 1", "1", 1, false},
      {"same level, stored text mode 1", "\"1\"", 1, false},
      {"same level, stored mode missing", "", 1, true},
      {"same level, stored mode 2", "2", 1, true},
      {"another level", "1", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    records(2, c.storedMode);
    auto w = enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", 0}}));
    ASSERT_TRUE(w);
    pickLevel(c.row);
    press(w->levelSetScreen()->okButton());
    chooseMode(0);
    // The regular mode has no contents screen, so OK on the mode screen finishes the visit.
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(home(), SceneNames::APP_TOP);
    EXPECT_EQ(entered().back().params, Value::object());
    ASSERT_EQ(server.countFor("member_configuration_send/post"), c.sends ? 1u : 0u);
    if (!c.sends) continue;
    auto post = server.requestsFor("member_configuration_send/post")[0];
    EXPECT_TRUE(post.valid()) << post.problem;
    EXPECT_EQ(post.value("objectLevelId").value_or(""), std::to_string(c.row + 1));
    EXPECT_EQ(post.value("modeId").value_or(""), "1");
    EXPECT_FALSE(post.value("listeningFlg")) << "a regular-course send carries no flags";
    // Written after the server took it: the mode as text, the level's course with the old month.
    const Value info = storedInfo();
    // A send leaves the mode as text even where a number was stored before. The next visit then
    // meets the text case of the table, which has to count as unchanged.
    EXPECT_EQ(info["selectedModeId"], Value("1"));
    EXPECT_EQ(info["levelId"], Value(static_cast<double>(c.row + 1)));
    const Value course = LessonResults::getCurrentCourseInfo(storedMember());
    EXPECT_EQ(course["courseId"], Value(static_cast<double>(c.row + 1)));
    EXPECT_EQ(course["year"], Value(2016));
    EXPECT_EQ(course["month"], Value(7));
    EXPECT_EQ(storedContents()["listeningFlg"], Value(1)) << "the contents record stays";
  }
}

TEST_F(WizardTest, ShortTermModeComparesSevenFlagsModeAndLevel) {
  struct Case {
    const char* name;
    const char* storedMode;
    std::size_t row;
    std::uint32_t tapContent;  // 0: no box touched
    bool sends;
  } cases[] = {
      {"stored text mode 2, nothing changed", "\"2\"", 2, 0, false},
      {"stored mode 2, nothing changed", "2", 2, 0, false},
      {"stored mode 1", "1", 2, 0, true},
      {"another level", "2", 3, 0, true},
      {"one flag changed", "2", 2, ContentsSelectScreen::CONTENTS_ID_GRAMMAR, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Course 3 with Eiken-style speaking, listening and reading stored.
    records(3, c.storedMode, "1101000");
    auto w = enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", 1}}));
    ASSERT_TRUE(w);
    pickLevel(c.row);
    press(w->levelSetScreen()->okButton());
    chooseMode(1);
    auto contents = w->contentsSelectScreen();
    EXPECT_EQ(contents->x(), 0);
    // The grammar flag is off in the stored set, so one press turns it on and makes a single flag
    // differ. With 0 the flags stay as they were loaded.
    if (c.tapContent) press(contents->box(c.tapContent), 0.1);
    press(contents->okButton());
    ASSERT_TRUE(reachHome());
    EXPECT_EQ(home(), SceneNames::SHORT_TERM_APP_TOP);
    ASSERT_EQ(server.countFor("member_configuration_send/post"), c.sends ? 1u : 0u);
    if (!c.sends) continue;
    auto post = server.requestsFor("member_configuration_send/post")[0];
    EXPECT_TRUE(post.valid()) << post.problem;
    const std::vector<std::string> order = {"objectLevelId", "modeId",     "listeningFlg",    "readingFlg",
                                            "writingFlg",    "vocabularyFlg", "grammerFlg", "speakingEikenFlg",
                                            "speakingPlixFlg"};
    // Only the tail of the request is compared, because other elements may stand in front of these
    // nine. The size check has to come first: with fewer names the subtraction would give an
    // iterator before begin().
    auto names = post.elementNames();
    ASSERT_GE(names.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(order.size()), names.end()), order);
    EXPECT_EQ(post.value("modeId").value_or(""), "2");
    EXPECT_EQ(post.value("grammerFlg").value_or(""), c.tapContent ? "1" : "0");
    EXPECT_EQ(post.value("speakingEikenFlg").value_or(""), "1");
    // The flags merge into the contents record, which keeps its list and other keys.
    const Value stored = storedContents();
    // The flags travel as text but are stored as numbers, while the mode is stored as text.
    EXPECT_EQ(stored["grammerFlg"], Value(c.tapContent ? 1 : 0));
    EXPECT_EQ(stored["readingFlg"], Value(1));
    EXPECT_EQ(stored["note"], Value("kept"));
    EXPECT_EQ(stored["contentsList"].arr().size(), 7u);
    EXPECT_EQ(storedInfo()["selectedModeId"], Value("2"));
    EXPECT_EQ(LessonResults::getCurrentCourseInfo(storedMember())["courseId"], Value(static_cast<double>(c.row + 1)));
  }
}

TEST_F(WizardTest, AFailedSendSavesNothingAndOnlyClosingDialogsGiveTheScreenBack) {
  struct Case {
    const char* name;
    std::uint32_t code;
    const char* serverCode;
    // True where the dialog merely closes and the member can try again, so OK and the boxes become
    // active. False where the global error dialog takes over and they stay inactive.
    bool controlsBack;
    std::string text;
  } cases[] = {
      {"no network", 502, "", true, ""},
      {"server error 500", 500, "", true, ""},
      {"server error code text", 1000, "SV-0042", false, "SV-0042"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    records(2, "1", "1000000");
    const Value info = storedInfo(), contents = storedContents(), course = LessonResults::getCurrentCourseInfo(storedMember());
    GlobalErrorHandler::forTest_reset();
    server.scriptResultCode("member_configuration_send/post", c.code, c.serverCode);
    auto w = enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", 0}}));
    ASSERT_TRUE(w);
    // Level 4, the second mode and the writing box each differ from the stored level 2, mode 1 and
    // flags, so a premature write of one of them would show in the comparisons below.
    pickLevel(3);
    press(w->levelSetScreen()->okButton());
    chooseMode(1);
    press(w->contentsSelectScreen()->box(ContentsSelectScreen::CONTENTS_ID_WRITING), 0.1);
    press(w->contentsSelectScreen()->okButton());
    // A count of 1 shows only that the request arrived. isSending() must have fallen as well
    // before the outcome can be judged.
    ASSERT_TRUE(pumpUntil([this] { return server.countFor("member_configuration_send/post") == 1 && !wizard()->isSending(); }, 600));
    // The extra half second gives a late write or a late scene change time to show itself.
    headless->step(0.5);
    EXPECT_EQ(storedInfo(), info);
    EXPECT_EQ(storedContents(), contents);
    EXPECT_EQ(LessonResults::getCurrentCourseInfo(storedMember()), course);
    EXPECT_TRUE(entered().empty());
    EXPECT_EQ(wizard()->contentsSelectScreen()->okButton()->isActive(), c.controlsBack);
    EXPECT_EQ(wizard()->contentsSelectScreen()->box(ContentsSelectScreen::CONTENTS_ID_WRITING)->isActive(), c.controlsBack);
    if (c.controlsBack) {
      // The code's message with "もどる", which only closes; the member goes on from the screen.
      EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
      auto back = dialogButton("もどる");
      ASSERT_TRUE(back);
      press(back, 1);
      EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
      EXPECT_TRUE(wizard());
      // The rejected choice stays on the screen although nothing was stored, so the member can
      // send it again without ticking the box anew.
      EXPECT_TRUE(wizard()->contentsSelectScreen()->box(ContentsSelectScreen::CONTENTS_ID_WRITING)->isSelected());
      press(wizard()->contentsSelectScreen()->backButton());
      EXPECT_EQ(wizard()->modeSelectScreen()->x(), 0) << "its controls work again";
    } else {
      ASSERT_TRUE(GlobalErrorHandler::lastDialog());
      EXPECT_NE(dialogText(GlobalErrorHandler::lastDialog()).find(c.text), std::string::npos);
    }
    // The next visit shows the stored level and mode, not the rejected ones.
    auto again = enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", 0}}));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->levelSetScreen()->caption()->text(), "レベル2 中学1年生");
    // Read while the level screen is still on show: the mode screen has its stored choice before
    // the member gets there.
    EXPECT_EQ(again->modeSelectScreen()->selectModeId(), std::optional<std::string>("1"));
  }
}

}  // namespace
