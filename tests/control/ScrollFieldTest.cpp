// Dragging, cushion, knobs, wheel, cancel targets and auto-hide of the scroll field.
#include <gtest/gtest.h>

#include <cmath>

#include "WyPlatform/button/ActivatableButton.h"
#include "control/ChildScrollField.h"
#include "control/FakeAssets.h"
#include "control/ScrollField.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Stage position of the field's top left corner. A press at (300, 300) is therefore at (200, 200)
// inside the field.
constexpr double kLeft = 100, kTop = 100;

class ScrollFieldTest : public ::testing::Test {
protected:
  // Takes the frame size and then the content size; content larger than the frame is what gives a
  // scroll range and a knob.
  std::shared_ptr<ScrollField> field(double w, double h, double cw, double ch, bool autoHide = false) {
    auto f = ScrollField::create(w, h, cw, ch, 0xffffff, 0, nullptr, autoHide);
    f->setPosition(kLeft, kTop);
    h_.stage().addChild(f);
    return f;
  }
  // The content follows touches over several frames, so positions are read after a pause that lets
  // the movement finish.
  void settle(int frames = 30) { h_.stepFrames(frames); }

  testsupport::HeadlessEngine h_;
  testsupport::ScopedFakeAssets assets_;
};

// Stands in for a button and counts how often a starting scroll cancels it.
struct Cancels : ICancelable {
  int count = 0;
  void cancel() override { ++count; }
};

TEST_F(ScrollFieldTest, ContentNoLargerThanTheFrameHasNoKnobAndDoesNotMove) {
  // The width equals the frame's and the height is smaller, so neither direction has a range.
  auto f = field(600, 600, 600, 400);
  EXPECT_FALSE(f->verticalKnob());
  EXPECT_FALSE(f->verticalTrack());
  EXPECT_FALSE(f->horizontalKnob());
  h_.press(300, 300);
  h_.move(300, 400);
  h_.move(250, 500);
  h_.release(250, 500);
  h_.wheel(300, 300, -2);
  settle();
  EXPECT_DOUBLE_EQ(f->content()->x(), 0);
  EXPECT_DOUBLE_EQ(f->content()->y(), 0);
}

TEST_F(ScrollFieldTest, WanderingUnderTheThresholdCancelsNothingAndAddsOnlyTheRelease) {
  auto f = field(600, 600, 600, 1800);
  auto target = std::make_shared<Cancels>();
  f->addCancelTargetOnScroll(target);
  // Starting away from the top lets the content move either way without the cushion affecting the
  // numbers.
  f->setScrollY(100);
  h_.press(300, 300);
  for (double y : {305.0, 298.0, 303.0, 299.0, 306.0}) h_.move(300, y);  // net +6
  EXPECT_FALSE(f->scrollStarted());
  EXPECT_DOUBLE_EQ(f->content()->y(), -100);  // summed movement is not applied
  // From 306 to 309 is 3 px, which takes the content from -100 to -97.
  h_.release(300, 309);                       // the release's own 3 px are
  settle();
  EXPECT_EQ(target->count, 0);
  EXPECT_NEAR(f->content()->y(), -97, 1e-9);
}

TEST_F(ScrollFieldTest, DraggingPastTheTopIsCushionedAndEasesBack) {
  auto f = field(600, 600, 600, 1800);
  h_.press(300, 300);
  h_.move(300, 310);  // starts the drag; these 10 px are not applied
  EXPECT_TRUE(f->scrollStarted());
  h_.move(300, 510);  // 200 px past the top
  settle(5);
  // The cushion turns 200 px of overshoot into 50 - 50 * exp(-4), or 50 - 0.92 = 49.08. However
  // far the finger goes, the shown overshoot stays under 50.
  EXPECT_NEAR(f->content()->y(), 50 - 50 * std::exp(-4.0), 1e-6);  // about 49
  h_.release(300, 510);
  // The ease back takes 0.2 s, so 0.1 s is in the middle of it and the further 0.15 s is past its
  // end.
  h_.step(0.1);
  EXPECT_GT(f->content()->y(), 0);  // still easing
  h_.step(0.15);
  EXPECT_NEAR(f->content()->y(), 0, 1e-9);
  EXPECT_FALSE(f->scrollStarted());
}

