// The content-scene header bar: meter, timer, title, showing, and the pause and help protocols.
#include "chrome/ChromeFixture.h"
#include "dialog/HelpDialog.h"
#include "dialog/PauseModalDialog.h"

using namespace lexoria;
using namespace platform;
using namespace chrometest;

namespace {

// Tests the header bar inside a real lesson scene. SetUp enters the scene, shows the bar without
// animation and activates its buttons, so a test starts from a bar at rest. Meter, timer and title
// are driven by direct calls and read back from the bar's named parts after some frames. The pause
// and help tests compare the exact order of events the scene received, along with the tap sound
// count and the open dialogs.
class HeaderBarTest : public ChromeFixture {
protected:
  void SetUp() override {
    ChromeFixture::SetUp();
    scene = enterLesson();
    ASSERT_TRUE(scene);
    bar = barOf(scene);
    ASSERT_TRUE(bar);
    bar->show(false);
    bar->activateButtons();
  }
  void frames(int n = 2) { settle(n); }
  // Stage coordinates of the pause button, near the right edge of the 2208 wide stage; the help
  // button lies to its left.
  void tapPause() { h.tap(2126.5, 72.5); }
  void tapHelp() { h.tap(1973, 72.5); }

  std::shared_ptr<LessonScene> scene;
  std::shared_ptr<CommonHeaderBar> bar;
};

TEST_F(HeaderBarTest, AMeterOfFiveGlittersOnTheCurrentStep) {
  bar->setProgressMax(5);
  bar->setGlittering(true);
  frames();
  // While glittering, the meter also counts the step in progress: no step done of five shows (0 +
  // 1) / 5 = 0.2.
  EXPECT_DOUBLE_EQ(bar->progressMeterRatio(), 0.2);
  EXPECT_TRUE(bar->part("progressMeterGlitter")->visible());
  double W = bar->progressMeterWidth();
  EXPECT_DOUBLE_EQ(bar->part("progressMeterGlitter")->width(), std::floor(W / 5));
  EXPECT_DOUBLE_EQ(bar->part("progressMeterGlitter")->x(), std::floor(0.2 * W));
  EXPECT_DOUBLE_EQ(bar->part("progressMeterGlitter")->pivotX(), std::floor(W / 5));  // ends where the filling ends
  // Marks stand between steps, so five steps have four of them.
  EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(bar->part("progressMeterMarks"))->numChildren(), 4);

  bar->addProgress();
  bar->setGlittering(false);
  frames(20);
  // The ratio is unchanged although a step was added: without the glitter just finished steps
  // count, and 1 / 5 is again 0.2.
  EXPECT_DOUBLE_EQ(bar->progressMeterRatio(), 0.2);
  EXPECT_FALSE(bar->part("progressMeterGlitter")->visible());
  bar->setProgress(5);
  frames(20);
  EXPECT_DOUBLE_EQ(bar->progressMeterRatio(), 1);
  auto filled = std::dynamic_pointer_cast<Image>(bar->part("progressMeterContent"));
  EXPECT_DOUBLE_EQ(filled->width(), std::floor(W));
}

TEST_F(HeaderBarTest, ProgressBeyondTheCountIsEmptyAndNoStepsCountsAsComplete) {
  bar->setProgressMax(0);
  bar->setGlittering(true);
  frames(20);
  // Zero steps would mean a division by zero; the meter shows full instead, and the glitter stays
  // hidden although it was switched on.
  EXPECT_DOUBLE_EQ(bar->progressMeterRatio(), 1);
  EXPECT_FALSE(bar->part("progressMeterGlitter")->visible());
  bar->setProgressMax(3);
  // Four of three steps is out of range and empties the meter instead of capping it at full.
  bar->setProgress(4);
  frames(20);
  EXPECT_DOUBLE_EQ(bar->progressMeterRatio(), 0);
}

TEST_F(HeaderBarTest, TheTimerShowsWholeSecondsRoundedUp) {
  // 4.2 rounds up to 5, while whole values such as 0 and 59 stay as they are.
  const std::pair<double, const char*> cases[] = {{4.2, "5"}, {0, "0"}, {59.0, "59"}};
  for (auto [t, text] : cases) {
    bar->setTime(t);
    EXPECT_EQ(bar->timerText()->text(), text) << t;
  }
  bar->setTimeMax(30);
  bar->setTime(3);
  // Goes back to the maximum of 30, not to zero, whatever time was shown before.
  bar->resetTime();
  EXPECT_EQ(bar->timerText()->text(), "30");
  bar->changeTimerText();
  EXPECT_EQ(bar->timerText()->color(), 0xFF0000u);
  EXPECT_DOUBLE_EQ(bar->timerText()->fontSize(), 120);
  bar->resetTimerText();
  EXPECT_EQ(bar->timerText()->color(), 0xFFFFFFu);
}

