/*
 * These tests drive a rehearsal screen inside a headless engine, with fake pictures in place of
 * real textures. The fixture registers the pictures, hangs the screen under a sprite on the stage
 * and takes both down before the engine goes. A typical test passes a phrase list to setContents,
 * activates the screen, steps a few frames, taps a button in its centre and checks callbacks and
 * active flags. Help dialogs and scroll locks go through start instead, with events sent to the
 * parent sprite. The last test puts the pattern practice screen through the same path.
 */
#include "scenes/rehearsal/RehearsalScreen.h"
#include "scenes/rehearsal/RehearsalScreenPatternPractice.h"

#include <gtest/gtest.h>

#include "WyPlatform/modal/ModalLayer.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "control/FakeAssets.h"
#include "control/SampleAtlases.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "support/TempAppFolders.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::LessonResults;
using lexoria::ModalLayer;
using lexoria::RehearsalScreen;
using platform::Value;

namespace {

// Without a sound the soundFile key is left out altogether rather than set to null, and such a
// phrase is expected to get no play button.
Value phrase(const char* en, const char* jp, const char* sound = nullptr) {
  Value p = Value::object({{"enText", en}, {"jpText", jp}});
  if (sound) p["soundFile"] = sound;
  return Value::object({{"phrase", p}});
}

Value samplePhrases() {
  return Value::array({phrase("Where are you from?", "どこの出身ですか。", "sounds/R201604LRLA03/lr_kp01.mp3"),
                       phrase("I'm from Osaka.", "大阪の出身です。"),
                       phrase("Nice to meet you.", "はじめまして。", "sounds/R201604LRLA03/lr_kp03.mp3")});
}

}  // namespace

class RehearsalScreenTest : public ::testing::Test {
protected:
  // The pictures are registered before the screen is made, so a texture it looks up while being
  // built is already there.
  void SetUp() override {
    headless = std::make_unique<testsupport::HeadlessEngine>();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("btn_rehearsal_next", 360, 120, 0xFF2E9BFF);
    assets->add("v2_btn_to_result", 360, 120, 0xFF35B36B);
    assets->add("btn_rehearsal_play", 110, 110, 0xFFFF8A3D);
    assets->add("btn_start_small", 200, 90, 0xFF35B36B);
    assets->add("important_mark", 60, 60, 0xFFFF4A4A);
    scene = platform::make<platform::Sprite>();
    headless->stage().addChild(scene);
    screen = platform::make<RehearsalScreen>();
    scene->addChild(screen);
  }
  // The modal layers are static state shared by the tests, so they are reset here, or a layer left
  // open would hold back the help dialog of a later test. Screen and scene are released while the
  // engine still exists.
  void TearDown() override {
    ModalLayer::forTest_reset();
    screen.reset();
    scene.reset();
    headless.reset();
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }

  testsupport::TempAppFolders folders{"lexoria-rehearsal-test"};
  std::unique_ptr<testsupport::HeadlessEngine> headless;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<platform::Sprite> scene;
  std::shared_ptr<RehearsalScreen> screen;
};

TEST_F(RehearsalScreenTest, RowsStackWithSeparatorsAndOnlyVoicedPhrasesGetAPlayButton) {
  screen->setContents(samplePhrases());
  EXPECT_EQ(screen->playButtons().size(), 2u);
  // Separators stand only between rows: three rows have two of them, and the single row further
  // down has none.
  EXPECT_DOUBLE_EQ(screen->scrollField()->contentsHeight(),
                   3 * RehearsalScreen::ROW_HEIGHT + 2 * RehearsalScreen::SEPARATOR_HEIGHT);
  // The second voiced phrase is the third row, below two rows and two separators.
  const double thirdRow = 2 * (RehearsalScreen::ROW_HEIGHT + RehearsalScreen::SEPARATOR_HEIGHT);
  // Index 1 counts buttons, not rows. The middle phrase has no sound, so the second button belongs
  // to the third row.
  EXPECT_GT(screen->playButtons()[1]->y(), thirdRow);
  EXPECT_LT(screen->playButtons()[1]->y(), thirdRow + RehearsalScreen::ROW_HEIGHT);

  // A second setContents replaces the list: the old buttons are gone and the height is that of one
  // row.
  screen->setContents(Value::array({phrase("One.", "ひとつ。")}));
  EXPECT_TRUE(screen->playButtons().empty());
  EXPECT_DOUBLE_EQ(screen->scrollField()->contentsHeight(), RehearsalScreen::ROW_HEIGHT);
}

