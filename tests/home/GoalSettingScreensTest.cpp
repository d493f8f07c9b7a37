// The goal-setting screens inside the wizard: the level caption and list rows that shrink to
// fit, the mode radio group, the content boxes and their rules, and the two picture dialogs.
#include "home/GoalFixture.h"
#include "home/goalSetting/ComparationTableDialog.h"
#include "home/goalSetting/ContentsExplanationDialog.h"

using namespace lexoria;
using platform::Value;

namespace {

using Ids = ContentsSelectScreen;

// Both helpers walk the wizard by real taps and rely on records() having run first, since the
// stored level and mode decide which buttons take a tap on the way.
class GoalScreensTest : public hometest::GoalFixture {
protected:
  // With skipFlg 1 the wizard is used from the level screen at once, without the tap on the follow
  // screen that the first visit needs.
  std::shared_ptr<SceneFirstGoalSetting> toLevel() { return enterWizard(Value::object({{"skipFlg", 1}, {"transitionSource", 0}})); }
  // Needs a stored level, because the level screen's OK button is inactive without one. Toggle 1
  // is mode 2, the mode that leads on to the content boxes; tapping it when mode 2 is already
  // stored does no harm, as a selected toggle stays selected. Returns null if the wizard did not
  // open, so callers assert the result.
  std::shared_ptr<ContentsSelectScreen> toContents() {
    auto w = toLevel();
    if (!w) return nullptr;
    press(w->levelSetScreen()->okButton());
    press(w->modeSelectScreen()->toggle(1), 0.1);
    press(w->modeSelectScreen()->okButton());
    return w->contentsSelectScreen();
  }
};

TEST_F(GoalScreensTest, CaptionAndRowTextStepDownByTwoUntilTheyFit) {
  records(2, "1");
  ASSERT_TRUE(toLevel());
  struct Case {
    std::string text;
    bool byWidth;
    double limit;
    bool shrinks;
  } cases[] = {
      {"レベル2 中学1年生", false, LevelSetScreen::CAPTION_HEIGHT, false},
      {std::string(40, 'W'), false, LevelSetScreen::CAPTION_HEIGHT, true},
      {"レベル2 中学1年生", true, LevelSetScreen::ROW_TEXT_WIDTH, false},
      {"とても長い名前の目標レベル（中学三年生から高校一年生くらいまで）", true, LevelSetScreen::ROW_TEXT_WIDTH, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The caption is limited by its height and a row by its width, so byWidth picks the measured
    // side here and in each check below.
    auto f = LevelSetScreen::fittedText(c.text, 66, c.byWidth ? 1100 : 900, c.limit, c.byWidth);
    const double size = f->fontSize();
    EXPECT_EQ(size < 66, c.shrinks);
    // From 66 the size may only go down in twos: 64, 62, 60 and so on.
    EXPECT_EQ(static_cast<int>(66 - size) % 2, 0);
    // The field has to grow along the measured side before its bounds are read, so that they
    // reflect the text.
    f->setAutoSize(c.byWidth ? platform::TextFieldAutoSize::HORIZONTAL : platform::TextFieldAutoSize::VERTICAL);
    EXPECT_LE(c.byWidth ? f->textBounds().width : f->textBounds().height, c.limit);
    if (c.shrinks) {
      // Proves that the result is the largest size that fits: had the text settled at 60, 62 must
      // overflow. This alters the field itself, so it comes after the other checks.
      f->setFontSize(size + 2);
      EXPECT_GT(c.byWidth ? f->textBounds().width : f->textBounds().height, c.limit) << "the next size up would not fit";
    }
  }
}

TEST_F(GoalScreensTest, TheListSetsTheCaptionAndItsCloseButtonChangesNothing) {
  // Level id 0 matches none of the listed levels 1 to 4, so the screen starts without a choice.
  records(0, "");
  auto w = toLevel();
  ASSERT_TRUE(w);
  auto level = w->levelSetScreen();
  EXPECT_EQ(level->caption()->text(), LevelSetScreen::NO_LEVEL_CAPTION);
  EXPECT_FALSE(level->okButton()->isActive());
  EXPECT_EQ(level->levelButton()->scaleWhenDown(), 1.05);
  press(level->levelButton(), 1);
  ASSERT_TRUE(level->listDialog());
  ASSERT_EQ(level->rows().size(), 4u);
  press(level->listDialog()->listCloseButton(), 1);
  EXPECT_FALSE(level->listDialog());
  EXPECT_EQ(level->caption()->text(), LevelSetScreen::NO_LEVEL_CAPTION);
  EXPECT_FALSE(level->okButton()->isActive());
  // Closing the list took its dialog away, so it is opened again before a row is tapped.
  press(level->levelButton(), 1);
  // Row 2 is the third entry, id 3 with level 5; the fixture's levels run two above their ids.
  press(level->rows()[2], 1);
  EXPECT_FALSE(level->listDialog());
  EXPECT_EQ(level->caption()->text(), "レベル3 中学2年生");
  EXPECT_EQ(level->selectedLevel().levelId, 3u);
  EXPECT_EQ(level->selectedLevel().level, 5u);
  EXPECT_TRUE(level->okButton()->isActive());
  press(level->okButton());
  EXPECT_EQ(SceneFirstGoalSetting::getUserSelectInfo("levelId"), Value(3));
  EXPECT_EQ(SceneFirstGoalSetting::getUserSelectInfo("level"), Value(5));
}

TEST_F(GoalScreensTest, TheModeGroupKeepsAChoiceOnceMade) {
  // The stored mode may be a number, a text or absent; the first two must select the same toggle.
  for (const char* stored : {"2", "\"2\"", ""}) {
    SCOPED_TRACE(stored);
    records(2, stored);
    auto w = toLevel();
    ASSERT_TRUE(w);
    press(w->levelSetScreen()->okButton());
    auto mode = w->modeSelectScreen();
    const bool had = *stored != '\0';
    EXPECT_EQ(mode->group()->selectedIndex(), had ? 1 : -1);
    EXPECT_EQ(mode->okButton()->isActive(), had);
    EXPECT_EQ(mode->selectModeId(), had ? std::optional<std::string>("2") : std::nullopt);
    if (!had) press(mode->toggle(0), 0.1);
    // Either way a toggle is selected by now: index 1 from the stored mode 2, or index 0 from the
    // tap just made.
    const int chosen = had ? 1 : 0;
    press(mode->toggle(chosen), 0.1);  // the selected one stays selected
    EXPECT_EQ(mode->group()->selectedIndex(), chosen);
    EXPECT_TRUE(mode->toggle(chosen)->isSelected());
    EXPECT_TRUE(mode->okButton()->isActive());
    press(mode->toggle(1 - chosen), 0.1);
    EXPECT_EQ(mode->group()->selectedIndex(), 1 - chosen);
    // A mode id is its toggle index plus one. With chosen 1 the other toggle is index 0 and mode
    // "1"; with chosen 0 it is index 1 and mode "2".
    EXPECT_EQ(mode->selectModeId(), std::optional<std::string>(std::to_string(2 - chosen)));
    // Leaving by the back button keeps the choice too, and as text even where the stored mode was
    // a number.
    press(mode->backButton());
    EXPECT_EQ(SceneFirstGoalSetting::getUserSelectInfo("selectedModeId"), Value(std::to_string(2 - chosen)));
  }
}

TEST_F(GoalScreensTest, ContentBoxesFollowTheCourseAndExcludeTheOtherSpeakingBox) {
  struct Case {
    const char* name;
    std::uint32_t levelId;  // its course is the same number
    // Position is content id minus one, so "0010000" is content 3 alone. Below course 3 that
    // content is dropped, nothing stays selected and OK is inactive.
    const char* flags;      // stored, in content id order
    bool eikenSelected, eikenActive, plixSelected, plixActive, ok;
  } cases[] = {
      {"course 1 drops a stored speaking content", 1, "1100000", false, false, false, false, true},
      {"course 2, speaking only", 2, "0010000", false, false, false, false, false},
      {"course 3, Eiken style", 3, "1100000", true, true, false, false, true},
      {"course 4, Plix style", 4, "0010000", false, false, true, true, true},
      {"course 3, no speaking", 3, "0001000", false, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    records(c.levelId, "2", c.flags);
    auto contents = toContents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->box(Ids::CONTENTS_ID_SPEAKING_EIKEN)->isSelected(), c.eikenSelected);
    EXPECT_EQ(contents->box(Ids::CONTENTS_ID_SPEAKING_EIKEN)->isActive(), c.eikenActive);
    EXPECT_EQ(contents->box(Ids::CONTENTS_ID_SPEAKING_PLIX)->isSelected(), c.plixSelected);
    EXPECT_EQ(contents->box(Ids::CONTENTS_ID_SPEAKING_PLIX)->isActive(), c.plixActive);
    EXPECT_DOUBLE_EQ(contents->label(Ids::CONTENTS_ID_SPEAKING_PLIX)->alpha(), c.plixActive ? 1 : 0.28);
    EXPECT_EQ(contents->label(Ids::CONTENTS_ID_SPEAKING_EIKEN)->text(), "スピーキング（面接）");
    EXPECT_EQ(contents->okButton()->isActive(), c.ok);
    // The flags mirror the boxes: untouched, they are the stored ones within the course's rules.
    ContentFlgs flags = contents->contentsFlg();
    for (std::uint32_t id = 1; id <= 7; ++id) {
      const bool speaking = id == Ids::CONTENTS_ID_SPEAKING_EIKEN || id == Ids::CONTENTS_ID_SPEAKING_PLIX;
      // Contents 2 and 3 count as 0 below course 3; the others keep their stored digit. "1100000"
      // thus gives 1, 0 for the first two contents in course 1, but 1, 1 in course 3.
      const std::uint32_t want = speaking && c.levelId < 3 ? 0u : static_cast<std::uint32_t>(c.flags[id - 1] - '0');
      EXPECT_EQ(Ids::flagOf(flags, id), want) << Ids::FLG_ARRAY[id - 1];
      EXPECT_EQ(contents->box(id)->isSelected(), want == 1);
    }
  }
}

TEST_F(GoalScreensTest, BoxTapsKeepTheRulesAndBackKeepsTheBoxesForTheVisit) {
  // Only content 2 is stored, so a single tap empties the whole selection.
  records(3, "2", "0100000");
  auto contents = toContents();
  ASSERT_TRUE(contents);
  auto eiken = contents->box(Ids::CONTENTS_ID_SPEAKING_EIKEN), plix = contents->box(Ids::CONTENTS_ID_SPEAKING_PLIX);
  press(eiken, 0.1);  // clearing the last box
  EXPECT_FALSE(contents->okButton()->isActive());
  EXPECT_TRUE(plix->isActive());
  press(plix, 0.1);
  EXPECT_FALSE(eiken->isActive());
  EXPECT_DOUBLE_EQ(contents->label(Ids::CONTENTS_ID_SPEAKING_EIKEN)->alpha(), 0.28);
  EXPECT_EQ(contents->contentsFlg().speakingPlixFlg, 1u);
  EXPECT_EQ(contents->contentsFlg().speakingEikenFlg, 0u);
  EXPECT_TRUE(contents->okButton()->isActive());
  // Back to the mode screen and forward again: the boxes as they were left.
  auto w = wizard();
  press(contents->backButton());
  // The mode is still selected from the first pass, so OK works without another toggle tap.
  press(w->modeSelectScreen()->okButton());
  EXPECT_TRUE(plix->isSelected());
  EXPECT_FALSE(eiken->isActive());
  // Back to the level screen, a level of course 2: the speaking boxes go.
  press(contents->backButton());
  press(w->modeSelectScreen()->backButton());
  // Row 1 is the level of course 2. The same contents screen object is checked afterwards, so its
  // boxes must be worked out afresh on entry and not only when the wizard opens.
  press(w->levelSetScreen()->levelButton(), 1);
  press(w->levelSetScreen()->rows()[1], 1);
  press(w->levelSetScreen()->okButton());
  press(w->modeSelectScreen()->okButton());
  EXPECT_FALSE(plix->isSelected());
  EXPECT_FALSE(plix->isActive());
  EXPECT_FALSE(contents->okButton()->isActive());
  // Moving back and forth sends nothing; the OK button of the contents screen is never tapped
  // here.
  EXPECT_EQ(server.countFor("member_configuration_send/post"), 0u);
}

TEST_F(GoalScreensTest, BothSpeakingContentsStoredForASpeakingCourseIsAnError) {
  // Contents 2 and 3 exclude each other, a pair that taps cannot produce, so it has to come from
  // the stored records. The level is of course 4, since a lower course than 3 would drop both
  // flags.
  records(4, "2", "0110000");
  ASSERT_TRUE(toContents());
  auto d = GlobalErrorHandler::lastDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(dialogText(d), std::string("エラーが発生しました。\n\n\nQV01E-0003-0001"));
}

TEST_F(GoalScreensTest, PictureDialogsAreFramelessFullPicturesThatTheirButtonsOpen) {
  records(2, "1");
  auto w = toLevel();
  ASSERT_TRUE(w);
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    std::shared_ptr<GoalSettingPictureDialog> d;
    if (kind == 0) d = ComparationTableDialog::create();
    else d = ContentsExplanationDialog::create();
    EXPECT_EQ(d->options()["width"], Value(1988));
    EXPECT_EQ(d->options()["height"], Value(990));
    EXPECT_EQ(d->contents()->getChildAt(0), d->picture()) << "the frame is gone";
    EXPECT_FALSE(d->frame()->parent());
    EXPECT_EQ(d->picture()->width(), 1988);
    EXPECT_EQ(d->picture()->height(), 990);
    ASSERT_TRUE(d->closeButton());
    // Being the last child puts the close button above the picture, which would otherwise cover
    // it.
    EXPECT_EQ(d->contents()->getChildIndex(d->closeButton().get()), d->contents()->numChildren() - 1);
    auto centre = d->picture()->getBounds(nullptr);
    // Centred there, the picture spans x 110 to 2098 and y 126 to 1116.
    EXPECT_NEAR(centre.x + centre.width / 2, 1104, 1);
    EXPECT_NEAR(centre.y + centre.height / 2, 621, 1);
    d->start();
    headless->step(1);
    EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
    press(d->closeButton(), 1);
    EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  }
  press(w->levelSetScreen()->tableButton(), 1);
  EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
  // The second tap lands on the same spot while the dialog is up; if it reached the button
  // beneath, the count would be 2.
  press(w->levelSetScreen()->tableButton(), 1);
  EXPECT_EQ(ModalDialog::openDialogCount(), 1u) << "the open dialog takes the touches";
}

}  // namespace
