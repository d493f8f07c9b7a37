/*
 * Checks the life of modal layers: fade-in, dismissal, veto hooks, touch handling and how several
 * open layers share the darkening of the view. Layers start and end over several frames, so tests
 * step the headless engine and then compare a log written by the layers' hooks. The open-layer
 * count and the queue of waiting callbacks are static state, which the fixture's teardown resets.
 * A busy indicator that can bring its own dim layer is tested against the same count.
 */
#include <algorithm>

#include "SceneFixture.h"
#include "WyPlatform/ApplicationView.h"
#include "platform/display/objects/Quad.h"

using namespace scenetest;
using lexoria::ModalLayer;
using platform::Value;

namespace {

// A layer whose hooks write to a shared log.
std::shared_ptr<ModalLayer> layer(std::vector<std::string>& log, const std::string& name, Value options = Value()) {
  // The hooks keep a reference to the log, so the log must outlive the layer. They do not capture
  // the layer itself, which would make it own itself and never be freed.
  auto l = std::make_shared<ModalLayer>(options);
  l->setOnStarted([&log, name] { log.push_back(name + ":started"); });
  l->setOnDismissed([&log, name] { log.push_back(name + ":dismissed"); });
  return l;
}

// The background is the first child of a layer's contents.
double backgroundAlpha(const ModalLayer& l) { return l.contents()->getChildAt(0)->alpha(); }

}  // namespace

class ModalLayerTest : public SceneFixture {
protected:
  // One test widens the drawn area, so the plain 2208x1242 view is set again after each test,
  // before the base class shuts the engine down.
  void TearDown() override {
    lexoria::ApplicationView::create(2208, 1242, 0, 0, 2208, 1242, 0, 0, 1);
    SceneFixture::TearDown();
  }
  bool gone(const ModalLayer& l) {
    return pumpUntil([&] { return l.isDismissed(); }, 200);
  }
};

TEST_F(ModalLayerTest, WaitingCallbacksRunAfterTheLastLayerIsGoneInQueueOrder) {
  std::vector<std::string> log;
  // No layer is open, so the callback runs inside this call.
  ModalLayer::waitModalLayerDismissed([&] { log.push_back("at once"); });
  EXPECT_EQ(log, std::vector<std::string>{"at once"});
  log.clear();

  auto first = layer(log, "first");
  first->start();
  std::shared_ptr<ModalLayer> second;
  // This callback opens a new layer, so wait2, queued behind it, has to stay back until that layer
  // has gone as well.
  ModalLayer::waitModalLayerDismissed([&] {
    log.push_back("wait1");
    second = layer(log, "second");
    second->start();
  });
  ModalLayer::waitModalLayerDismissed([&] { log.push_back("wait2"); });
  // The started hook reports the end of the fade-in, not the call to start().
  ASSERT_TRUE(pumpUntil([&] { return log.size() == 1; }));
  first->dismiss();
  first->dismiss();  // ignored while under way
  ASSERT_TRUE(gone(*first));
  EXPECT_EQ(log, (std::vector<std::string>{"first:started", "first:dismissed", "wait1"}));
  EXPECT_EQ(ModalLayer::modalCount(), 1);
  second->dismiss();  // during its fade-in
  ASSERT_TRUE(gone(*second));
  // "second:started" is missing because the layer was dismissed before its fade-in ended.
  EXPECT_EQ(log, (std::vector<std::string>{"first:started", "first:dismissed", "wait1", "second:dismissed", "wait2"}));
  EXPECT_EQ(ModalLayer::modalCount(), 0);
  EXPECT_TRUE(first->contents()->isDisposed());
}