TEST_F(RehearsalScreenTest, ActivationSwitchesEveryButtonThatExists) {
  screen->setContents(samplePhrases());
  EXPECT_FALSE(screen->isActive());
  screen->activate();
  EXPECT_TRUE(screen->isActive());
  EXPECT_TRUE(screen->resultButton()->isActive());  // hidden, still switched
  EXPECT_FALSE(screen->resultButton()->visible());
  for (const auto& b : screen->playButtons()) EXPECT_TRUE(b->isActive());
  screen->deactivate();
  for (const auto& b : screen->playButtons()) EXPECT_FALSE(b->isActive());
  EXPECT_FALSE(screen->resultButton()->isActive());
}

TEST_F(RehearsalScreenTest, NextAndToResultLeaveTheScreenInactiveAndCallTheirCallbacks) {
  struct Case {
    const char* name;
    bool toResult;
    bool callbackSet;
  };
  const Case cases[] = {{"next", false, true}, {"to result", true, true}, {"to result without callback", true, false}};
  // One screen serves all three cases. Each push leaves it inactive, so every round has to
  // activate it again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->setContents(samplePhrases());
    // The result button starts hidden, and a tap needs it visible.
    screen->setResultButtonVisibility(true);
    int next = 0, result = 0;
    screen->onNextButtonPushed = [&] { ++next; };
    // Clearing the callback matters for the last case: the one from the round before would still
    // be set and refers to counters that no longer exist.
    screen->onResultButtonPushed = nullptr;
    if (c.callbackSet) screen->onResultButtonPushed = [&] { ++result; };
    screen->activate();
    headless->stepFrames(2);
    tap(c.toResult ? *screen->resultButton() : *screen->nextButton());
    headless->stepFrames(2);
    EXPECT_EQ(next, c.toResult ? 0 : 1);
    // In the case without a callback the counter stays 0, yet the screen must still become
    // inactive.
    EXPECT_EQ(result, c.toResult && c.callbackSet ? 1 : 0);
    EXPECT_FALSE(screen->isActive());
    for (const auto& b : screen->playButtons()) EXPECT_FALSE(b->isActive());
  }
}

TEST_F(RehearsalScreenTest, HelpIsRecordedFirstAndOpensOnceAfterTheOpenLayersClose) {
  const std::optional<std::string> member = "member01";
  int opened = 0;
  bool recordedWhenOpened = false;
  // The callback reads the stored flag itself, which proves that the help was recorded before it
  // opened and not merely by the end of the test.
  auto help = [&] {
    ++opened;
    recordedWhenOpened = LessonResults::isHelpDialogShowed(member, "LR");
  };
  // An open modal layer holds the help back. The flag is nevertheless set as soon as start
  // returns, while opened is still 0.
  auto dialog = std::make_shared<ModalLayer>();
  dialog->start();
  screen->start(member, "LR", help);
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(member, "LR"));
  EXPECT_EQ(opened, 0);
  dialog->dismiss();
  // Opening may take some frames after the dismissal. The loop ends at the first opening and gives
  // up after 30 frames.
  for (int i = 0; i < 30 && opened == 0; ++i) headless->step();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(recordedWhenOpened);

  screen->start(member, "LR", help);  // a later lesson of the same type
  EXPECT_EQ(opened, 1);
  // With no layer open the help comes up within start itself, so no frame is stepped before the
  // check.
  screen->start("member02", "LR", help);  // another member
  EXPECT_EQ(opened, 2);
  screen->start(member, "PP");  // no callback: nothing recorded
  EXPECT_FALSE(LessonResults::isHelpDialogShowed(member, "PP"));
}