TEST_F(ScrollFieldTest, ATouchDuringTheEaseStopsTheContentWhereItIs) {
  auto f = field(600, 600, 600, 1800);
  h_.press(300, 300);
  h_.move(300, 310);
  h_.move(300, 510);
  settle(5);
  h_.release(300, 510);  // eases from about 49 back to 0 over 0.2 s
  h_.step(0.1);
  double midway = f->content()->y();
  // If the content were already near 0, the check that it stands still would prove nothing.
  ASSERT_GT(midway, 5);
  h_.press(300, 300);
  settle(20);
  // Twenty frames are longer than the rest of the ease, so an unchanged position means the touch
  // stopped it. The release below lets the content go back to the edge.
  EXPECT_NEAR(f->content()->y(), midway, 1e-9);
  h_.release(300, 300);
  settle();
  EXPECT_NEAR(f->content()->y(), 0, 1e-9);
}

TEST_F(ScrollFieldTest, KnobLengthAndTravelFollowTheFrameAndContent) {
  auto f = field(600, 600, 600, 1800);
  ASSERT_TRUE(f->verticalKnob());
  // The knob is to its track as the frame is to the content: 600 * 600 / 1800 = 200.
  EXPECT_DOUBLE_EQ(f->verticalKnob()->length(), 200);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->y(), 0);
  EXPECT_DOUBLE_EQ(f->verticalTrack()->length(), 600);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->x(), 600 + 56);
  // 1200 is the end of the range, 1800 - 600. The knob is then at the end of its own travel, 600 -
  // 200 = 400.
  f->setScrollY(1200);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->y(), 400);

  f->setContentsHeight(60000);
  auto& knob = *f->verticalKnob();
  // In proportion the knob would be 600 * 600 / 60000 = 6 px long. The minimum is 33, or more if
  // two end caps and one pixel between them need it.
  EXPECT_DOUBLE_EQ(knob.length(), std::max(33.0, 2 * knob.capLength() + 1));

  // A negative margin puts the bar inside the frame, here at x 558.
  f->setKnobMargin(-42);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->x(), 600 - 42);
}

TEST_F(ScrollFieldTest, DraggingTheKnobScrollsTheContentEvenWhenLocked) {
  auto f = field(600, 600, 600, 1800);
  // The lock stops the wheel and drags on the content, but the knob still works.
  f->scrollLock();
  // The knob stands at x 656..689 of the field.
  h_.press(kLeft + 670, kTop + 50);
  // 100 px is a quarter of the knob's 400 px travel, so the content moves a quarter of its 1200 px
  // range.
  h_.move(kLeft + 670, kTop + 150);  // knob 100 down: content 300 up
  settle();
  EXPECT_NEAR(f->content()->y(), -300, 1e-9);
  h_.release(kLeft + 670, kTop + 150);
}

TEST_F(ScrollFieldTest, OneWheelNotchOfDeltaThreeScrolls36Pixels) {
  auto f = field(600, 600, 600, 1800);
  auto target = std::make_shared<Cancels>();
  f->addCancelTargetOnScroll(target);
  h_.wheel(300, 300, -1);
  settle();
  EXPECT_NEAR(f->content()->y(), -36, 1e-9);
  // A wheel turn counts as a scroll, so it cancels the registered targets as a drag does.
  EXPECT_EQ(target->count, 1);
  h_.wheel(1500, 1000, -1);  // outside the field
  settle();
  EXPECT_NEAR(f->content()->y(), -36, 1e-9);
  f->scrollLock();
  h_.wheel(300, 300, -1);
  settle();
  EXPECT_NEAR(f->content()->y(), -36, 1e-9);
}

