/*
 * Drives values, events, the run loop and trace capture directly and compares results with exact
 * expectations. Callbacks write to local vectors or counters, so the order of calls is checked as
 * well as their number. Tests that depend on time install a manual clock before they create a
 * loop, move time on through step alone, and finish with setMonotonicClock(nullptr) so that the
 * manual clock does not carry over into later tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/core/Value.h"

using namespace platform;

TEST(Value, KeepsUndefinedNullAndAbsentApart) {
  Value o = Value::object();
  o["a"] = Value::null();
  o["b"] = Value();
  EXPECT_TRUE(o["a"].isNull());
  EXPECT_TRUE(o.has("b"));
  EXPECT_TRUE(o["b"].isUndefined());
  EXPECT_FALSE(o.has("c"));
  // The const overload cannot insert, so this reads a missing key without creating it. The
  // non-const one used above adds keys on assignment.
  EXPECT_TRUE(std::as_const(o)["c"].isUndefined());
}

TEST(Value, ObjectsKeepInsertionOrderAndCopyDeeply) {
  // Starts out undefined; the first write by key turns it into an object.
  Value o;
  // Counting down keeps insertion order apart from sorted order: sorted as text, the keys would
  // begin with "1" and end with "9".
  for (int i = 30; i > 0; --i) o[std::to_string(i)] = i;  // large enough to be indexed
  std::vector<std::string> keys = o.obj().keys();
  ASSERT_EQ(keys.size(), 30u);
  EXPECT_EQ(keys.front(), "30");
  EXPECT_EQ(keys.back(), "1");
  Value copy = o;
  copy["5"] = "changed";
  EXPECT_EQ(o["5"].asNumber(), 5);
  EXPECT_EQ(copy["5"].asString(), "changed");
  // Erasing the first key moves "29" from second place to first, so an index still holding old
  // positions would miss it.
  copy.obj().erase("30");
  EXPECT_EQ(copy["29"].asNumber(), 29);  // index rebuilt after the erase
}

TEST(Value, ConversionsFollowScriptRules) {
  struct Case { Value v; double num; std::string str; bool truthy; };
  std::vector<Case> cases = {
      {Value(), NAN, "undefined", false},  {Value::null(), 0, "null", false},
      {Value(true), 1, "true", true},      {Value(0.5), 0.5, "0.5", true},
      {Value(3.0), 3, "3", true},          {Value(""), 0, "", false},
      {Value(" 12 "), 12, " 12 ", true},   {Value("1e3"), 1000, "1e3", true},
      {Value("abc"), NAN, "abc", true},    {Value("0x1F"), 31, "0x1F", true},
  };
  for (const auto& c : cases) {
    // NaN never equals itself, so the undefined and "abc" cases need their own check.
    if (std::isnan(c.num))
      EXPECT_TRUE(std::isnan(c.v.toNumber())) << c.str;
    else
      EXPECT_EQ(c.v.toNumber(), c.num) << c.str;
    EXPECT_EQ(c.v.toString(), c.str);
    EXPECT_EQ(c.v.truthy(), c.truthy) << c.str;
  }
  struct Text { double d; const char* s; };
  // The exponent form starts at 1e21 and below 1e-6: 1e20 is written out as 21 digits and 1.5e-6
  // as 0.0000015, while 1e-7 keeps its exponent.
  for (const auto& t : std::vector<Text>{{1e21, "1e+21"}, {1e20, "100000000000000000000"}, {-0.1, "-0.1"},
                                         {1e-7, "1e-7"}, {1.5e-6, "0.0000015"}, {123.456, "123.456"},
                                         {0.85, "0.85"}, {-2.5e-8, "-2.5e-8"}, {1.7976931348623157e308, "1.7976931348623157e+308"}})
    EXPECT_EQ(numberToString(t.d), t.s);
}

TEST(Value, AssigningOneKeyFromAnotherSurvivesGrowth) {
  Value o;
  o["old"] = std::string(100, 'x');
  // Assignment evaluates its right side first, so "old" is looked up before the new key is
  // inserted. The value has to arrive whole even if that insert moves the storage.
  for (int i = 0; i < 40; ++i) o["k" + std::to_string(i)] = o["old"];  // each insert grows the map
  EXPECT_EQ(o["k39"].asString(), std::string(100, 'x'));
}

TEST(Value, IndexReadsOnANonConstArray) {
  Value a = Value::array({1, "x"});
  EXPECT_EQ(a[0].asNumber(), 1);
  EXPECT_EQ(a[1].asString(), "x");
  EXPECT_TRUE(a[5].isUndefined());
  EXPECT_EQ(a.size(), 2u);  // reading past the end does not grow it
  // Unlike operator[], at() grows the array: writing index 3 brings index 2 into being too, hence
  // size 4.
  a.at(3) = true;
  EXPECT_EQ(a.size(), 4u);
}

TEST(Value, FunctionsCompareByIdentity) {
  Value f = Value::function([](const std::vector<Value>& a) { return Value(a.size()); });
  // A copy still counts as the same function, while one made separately does not.
  Value g = f;
  EXPECT_EQ(f, g);
  EXPECT_NE(f, Value::function([](const std::vector<Value>&) { return Value(); }));
  EXPECT_EQ(f.call({1, 2}).asNumber(), 2);
}

namespace {
// The smallest dispatcher with a parent: bubbleParent tells a bubbling dispatch where to go next.
// The pointer does not own, so a parent must outlive the dispatches of its children.
class Node : public EventDispatcher {
public:
  Node* parent = nullptr;
  EventDispatcher* bubbleParent() const override { return parent; }
};
}  // namespace

TEST(Events, BubbleAndRemoveByIdentity) {
  auto root = std::make_shared<Node>();
  auto child = std::make_shared<Node>();
  child->parent = root.get();
  std::vector<std::string> seen;
  // The returned handle is kept because removal goes by identity; an equal-looking lambda would
  // not match.
  Listener l = root->addEventListener("tap", [&](Event& e) { seen.push_back("root:" + e.data().asString()); });
  child->addEventListener("tap", [&](Event&) { seen.push_back("child"); });
  child->dispatchEventWith("tap", true, "x");
  child->dispatchEventWith("tap", false, "y");
  root->removeEventListener("tap", makeListener([](Event&) {}));  // another function: no effect
  EXPECT_TRUE(root->hasEventListener("tap"));
  root->removeEventListener("tap", l);
  child->dispatchEventWith("tap", true, "z");
  // "x" bubbles and gives "child" and "root:x"; "y" does not bubble and "z" comes after the root
  // listener was removed, so each adds just "child".
  EXPECT_EQ(seen, (std::vector<std::string>{"child", "root:x", "child", "child"}));
}

TEST(Events, ListenerRemovedDuringDispatchIsNotCalled) {
  auto d = std::make_shared<Node>();
  int second = 0;
  Listener b = makeListener([&](Event&) { ++second; });
  // Registered first, so it runs first and takes b out while the same dispatch is still under way.
  d->addEventListener("e", [&](Event&) { d->removeEventListener("e", b); });
  d->addEventListener("e", b);
  d->dispatchEventWith("e");
  EXPECT_EQ(second, 0);
}

TEST(RunLoop, TimersFireInALaterStepInDueOrder) {
  auto clock = useManualClock();
  RunLoop loop;
  std::vector<int> order;
  loop.post(0, [&] { order.push_back(0); });
  LoopToken cancelled = loop.setTimeout(0.1, [&] { order.push_back(99); });
  // Posted before the 0.1 s timer on purpose: the result must follow due time, not the order of
  // posting.
  loop.post(0.2, [&] { order.push_back(2); });
  loop.post(0.1, [&] { order.push_back(1); });
  EXPECT_TRUE(order.empty());
  // Letting go of the token cancels the timer, so 99 must not show up although its time passes in
  // the second step.
  cancelled.reset();
  loop.step(0);
  EXPECT_EQ(order, (std::vector<int>{0}));
  // One long step covers both remaining timers, and they still run in due order within it.
  loop.step(0.25);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(loop.pendingTimers(), 0u);
  setMonotonicClock(nullptr);
}

TEST(RunLoop, PhasesRunInOrderAndErrorsAreReported) {
  RunLoop loop;
  std::vector<std::string> seen;
  int errors = 0;
  loop.setErrorHandler([&](std::exception_ptr) { ++errors; });
  // Registered in the order draw, input, network so that the phase, not registration, has to
  // decide the order. The tokens stay in variables because releasing one removes its callback, as
  // c shows below.
  auto a = loop.add(FramePhase::Draw, [&](double) { seen.push_back("draw"); });
  // The throw must reach the error handler without keeping the later phases from running.
  auto b = loop.add(FramePhase::Input, [&](double) { seen.push_back("input"); throw std::runtime_error("x"); });
  auto c = loop.add(FramePhase::Network, [&](double) { seen.push_back("net"); });
  loop.step(0.016);
  EXPECT_EQ(seen, (std::vector<std::string>{"input", "net", "draw"}));
  EXPECT_EQ(errors, 1);
  c.reset();
  seen.clear();
  loop.step(0.016);
  EXPECT_EQ(seen, (std::vector<std::string>{"input", "draw"}));
}

// What the real loop waits for between frames: the next timer, and each source's own time.
TEST(RunLoop, TheWaitPlanTakesTheSoonestOfTimersAndSources) {
  auto clock = useManualClock();
  RunLoop loop;
  EXPECT_TRUE(std::isinf(loop.planWait().seconds)) << "nothing due: wait for events";
  LoopToken far = loop.setTimeout(2.0, [] {});
  loop.post(0.5, [] {});
  LoopToken cancelled = loop.setTimeout(0.1, [] {});
  // If a cancelled timer still counted, the plan below would say 0.1 instead of 0.5.
  cancelled.reset();
  EXPECT_DOUBLE_EQ(loop.planWait().seconds, 0.5);
  double busyIn = 0.2;
  int errors = 0;
  loop.setErrorHandler([&](std::exception_ptr) { ++errors; });
  LoopToken source = loop.addWaitSource([&](WaitPlan& p) {
    // A source can only shorten the wait here: 0.2 wins over the 0.5 s timer.
    p.within(busyIn);
    p.watch(7);
    p.watch(-1);  // no descriptor: nothing to watch
  });
  WaitPlan plan = loop.planWait();
  EXPECT_DOUBLE_EQ(plan.seconds, 0.2);
  ASSERT_EQ(plan.descriptors.size(), 1u);
  EXPECT_EQ(plan.descriptors[0].fd, 7);
  busyIn = -1;  // overdue counts as now
  EXPECT_EQ(loop.planWait().seconds, 0);
  // A source that fails is taken as busy, and reported.
  LoopToken failing = loop.addWaitSource([](WaitPlan&) { throw std::runtime_error("x"); });
  // With this source at 5 s and the nearest timer at 0.5 s, a wait of 0 can come only from the
  // failing source.
  busyIn = 5;
  EXPECT_EQ(loop.planWait().seconds, 0);
  EXPECT_EQ(errors, 1);
  failing.reset();
  source.reset();
  loop.step(0.6);  // the 0.5 s timer fires
  // Both sources are gone, so the 2 s timer alone decides: 2.0 - 0.6 leaves 1.4.
  EXPECT_DOUBLE_EQ(loop.planWait().seconds, 1.4);
  setMonotonicClock(nullptr);
}

// How long the real loop sleeps after a step: a short timer wakes it at its time, inside the
// frame period, while a still screen with nothing due keeps its long waits.
TEST(RunLoop, ADueTimerEndsTheSleepBeforeTheFramePeriodDoes) {
  auto clock = useManualClock();
  constexpr double kUntilFrameEnd = 0.012, kLongest = 0.5;
  struct Case {
    const char* what;
    double timer;   // from now; < 0: none
    double source;  // a wait source's time; < 0: none
    double sleep;
  };
  // A source at 0 is held to the frame pace, giving 0.012, but a timer is not: 0.004 beside that
  // same busy source gives 0.004, and a timer at 0 gives no sleep. Waits beyond 0.5 are cut to
  // 0.5.
  const Case cases[] = {
      {"still screen, nothing due", -1, -1, kLongest},
      {"a source later on", -1, 0.2, 0.2},
      {"a busy source keeps the frame pace", -1, 0, kUntilFrameEnd},
      {"a cached file's 1 ms answer", 0.001, -1, 0.001},
      {"a timer inside a busy frame period", 0.004, 0, 0.004},
      {"a timer posted for now", 0, 0.3, 0},
      {"a timer past the frame period", 0.03, -1, 0.03},
      {"a timer beyond the longest idle wait", 2, -1, kLongest},
      {"a source sooner than the timer", 0.3, 0.1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunLoop loop;
    int fired = 0;
    LoopToken timer = c.timer >= 0 ? loop.setTimeout(c.timer, [&] { ++fired; }) : LoopToken();
    LoopToken source = loop.addWaitSource([&](WaitPlan& p) {
      if (c.source >= 0) p.within(c.source);
    });
    const double sleep = RunLoop::sleepSeconds(loop.planWait(), kUntilFrameEnd, kLongest);
    EXPECT_DOUBLE_EQ(sleep, c.sleep);
    if (c.timer < 0) continue;
    // After that sleep the timer is due: the step that follows fires it.
    loop.step(sleep);
    // The 1e-9 absorbs rounding when the timer is due just as the sleep ends. The 2 s timer is the
    // case that must not fire, as its sleep was cut to 0.5.
    EXPECT_EQ(fired, c.timer <= sleep + 1e-9 ? 1 : 0);
  }
  setMonotonicClock(nullptr);
}

TEST(Trace, CaptureCollectsLines) {
  ScopedTraceCapture cap;
  trace("[INFO] hello");
  EXPECT_TRUE(cap.contains("hello"));
  EXPECT_EQ(cap.lines().size(), 1u);
}