TEST_F(HeaderBarTest, ATitleFoldsTheTimerAwayAndHidingItBringsTheTimerBack) {
  bar->showTimer(false);
  // The arguments are the text, its alignment and whether to animate. Without animation the result
  // can be checked at once, with no frames in between.
  bar->showTitle("Lesson 3", "left", false);
  EXPECT_FALSE(bar->isTimerShowing());
  EXPECT_TRUE(bar->titleText()->visible());
  EXPECT_FALSE(bar->part("progressMeterBody")->visible());
  bar->hideTitle(false);
  EXPECT_TRUE(bar->isTimerShowing());
  EXPECT_TRUE(bar->part("progressMeterBody")->visible());

  bar->showTitle("Lesson 3", "left", false);
  // The alignment is deliberately different here, which is what reveals that the call had no
  // effect.
  bar->showTitle("Lesson 3", "center", false);
  EXPECT_EQ(bar->titleText()->hAlign(), "left");  // the same text changes nothing
}

TEST_F(HeaderBarTest, ButtonsOnlyHidesTheStripMeterAndTitle) {
  // SetUp has already shown the bar in full, so it is reset before being shown with buttons only.
  bar->reset();
  bar->show(false, true);
  EXPECT_FALSE(bar->part("ProgressMeter")->visible());
  EXPECT_TRUE(bar->part("HeaderBarButtons")->visible());
  EXPECT_DOUBLE_EQ(bar->part("HeaderBar")->y(), 0);
}

TEST_F(HeaderBarTest, PushingPauseTwiceOpensOneDialog) {
  scene->events.clear();
  int taps = library->taps;
  bar->pauseButtonPushed();
  // The second push arrives before any frame has run, so the bar has to refuse it from its own
  // paused state.
  bar->pauseButtonPushed();
  frames(30);
  EXPECT_EQ(ModalDialog::openDialogCount(), 1u);
  EXPECT_EQ(scene->events,
            (std::vector<std::string>{SceneContents::PAUSE_PAUSED, CommonHeaderBar::EVENT_SCROLL_LOCK}));
  // The refused push makes no sound either: one tap sound for two pushes.
  EXPECT_EQ(library->taps, taps + 1);
  EXPECT_TRUE(bar->isPaused());
}

TEST_F(HeaderBarTest, ContinueResumesAndQuitKeepsTheDialogWithItsButtonsOff) {
  bar->pauseButtonPushed();
  frames(30);
  scene->events.clear();
  // Measured from the stage centre at 1104, 621: 300 to the right and 236 down, which is 1404,
  // 857.
  h.tap(1104 + 300, 621 + 219 + 17);  // "つづける", the right-hand button
  frames(30);
  // The reverse of pausing: scrolling is unlocked before the scene hears that it may resume.
  EXPECT_EQ(scene->events,
            (std::vector<std::string>{CommonHeaderBar::EVENT_SCROLL_UNLOCK, SceneContents::PAUSE_RESUMED}));
  EXPECT_FALSE(bar->isPaused());

  bar->pauseButtonPushed();
  frames(30);
  scene->events.clear();
  h.tap(1104 - 300, 621 + 219 + 17);  // "終了"
  frames(30);
  EXPECT_EQ(scene->events,
            (std::vector<std::string>{CommonHeaderBar::EVENT_SCROLL_UNLOCK, SceneContents::PAUSE_EXITED}));
  // Unlike continuing, quitting leaves the bar paused and the pause button off, so no second pause
  // can start while the scene is being left.
  EXPECT_TRUE(bar->isPaused());
  ASSERT_TRUE(bar->destroyDialog());
  EXPECT_FALSE(bar->pauseButton()->isActive());
  // destroyDialog() returns the dialog kept after quitting; it is called twice here and must yield
  // it both times.
  auto pause = std::dynamic_pointer_cast<PauseModalDialog>(bar->destroyDialog());
  ASSERT_TRUE(pause);
  for (const auto& b : pause->buttons()) EXPECT_FALSE(b->isActive());
}