TEST_F(ScrollFieldTest, APressCancelledByAScrollDoesNotTrigger) {
  auto f = field(600, 600, 600, 1800);
  auto button = make<ActivatableButton>(Texture::fromColor(400, 300, 0xFF3366CC));
  int triggered = 0;
  button->setListener(makeListener([&](Event&) { ++triggered; }));
  button->activate();
  f->content()->addChild(button);
  f->addCancelTargetOnScroll(button);

  // A plain tap must trigger first; otherwise the unchanged count after the drag would show
  // nothing.
  h_.tap(kLeft + 200, kTop + 150);
  EXPECT_EQ(triggered, 1);

  h_.press(kLeft + 200, kTop + 150);
  h_.move(kLeft + 200, kTop + 140);  // starts the scroll inside the button
  h_.move(kLeft + 200, kTop + 120);
  // The finger is still inside the 300 px high button here, so it is the scroll's cancel that
  // keeps it from triggering, not a release outside.
  h_.release(kLeft + 200, kTop + 120);
  EXPECT_EQ(triggered, 1);

  f->removeCancelTargetOnScroll(button.get());
  EXPECT_EQ(f->cancelTargetCount(), 0u);
}

TEST_F(ScrollFieldTest, AutoHideKnobsShowFor20FramesThenFadeOver20) {
  auto f = field(600, 600, 600, 1800, true);
  // Sixty frames outlast the 20 shown and 20 fading, so any showing at creation is over.
  settle(60);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->alpha(), 0);
  h_.press(300, 300);  // one frame
  h_.release(300, 300);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->alpha(), 1);
  // About 19 frames since the press, just before the fade begins. The next waits reach about 29,
  // in the middle of the fade, and about 49, after its end.
  h_.stepFrames(17);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->alpha(), 1);
  h_.stepFrames(10);
  EXPECT_GT(f->verticalKnob()->alpha(), 0);
  EXPECT_LT(f->verticalKnob()->alpha(), 1);
  h_.stepFrames(20);
  EXPECT_DOUBLE_EQ(f->verticalKnob()->alpha(), 0);

  // Only horizontal scrolling: the bars never show.
  auto wide = field(600, 600, 1800, 600, true);
  // The wide field lies on top of the first one at the same place, so it takes this drag.
  h_.press(300, 300);
  h_.move(400, 300);
  h_.step();
  EXPECT_DOUBLE_EQ(wide->horizontalKnob()->alpha(), 0);
  h_.release(400, 300);
}

TEST_F(ScrollFieldTest, RoundedCornersGoAboveThePresentChildren) {
  // The corner picture has to be registered before setRoundRect asks for it.
  assets_->add(ScrollField::ROUNDED_CORNER_TEXTURE, 16, 16, 0xFFFFFFFF);
  auto f = field(600, 600, 600, 1800);
  f->content()->addChild(make<Quad>(10, 10));
  // Removing corners that were never set is allowed and leaves no foreground.
  f->unsetRoundRect();
  EXPECT_FALSE(f->foreground());
  f->setRoundRect(0x123456);
  ASSERT_TRUE(f->foreground());
  EXPECT_EQ(f->content()->getChildIndex(f->foreground().get()), f->content()->numChildren() - 1);
  // Child 3 is the bottom right corner. It stands at the content's size, 600 x 1800, not at the
  // frame's, so it scrolls along with the content.
  auto corner = std::static_pointer_cast<Image>(f->foreground()->getChildAt(3));
  EXPECT_EQ(corner->color(), 0x123456u);
  EXPECT_DOUBLE_EQ(corner->x(), 600);
  EXPECT_DOUBLE_EQ(corner->y(), 1800);
}

TEST_F(ScrollFieldTest, ChildFieldReportsMovesAndReleases) {
  // The same factory builds the derived field. It is left at the stage origin, so the touches
  // below fall inside it.
  auto f = ScrollField::create<ChildScrollField>(1880, 600, 1880, 1000);
  h_.stage().addChild(f);
  EXPECT_DOUBLE_EQ(f->contentsHeight(), 1000);
  EXPECT_DOUBLE_EQ(f->scrollRangeY(), 400);
  int moves = 0, ends = 0;
  f->setCallBacks([&] { ++moves; }, [&] { ++ends; });
  h_.press(300, 300);
  h_.move(300, 200);
  h_.release(300, 200);
  // One drag gives two move reports and a single end report.
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(ends, 1);
  f->scrollLock();
  // A locked field reports no moves, so the count stays at two.
  h_.tap(300, 300);
  EXPECT_EQ(moves, 2);
  f->setKnobVisible(false);
  EXPECT_FALSE(f->verticalKnob()->visible());
}

}  // namespace