TEST_F(RehearsalScreenTest, TheHeaderBarsScrollLockStopsTheList) {
  platform::ScopedTraceCapture traces;
  screen->start(std::nullopt, "LR");
  platform::Event lock(lexoria::CommonHeaderBar::EVENT_SCROLL_LOCK);
  // The event goes to the sprite that holds the screen, not to the screen, as the lock comes from
  // outside it.
  scene->dispatchEvent(lock);
  EXPECT_TRUE(screen->scrollField()->isScrollLocked());
  platform::Event unlock(lexoria::CommonHeaderBar::EVENT_SCROLL_UNLOCK);
  scene->dispatchEvent(unlock);
  EXPECT_FALSE(screen->scrollField()->isScrollLocked());
  EXPECT_TRUE(traces.contains("スクロールロックします"));
  EXPECT_TRUE(traces.contains("スクロールアンロックします"));
}

TEST_F(RehearsalScreenTest, ScreenshotWithTheSamplePictures) {
  auto sample = testsupport::SampleAtlases::install(
      {"images/v1/v1_common_0", "images/v1/v1_rehearsal_screen_0", "images/v2/v2_rehearsal_screen_0"});
  auto backdrop = platform::make<platform::Quad>(2208, 1242, 0xE8F1F8);
  // Added after the fixture's own screen, the backdrop is drawn over it, and the screen to be
  // pictured comes on top of both.
  scene->addChild(backdrop);
  auto real = platform::make<RehearsalScreen>();
  scene->addChild(real);
  real->setContents(samplePhrases());
  real->setResultButtonVisibility(true);
  real->activate();
  headless->stepFrames(3);
  EXPECT_TRUE(headless->saveScreenshot(testsupport::screenshotPath("rehearsal")));
}

TEST_F(RehearsalScreenTest, PatternPracticeStartsAtThePressedPhraseAndMarksOnlyFlaggedOnes) {
  auto pp = platform::make<lexoria::RehearsalScreenPatternPractice>();
  scene->addChild(pp);
  Value phrases = samplePhrases();
  // The numbers differ from the row indexes 0 to 2, so the callback's argument shows whether it
  // got the phrase number or the index.
  const int numbers[] = {2, 4, 6};
  // A set flag, a cleared one and a missing one: only the first may produce a mark, hence the
  // count of 1.
  const Value flags[] = {Value(1), Value(0), Value()};
  Value list = Value::array();
  for (std::size_t i = 0; i < 3; ++i) {
    Value p = phrases[i];
    p["phraseNo"] = numbers[i];
    if (!flags[i].isUndefined()) p["pronunciationFlag"] = flags[i];
    list.push(p);
  }
  pp->setContents(list);
  EXPECT_EQ(pp->startButtons().size(), 3u);
  EXPECT_EQ(pp->importantMarkCount(), 1);
  EXPECT_EQ(pp->nextButton()->parent(), nullptr);
  int started = -1;
  pp->onStartButtonPushed = [&](int n) { started = n; };
  pp->activate();
  for (const auto& b : pp->startButtons()) EXPECT_TRUE(b->isActive());
  headless->stepFrames(2);
  // The second button belongs to the phrase numbered 4. Pressing it also has to switch off the
  // screen with its start and play buttons.
  tap(*pp->startButtons()[1]);
  headless->stepFrames(2);
  EXPECT_EQ(started, 4);
  EXPECT_FALSE(pp->isActive());
  for (const auto& b : pp->startButtons()) EXPECT_FALSE(b->isActive());
  for (const auto& b : pp->playButtons()) EXPECT_FALSE(b->isActive());
}