TEST_F(ModalLayerTest, VetoesCountOnlyWhenTheHookReturnsFalse) {
  struct Case {
    const char* name;
    Value startAnswer, dismissAnswer;
    bool started, dismissed;
  };
  // Only a boolean false is a veto. No answer, 0 and null all let the layer go on.
  const Case cases[] = {
      {"no answer", Value(), Value(), true, true},
      {"start vetoed", Value(false), Value(), false, true},  // dismissed without having started
      {"dismiss vetoed", Value(), Value(false), true, false},
      {"other values let it go on", Value(0), Value(Value::null()), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto l = layer(log, "l");
    l->setOnStart([&] { return c.startAnswer; });
    l->setOnDismiss([&] { return c.dismissAnswer; });
    // The stage may already have children, so the layer is counted relative to this number.
    int children = headless->stage().numChildren();
    l->start();
    frames(30);
    EXPECT_EQ(ModalLayer::modalCount(), c.started ? 1 : 0);
    EXPECT_EQ(headless->stage().numChildren(), children + (c.started ? 1 : 0));
    l->dismiss();
    frames(30);
    EXPECT_EQ(l->isDismissed(), c.dismissed);
    EXPECT_EQ(ModalLayer::modalCount(), c.started && !c.dismissed ? 1 : 0);
    // Takes the veto away so that the layer can close before the next case. The reset that follows
    // clears the static state.
    l->setOnDismiss({});
    l->dismiss();
    frames(30);
    ModalLayer::forTest_reset();
  }
}

TEST_F(ModalLayerTest, ALayerOverALayerHardlyDarkensAndANeverStartedOneIsNotUncounted) {
  std::vector<std::string> log;
  auto first = layer(log, "first");
  auto second = layer(log, "second", Value::object({{"color", 0xFF0000}, {"alpha", 0.9}}));
  first->start();
  second->start();
  frames(30);
  EXPECT_DOUBLE_EQ(backgroundAlpha(*first), 0.5);
  // While another layer already darkens the view, the configured 0.9 is replaced by 0.01; the
  // first layer keeps its 0.5.
  EXPECT_DOUBLE_EQ(backgroundAlpha(*second), 0.01);
  EXPECT_EQ(ModalLayer::modalCount(), 2);

  auto never = layer(log, "never");
  never->dismiss();
  ASSERT_TRUE(gone(*never));
  EXPECT_EQ(log.back(), "never:dismissed");
  EXPECT_EQ(ModalLayer::modalCount(), 2);  // it was never counted
}

TEST_F(ModalLayerTest, BackgroundSwallowsTouchesAndDismissesOnALiftedTouchOnlyAfterTheFadeIn) {
  // Covers the whole view, so a touch that the layer let through would be counted here.
  auto below = platform::make<platform::Quad>(2208, 1242, 0xFFFFFF);
  headless->stage().addChild(below);
  int belowTouches = 0;
  below->addEventListener(platform::TouchEvent::TOUCH, [&](platform::Event&) { ++belowTouches; });
  std::vector<std::string> log;
  auto l = layer(log, "l", Value::object({{"dismissOnTouch", true}}));
  int touches = 0;
  l->setOnTouch([&](platform::TouchEvent&) {
    ++touches;
    // An empty answer does not stop the touch from dismissing the layer.
    return Value();
  });
  l->start();
  headless->tap(500, 500);  // during the fade-in
  EXPECT_EQ(touches, 0);
  // The first log entry is "l:started", which marks the end of the fade-in.
  ASSERT_TRUE(pumpUntil([&] { return !log.empty(); }));
  headless->tap(500, 500);
  EXPECT_GT(touches, 0);
  EXPECT_TRUE(l->isDismissing());
  EXPECT_EQ(belowTouches, 0);
  ASSERT_TRUE(gone(*l));
  // The same tap now reaches the quad, which proves that the earlier zero was the layer's doing.
  headless->tap(500, 500);
  EXPECT_GT(belowTouches, 0);
}

TEST_F(ModalLayerTest, CancelRemovesEveryEntryOfThatFunction) {
  std::vector<std::string> log;
  auto l = layer(log, "l");
  l->start();
  // Two std::function objects cannot be compared, so the shared pointer serves as the identity by
  // which entries are cancelled.
  auto a = std::make_shared<std::function<void()>>([&] { log.push_back("a"); });
  auto b = std::make_shared<std::function<void()>>([&] { log.push_back("b"); });
  // The queue is a, b, a, b. Cancelling a removes both of its entries and leaves b twice, in
  // order.
  for (const auto& f : {a, b, a, b}) ModalLayer::waitModalLayerDismissed(f);
  ModalLayer::cancelWaitModalLayerDismissed(a);
  l->dismiss();
  ASSERT_TRUE(gone(*l));
  EXPECT_EQ(log, (std::vector<std::string>{"l:dismissed", "b", "b"}));
}

TEST_F(ModalLayerTest, BusyIndicatorDoesNotNestAndSitsAboveDialogsAtTheViewCentre) {
  // The drawn area reaches further left than the logical view.
  lexoria::ApplicationView::create(2208, 1242, 0, 0, 2408, 1242, 0, -200, 1);
  using lexoria::LoadingIndicator;
  std::vector<std::string> log;
  auto dialog = layer(log, "dialog");
  dialog->start();
  // The background covers the drawn area, which starts at -200 and is 2408 wide, not just the
  // logical view.
  EXPECT_EQ(dialog->contents()->getChildAt(0)->x(), -200);
  EXPECT_EQ(dialog->contents()->getChildAt(0)->width(), 2408);

  LoadingIndicator::show(false);
  LoadingIndicator::show(true);  // already showing: no dim layer either
  EXPECT_EQ(ModalLayer::modalCount(), 1);
  auto indicator = LoadingIndicator::instance();
  // Half of the logical 2208x1242. The middle of the drawn area would be -200 + 1204 = 1004.
  EXPECT_EQ(indicator->x(), 1104);
  EXPECT_EQ(indicator->y(), 621);
  // The last child is drawn on top, so the indicator lies above the dialog.
  EXPECT_EQ(headless->stage().getChildIndex(indicator.get()), headless->stage().numChildren() - 1);
  LoadingIndicator::hide();
  EXPECT_FALSE(LoadingIndicator::isShowing());
  EXPECT_FALSE(indicator->parent());
  frames(30);
  EXPECT_EQ(ModalLayer::modalCount(), 1);  // the dialog's only

  LoadingIndicator::show(true);
  // One for the dialog and one for the indicator's dim layer.
  EXPECT_EQ(ModalLayer::modalCount(), 2);
  EXPECT_EQ(LoadingIndicator::instance(), indicator);  // reused
  LoadingIndicator::hide();
  // The dim layer needs some frames to fade out before it leaves the count.
  frames(30);
  EXPECT_EQ(ModalLayer::modalCount(), 1);
}

TEST_F(ModalLayerTest, TheDarknessPassesToTheOldestLayerStillOpenWhenTheDarkOneGoes) {
  std::vector<std::string> log;
  auto first = layer(log, "first");
  auto second = layer(log, "second", Value::object({{"alpha", 0.7}}));
  auto third = layer(log, "third");
  first->start();
  second->start();
  // Few enough frames that the second layer is still fading in when the first one is dismissed.
  frames(3);
  first->dismiss();  // during the second's fade-in: it still opens
  ASSERT_TRUE(gone(*first));
  // The two entries are "first:dismissed" and "second:started"; the first layer was closed before
  // it could report its own start.
  ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
  EXPECT_EQ(std::count(log.begin(), log.end(), "second:started"), 1);
  // The second layer takes over with its own alpha of 0.7, not the faint 0.01 of a layer above
  // another.
  EXPECT_DOUBLE_EQ(backgroundAlpha(*second), 0.7);
  EXPECT_EQ(ModalLayer::modalCount(), 1);

  // One started while the dark layer fades out darkens the view itself.
  second->dismiss();
  third->start();
  ASSERT_TRUE(gone(*second));
  frames(30);
  // The layer that was fading out no longer counts as the dark one, so the third gets the full
  // default of 0.5.
  EXPECT_DOUBLE_EQ(backgroundAlpha(*third), 0.5);
}
