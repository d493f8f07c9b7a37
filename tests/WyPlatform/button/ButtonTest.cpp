// Press, drag-out cancel, activation and looks of the push and activatable buttons, driven by
// real touches on the headless engine.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/display/input/Cursor.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

class ButtonTest : public ::testing::Test {
protected:
  // The default scale is static and one test changes it. Resetting it on both sides keeps a
  // changed value from reaching another test, whatever order they run in.
  void SetUp() override { PushCancelButton::DEFAULT_SCALE_WHEN_DOWN = 0.9; }
  void TearDown() override { PushCancelButton::DEFAULT_SCALE_WHEN_DOWN = 0.9; }

  // A 200 x 100 button at (100, 100), active, logging its events.
  std::shared_ptr<ActivatableButton> makeButton(TexturePtr down = nullptr) {
    auto b = make<ActivatableButton>(Texture::fromColor(200, 100, 0xFFFF0000), "", down);
    b->setPosition(100, 100);
    h.stage().addChild(b);
    b->activate();
    // The handlers run long after this loop has ended, so type is captured by value; a reference
    // to the loop variable would dangle.
    for (const char* type : {PushCancelButton::SELECT, PushCancelButton::CANCEL, PushCancelButton::TRIGGERED})
      b->addEventListener(type, [this, type](Event& e) {
        std::string t = type;
        // SELECT is sent for both the press and the release, and only the isPushed flag tells them
        // apart. The suffix makes that difference visible in the log.
        if (t == PushCancelButton::SELECT) t += e.data()["isPushed"].asBool() ? ":down" : ":up";
        log.push_back(t);
      });
    return b;
  }