TEST_F(HeaderBarTest, ACustomPauseHandlerSendsNoEventsAndNoSound) {
  int called = 0;
  bar->setCustomPauseButtonHandler([&] { ++called; });
  EXPECT_TRUE(bar->isPauseButtonCustomized());
  scene->events.clear();
  int taps = library->taps;
  // A real tap, not a direct call, so the route from the button to the custom handler is covered
  // too.
  tapPause();
  frames(30);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(scene->events.empty());
  // The custom handler replaces the whole pause protocol, so a sound, if wanted, is up to the
  // handler.
  EXPECT_EQ(library->taps, taps);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u);
  EXPECT_FALSE(bar->isPaused());
}

TEST_F(HeaderBarTest, HelpWithoutAHandlerDoesNothing) {
  scene->events.clear();
  int taps = library->taps;
  // Without a handler there is no dialog that could end the pause, so the bar must not enter the
  // paused state at all.
  bar->helpButtonPushed();
  EXPECT_FALSE(bar->isPaused());
  EXPECT_TRUE(scene->events.empty());
  EXPECT_EQ(library->taps, taps);
  bar->pauseButtonPushed();  // the scene is not stuck: pause still works
  EXPECT_TRUE(bar->isPaused());
}

TEST_F(HeaderBarTest, HelpOpensTheHandlersDialogAndResumesWhenItIsDismissed) {
  // The help dialog's pictures are not among the atlases the fixture installs, so they are loaded
  // before the dialog is created.
  atlases->load("images/v1.1/v1_help_dialog_0");
  atlases->load("images/v1.1/v1_help_dialog_1");
  atlases->load("images/v1.1/v1_help_dialog_2");
  HelpDialogPtr shown;
  // The assignment both keeps the dialog for the test and returns it to the bar.
  bar->setCustomHelpButtonHandler([&] { return shown = HelpDialog::create("TYPE_LRLA"); });
  scene->events.clear();
  tapHelp();
  frames(30);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(bar->isPaused());
  EXPECT_EQ(scene->events,
            (std::vector<std::string>{SceneContents::PAUSE_PAUSED, CommonHeaderBar::EVENT_SCROLL_LOCK}));
  ASSERT_TRUE(h.saveScreenshot(testsupport::screenshotPath("chrome_help_dialog")));
  scene->events.clear();
  // Closing the dialog is enough to resume; the test makes no further call on the bar.
  h.tapCentre(*shown->closeButton());
  frames(30);
  EXPECT_FALSE(bar->isPaused());
  EXPECT_EQ(scene->events,
            (std::vector<std::string>{CommonHeaderBar::EVENT_SCROLL_UNLOCK, SceneContents::PAUSE_RESUMED}));
}

TEST_F(HeaderBarTest, ItsAnimationsStandStillWithTheScenesScheduler) {
  bar->reset();
  bar->show();
  // Few enough frames to catch the bar while it is still sliding in.
  frames(3);
  scene->juggler->pause();
  double y = bar->part("HeaderBar")->y();
  // Proves the bar is still on its way. At 0 it would have arrived, and the standstill check below
  // would pass without showing anything.
  EXPECT_LT(y, 0);
  frames(30);
  EXPECT_DOUBLE_EQ(bar->part("HeaderBar")->y(), y);
  scene->juggler->resume();
  frames(30);
  EXPECT_DOUBLE_EQ(bar->part("HeaderBar")->y(), 0);
}

TEST_F(HeaderBarTest, ScreenshotWithMeterTimerAndSteps) {
  bar->setProgressMax(6);
  // Two steps done plus the glittering one make (2 + 1) / 6, half the meter.
  bar->setProgress(2, 0);
  bar->setGlittering(true);
  bar->setTimeMax(45);
  bar->showTimer(false);
  frames(40);
  ASSERT_TRUE(h.saveScreenshot(testsupport::screenshotPath("chrome_header_bar")));
  // The dark strip across the top, the meter filled to three sixths.
  EXPECT_EQ(h.pixelAt(600, 10) & 0xFFFFFF, 0x3F3430u);
  // No time was set after the maximum, so the timer shows the full 45.
  EXPECT_EQ(bar->timerText()->text(), "45");
}

}  // namespace