  testsupport::HeadlessEngine h;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// The release first undoes the pressed state and only then reports the tap, so select:up comes
// before triggered.
TEST_F(ButtonTest, TapSendsSelectThenTriggered) {
  auto b = makeButton();
  h.tap(200, 150);
  EXPECT_EQ(log, (Log{"select:down", "select:up", "triggered"}));
  EXPECT_FALSE(b->isDown());
}

// One drag and its expected outcome. The scale belongs to the case because the cancel distance is
// measured from the bounds the button has while pressed, not from its resting size.
struct DragCase {
  const char* name;
  double scaleWhenDown;
  double x, y;  // where the finger goes while held
  bool cancels;
};

class DragOutTest : public ButtonTest, public ::testing::WithParamInterface<DragCase> {};

// Bounds while held: at scale 1, (100, 100)-(300, 200); at 1.1 they grow by 10 and 5 on each side.
TEST_P(DragOutTest, CancelsOnlyBeyondFiftyOfTheBoundsAsTheyAre) {
  const DragCase& c = GetParam();
  auto b = makeButton();
  b->setScaleWhenDown(c.scaleWhenDown);
  h.press(200, 150);
  h.move(c.x, c.y);
  // Coming back inside never resumes a cancelled press.
  h.move(200, 150);
  h.release(200, 150);
  // Both outcomes contain select:up, so only the last entry tells a cancelled press from a
  // completed one.
  if (c.cancels)
    EXPECT_EQ(log, (Log{"select:down", "select:up", "cancel"}));
  else
    EXPECT_EQ(log, (Log{"select:down", "select:up", "triggered"}));
}

// The limit of 50 is itself still inside. At scale 1 the right edge is 300, so 350 keeps the press
// and 351 cancels it. At 1.1 the width of 200 becomes 220 about the centre, the edge moves to 310,
// and the limits become 360 and 361.
INSTANTIATE_TEST_SUITE_P(Edges, DragOutTest,
                         ::testing::Values(DragCase{"right50", 1, 350, 150, false},
                                           DragCase{"right51", 1, 351, 150, true},
                                           DragCase{"left50", 1, 50, 150, false},
                                           DragCase{"left51", 1, 49, 150, true},
                                           DragCase{"top50", 1, 200, 50, false},
                                           DragCase{"top51", 1, 200, 49, true},
                                           DragCase{"bottom50", 1, 200, 250, false},
                                           DragCase{"bottom51", 1, 200, 251, true},
                                           DragCase{"grownRight50", 1.1, 360, 150, false},
                                           DragCase{"grownRight51", 1.1, 361, 150, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ButtonTest, LiftingOutsideWithinTheMarginTriggers) {
  auto b = makeButton();
  b->setScaleWhenDown(1);
  h.press(200, 150);
  // This is 30 beyond the right edge at 300, so the finger is off the button but within the margin
  // of 50.
  h.move(330, 150);
  h.release(330, 150);
  EXPECT_EQ(log, (Log{"select:down", "select:up", "triggered"}));
}

TEST_F(ButtonTest, PressedLookScalesAboutTheCentreOrSwapsTheTexture) {
  auto plain = makeButton();
  h.press(200, 150);
  // Scaling about the centre needs a shift of half the lost size: 200 * 0.1 / 2 = 10 across and
  // 100 * 0.1 / 2 = 5 down.
  EXPECT_DOUBLE_EQ(plain->contents()->scaleX(), 0.9);
  EXPECT_DOUBLE_EQ(plain->contents()->x(), 10);
  EXPECT_DOUBLE_EQ(plain->contents()->y(), 5);
  h.release(200, 150);
  EXPECT_DOUBLE_EQ(plain->contents()->scaleX(), 1);
  EXPECT_DOUBLE_EQ(plain->contents()->x(), 0);
  // The next button takes the same place, so this one leaves the stage to keep a single button
  // under the touch.
  plain->removeFromParent();

  PushCancelButton::DEFAULT_SCALE_WHEN_DOWN = 1.1;
  auto grown = makeButton();
  h.press(200, 150);
  EXPECT_DOUBLE_EQ(grown->contents()->scaleX(), 1.1);
  // Growing shifts the other way, 200 * -0.1 / 2 = -10. The comparison has a tolerance because 1.1
  // has no exact double.
  EXPECT_NEAR(grown->contents()->x(), -10, 1e-9);
  h.release(200, 150);
  grown->removeFromParent();

  auto downTex = Texture::fromColor(200, 100, 0xFF00FF00);
  auto swapped = makeButton(downTex);
  h.press(200, 150);
  // A separate down texture replaces the scaling: the contents stay at 1 although the default
  // scale is 1.1 at this point.
  EXPECT_DOUBLE_EQ(swapped->contents()->scaleX(), 1);
  EXPECT_EQ(swapped->background()->texture(), downTex);
  h.release(200, 150);
  EXPECT_EQ(swapped->background()->texture(), swapped->upState());
}

TEST_F(ButtonTest, DeactivatingOrDisablingWhileHeldReleasesSilently) {
  for (bool viaDeactivate : {true, false}) {
    log.clear();
    auto b = makeButton();
    h.press(200, 150);
    ASSERT_TRUE(b->isDown());
    if (viaDeactivate) b->deactivate();
    else b->setEnabled(false);
    EXPECT_FALSE(b->isDown());
    EXPECT_DOUBLE_EQ(b->contents()->scaleX(), 1);
    h.release(200, 150);
    // Neither way sends select:up, cancel or triggered, and the later release adds nothing. Code
    // that pairs select:down with select:up can't count on the second one here.
    EXPECT_EQ(log, (Log{"select:down"})) << viaDeactivate;
    b->removeFromParent();
  }
}

TEST_F(ButtonTest, NewButtonIsInactiveAndGreyUntilActivated) {
  // Built by hand because makeButton() activates its button, and this test needs the state before
  // that.
  auto b = make<ActivatableButton>(Texture::fromColor(200, 100, 0xFFFF0000));
  b->setPosition(100, 100);
  h.stage().addChild(b);
  int triggered = 0;
  b->setListener(makeListener([&](Event&) { ++triggered; }));
  EXPECT_FALSE(b->isActive());
  EXPECT_FALSE(b->enabled());
  EXPECT_EQ(b->filter(), ActivatableButton::disabledFilter());
  h.tap(200, 150);
  EXPECT_EQ(triggered, 0);

  // Reacting to touches and looking active are separate states. With false only the first changes,
  // so the tap counts while the grey filter stays.
  b->activate(false);  // touchable, still grey
  EXPECT_EQ(b->filter(), ActivatableButton::disabledFilter());
  EXPECT_FALSE(b->looksActivated());
  h.tap(200, 150);
  EXPECT_EQ(triggered, 1);

  // Already active: the look set on its own is left alone.
  b->activateLook();
  b->deactivateLook();
  b->activate();
  EXPECT_FALSE(b->looksActivated());
  EXPECT_EQ(b->filter(), ActivatableButton::disabledFilter());
}

TEST_F(ButtonTest, DisabledFilterIsLumaWithSeventyPercentOpacity) {
  const auto& m = ActivatableButton::disabledFilter()->matrix();
  // The matrix holds four rows of five, so an entry is at row * 5 + column, with the constant
  // offset in column 4. Red, green and blue get the same weights, which makes the result grey;
  // they add up to 1, so white stays white.
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_DOUBLE_EQ(m[row * 5 + 0], 0.299);
    EXPECT_DOUBLE_EQ(m[row * 5 + 1], 0.587);
    EXPECT_DOUBLE_EQ(m[row * 5 + 2], 0.114);
    EXPECT_DOUBLE_EQ(m[row * 5 + 3], 0);
    EXPECT_DOUBLE_EQ(m[row * 5 + 4], 0);
  }
  // Index 18 is 3 * 5 + 3, the share of the old alpha in the new one. The rest of that row adds
  // nothing, so opacity doesn't depend on colour.
  EXPECT_DOUBLE_EQ(m[18], 0.7);
  EXPECT_DOUBLE_EQ(m[15] + m[16] + m[17] + m[19], 0);
}

TEST_F(ButtonTest, ListenerIsReplacedNotAdded) {
  auto b = makeButton();
  int first = 0, second = 0;
  b->setListener(makeListener([&](Event&) { ++first; }));
  b->setListener(makeListener([&](Event&) { ++second; }));
  h.tap(200, 150);
  // Setting a listener drops the one before it, so the first never hears the tap. Setting null
  // leaves none, and the second count stays at 1.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  b->setListener(nullptr);
  h.tap(200, 150);
  EXPECT_EQ(second, 1);
}

TEST_F(ButtonTest, AvoidFilterSwapsTheInactiveLookAtOnceOnlyWhenShown) {
  auto grey = make<ActivatableButton>(Texture::fromColor(20, 20, 0xFFFF0000));
  // A new button is inactive and already shows the grey look, so the switch takes effect at once:
  // half opacity instead of the filter, and back again.
  grey->setAvoidFilter(true);
  EXPECT_EQ(grey->filter(), nullptr);
  EXPECT_DOUBLE_EQ(grey->alpha(), 0.5);
  grey->setAvoidFilter(false);
  EXPECT_EQ(grey->filter(), ActivatableButton::disabledFilter());
  EXPECT_DOUBLE_EQ(grey->alpha(), 1);

  auto active = make<ActivatableButton>(Texture::fromColor(20, 20, 0xFFFF0000));
  active->activate();
  // While the button is active the switch changes nothing visible. It only decides which look
  // deactivate() applies later.
  active->setAvoidFilter(true);
  EXPECT_EQ(active->filter(), nullptr);
  EXPECT_DOUBLE_EQ(active->alpha(), 1);
  active->deactivate();
  EXPECT_EQ(active->filter(), nullptr);
  EXPECT_DOUBLE_EQ(active->alpha(), 0.5);
}

TEST_F(ButtonTest, LabelAppearsWithTextAndLeavesWithEmptyText) {
  auto b = make<ActivatableButton>(Texture::fromColor(200, 100, 0xFFFF0000));
  EXPECT_EQ(b->fontName(), "Verdana");
  EXPECT_EQ(b->fontSize(), 12);
  EXPECT_EQ(b->textHAlign(), "center");
  EXPECT_EQ(b->text(), "");
  b->setText("OK");
  ASSERT_NE(b->label(), nullptr);
  // The label is a child of the contents, the same object that is scaled on a press, so text and
  // background shrink together.
  EXPECT_EQ(b->label()->parent(), b->contents().get());
  EXPECT_DOUBLE_EQ(b->label()->width(), 200);
  // Until bounds are set the label spans the button's width of 200. New bounds also reach a label
  // that already exists.
  b->setTextBounds(Rectangle{10, 20, 100, 50});
  EXPECT_DOUBLE_EQ(b->label()->x(), 10);
  EXPECT_DOUBLE_EQ(b->label()->width(), 100);
  b->setText("");
  EXPECT_EQ(b->text(), "");
  // Empty text only detaches the label. The object is kept, which is why it can still be asked for
  // its parent.
  EXPECT_EQ(b->label()->parent(), nullptr);
}

TEST_F(ButtonTest, CancelFromOutsideAbortsOnlyAPressInProgress) {
  auto b = makeButton();
  // With no press in progress there is nothing to abort, so no event is sent. During a press the
  // cancel ends it, and the release that follows can't trigger.
  b->cancel();
  EXPECT_TRUE(log.empty());
  h.press(200, 150);
  b->cancel();
  h.release(200, 150);
  EXPECT_EQ(log, (Log{"select:down", "select:up", "cancel"}));
}

TEST_F(ButtonTest, PointerIsAHandOnlyOverAnEnabledButtonThatWantsIt) {
  auto b = makeButton();
  h.hover(200, 150);
  EXPECT_EQ(Cursor::current(), CursorKind::Hand);
  h.hover(600, 600);
  EXPECT_EQ(Cursor::current(), CursorKind::Arrow);
  b->setUseHandCursor(false);
  h.hover(200, 150);
  EXPECT_EQ(Cursor::current(), CursorKind::Arrow);
  b->setUseHandCursor(true);
  // The hand is switched back on first, so the arrow can only come from the button being disabled.
  b->setEnabled(false);
  h.hover(210, 150);
  EXPECT_EQ(Cursor::current(), CursorKind::Arrow);
}

TEST_F(ButtonTest, NullUpTextureIsRefused) {
  // FAIL() is reached only if the constructor accepts null. An exception of another type isn't
  // caught here and fails the test as well.
  try {
    ActivatableButton b(nullptr);
    FAIL() << "made a button without a texture";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Texture cannot be null");
  }
}

TEST_F(ButtonTest, DisposeReleasesOneSharedTextureOnceAndIsHarmlessAfterwards) {
  // Taken before the texture exists, so that the count must come back to exactly this value once
  // the button is disposed of.
  std::size_t before = Texture::liveRootCount();
  auto shared = Texture::fromColor(20, 20, 0xFFFF0000);
  std::weak_ptr<Texture> weak = shared;
  auto b = make<ActivatableButton>(shared, "", shared);
  // The test gives up its own reference, so the weak pointer shows whether the button has let go
  // of the texture, which it holds as both up and down state.
  shared.reset();
  b->disposeTexture();
  b->dispose();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Texture::liveRootCount(), before);
  b->setEnabled(true);
  b->cancel();
}

}  // namespace
