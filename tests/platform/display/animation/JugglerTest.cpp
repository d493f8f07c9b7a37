/*
 * Steps a Juggler by hand with advanceTime and checks what its delayed calls, tweens and nested
 * jugglers have done, so no real clock takes part. A test queues timed work, advances in chosen
 * steps, then reads counters that the callbacks captured by reference, or the properties of the
 * target quads. A juggler can be added to another one, and time then reaches its work through the
 * outer juggler. The last test turns to the easing functions that tweens look up by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/display/DisplayError.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/objects/Quad.h"

using namespace platform;

TEST(Juggler, ZeroDelayCallMadeDuringAFrameFiresInTheNextFrame) {
  Juggler j;
  int frame = 0;
  std::vector<int> fired;
  // Made from inside frame 1's advance (a callback), directly and via a nested juggler.
  auto nested = std::make_shared<Juggler>();
  j.delayedCall([&] {
    // The delay is zero, yet the call must wait for the next pass. If the current pass picked up
    // work queued during it, a callback that queues itself again with no delay would never let the
    // frame end.
    j.delayedCall([&] { fired.push_back(frame); }, 0);
    nested->delayedCall([&] { fired.push_back(100 + frame); }, 0);
  }, 0);
  j.add(nested);  // advanced after the call above, in the same pass
  // The callbacks hold frame by reference, so they push the number of the frame they run in. In
  // frame 2 the nested juggler comes first, giving 102, because it was added to j before frame 1
  // queued the inner call, which gives 2.
  for (frame = 1; frame <= 3; ++frame) j.advanceTime(1.0 / 60);
  // The outer call ran in frame 1; both zero-delay calls it made ran in frame 2, once.
  EXPECT_EQ(fired, (std::vector<int>{102, 2}));
}

TEST(Juggler, EqualTweensCompleteInStartOrderInTheSameFrame) {
  Juggler j;
  auto a = make<Quad>(10, 10), b = make<Quad>(10, 10), c = make<Quad>(10, 10);
  std::vector<std::string> order;
  int frame = 0;
  std::vector<int> frames;
  for (auto [q, name] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}})
    j.tween(q, 0.5, Value{{"x", 100}, {"onComplete", Value::function([&, name = std::string(name)](const auto&) {
                                          // The name is copied into the callback as its own
                                          // string, since the loop variable is gone when the tween
                                          // completes. The frame counter stays a reference so that
                                          // its current value is logged.
                                          order.push_back(name);
                                          frames.push_back(frame);
                                          return Value();
                                        })}});
  // Thirty steps make up the 0.5 seconds. Forty leave room for rounding in the summed time.
  for (frame = 1; frame <= 40; ++frame) j.advanceTime(1.0 / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  // Stops the test here if a callback is missing, because the lines below index the vector.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(frames[1], frames[2]);
  EXPECT_DOUBLE_EQ(a->x(), 100);
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, NestedJugglerThatIsNotAdvancedHoldsItsWork) {
  Juggler global;
  auto scene = std::make_shared<Juggler>();
  auto q = make<Quad>(10, 10);
  int calls = 0;
  scene->tween(q, 1.0, Value{{"alpha", 0}});
  scene->delayedCall([&] { ++calls; }, 0.5);
  // Not added to the global juggler: time passes without it.
  for (int i = 0; i < 120; ++i) global.advanceTime(1.0 / 60);
  // The 120 steps come to two seconds, longer than both the delay and the tween, so a scene that
  // secretly received time would show it here.
  EXPECT_EQ(calls, 0);
  EXPECT_DOUBLE_EQ(q->alpha(), 1);
  EXPECT_EQ(scene->size(), 2u);
  // Added, it resumes exactly where it was.
  global.add(scene);
  // Half a second is the whole delay of the call and half of the tween, so the call fires and
  // alpha goes from 1 to 0.5.
  global.advanceTime(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(q->alpha(), 0.5, 1e-9);
  // The outer juggler lets go of the scene, but the test's shared pointer keeps it and its
  // half-finished tween alive for the second add.
  global.remove(scene.get());
  global.advanceTime(10);
  EXPECT_NEAR(q->alpha(), 0.5, 1e-9);
  global.add(scene);
  global.advanceTime(0.5);
  // The ten seconds spent outside are not caught up: 0.5 + 0.5 seconds just reaches the end of the
  // tween.
  EXPECT_DOUBLE_EQ(q->alpha(), 0);
  EXPECT_EQ(calls, 1);
}

// How long the loop may wait before a juggler has work: a delayed call's time left, nested ones
// included; nothing for a moving tween.
TEST(Juggler, SecondsUntilDueIsTheNextDelayedCallOrNowForATween) {
  Juggler j;
  // With nothing queued the answer is infinity, meaning there is no time at which the loop has to
  // wake for this juggler.
  EXPECT_TRUE(std::isinf(j.secondsUntilDue()));
  auto call = j.delayedCall([] {}, 1.5);
  auto nested = std::make_shared<Juggler>();
  nested->delayedCall([] {}, 0.75);
  j.add(nested);
  EXPECT_DOUBLE_EQ(j.secondsUntilDue(), 0.75);
  j.advanceTime(0.5);
  EXPECT_DOUBLE_EQ(j.secondsUntilDue(), 0.25);
  call->cancel();
  j.advanceTime(0.25);  // the nested call fires
  EXPECT_TRUE(std::isinf(j.secondsUntilDue())) << "a cancelled call waits for nothing";
  j.tween(make<Quad>(10, 10), 1.0, Value{{"x", 10}, {"delay", 3}});
  // A tween counts as due at once, even while its own delay of 3 seconds is still running.
  EXPECT_EQ(j.secondsUntilDue(), 0);
}

TEST(Juggler, TweenOptionsDelayRepeatReverseAndCallbacks) {
  Juggler j;
  auto q = make<Quad>(10, 10);
  q->setX(0);
  int starts = 0, repeats = 0, completes = 0, updates = 0;
  auto t = std::make_shared<Tween>(q, 1.0);
  t->animate("x", 10);
  t->setDelay(0.5);
  // The count includes the first run: two cycles give one repeat callback and then completion.
  t->setRepeatCount(2);
  t->setReverse(true);
  t->setOnStart([&] { ++starts; });
  t->setOnUpdate([&] { ++updates; });
  t->setOnRepeat([&] { ++repeats; });
  t->setOnComplete([&] { ++completes; });
  j.add(t);
  j.advanceTime(0.4);
  EXPECT_EQ(starts, 0);  // still in the delay
  EXPECT_DOUBLE_EQ(q->x(), 0);
  // One second has passed in total. Taking off the 0.5 delay leaves half a cycle, so x is halfway
  // from 0 to 10.
  j.advanceTime(0.6);  // 0.5 into the first cycle
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(q->x(), 5, 1e-9);
  // One step crosses the cycle boundary and the time left over is carried on: 1.25 seconds of
  // animation put x at 10 - 2.5 = 7.5 on the way back.
  j.advanceTime(0.75);  // end of cycle 1, then 0.25 into the reversed cycle
  EXPECT_EQ(repeats, 1);
  EXPECT_NEAR(q->x(), 7.5, 1e-9);
  // The reversed cycle had 0.75 seconds left, so this step runs past the end and x settles on its
  // starting value.
  j.advanceTime(1);
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(q->x(), 0, 1e-9);
  EXPECT_TRUE(t->isComplete());
  EXPECT_EQ(j.size(), 0u);
  EXPECT_GT(updates, 0);
}

TEST(Juggler, RemovalByTargetIdAndHandle) {
  Juggler j;
  auto a = make<Quad>(1, 1), b = make<Quad>(1, 1);
  j.tween(a, 1, Value{{"x", 10}});
  auto tb = j.tween(b, 1, Value{{"x", 10}});
  int fired = 0;
  auto call = j.delayedCall([&] { ++fired; }, 0.1);
  auto call2 = j.delayedCall([&] { ++fired; }, 0.1);
  EXPECT_TRUE(j.containsTweens(a.get()));
  j.removeTweens(a.get());
  EXPECT_FALSE(j.containsTweens(a.get()));
  EXPECT_TRUE(j.removeByID(call2->id()));
  // The first removal took the id out, so the same id now finds nothing.
  EXPECT_FALSE(j.removeByID(call2->id()));
  call->cancel();
  j.advanceTime(0.5);
  EXPECT_EQ(fired, 0);
  EXPECT_DOUBLE_EQ(a->x(), 0);
  EXPECT_NEAR(b->x(), 5, 1e-9);
  EXPECT_TRUE(j.removeByID(tb->id()));
  j.advanceTime(1);
  // Removing a tween leaves its target where it was, neither finished nor put back.
  EXPECT_NEAR(b->x(), 5, 1e-9);
  j.tween(a, 1, Value{{"x", 10}});
  j.purge();
  j.advanceTime(1);
  EXPECT_DOUBLE_EQ(a->x(), 0);
}

TEST(Juggler, RepeatCallFiresOncePerIntervalUntilItsCount) {
  Juggler j;
  int n = 0;
  j.repeatCall([&] { ++n; }, 0.25, 3);
  // Eight intervals pass for a count of three, so the last five show that the call has stopped.
  // 0.25 is exact in binary, so no firing slips by a step.
  for (int i = 0; i < 8; ++i) j.advanceTime(0.25);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, TweenOfAReleasedTargetEndsQuietly) {
  Juggler j;
  auto q = make<Quad>(1, 1);
  bool completed = false;
  j.tween(q, 1, Value{{"x", 10}, {"onComplete", Value::function([&](const auto&) {
                                    completed = true;
                                    return Value();
                                  })}});
  j.advanceTime(0.5);
  // Lets go of the quad halfway. The next step would carry the tween past its end, yet onComplete
  // must not run and the tween must still leave the juggler.
  q.reset();
  j.advanceTime(1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, ExceptionInACallbackGoesToTheErrorHandlerAndOthersRun) {
  Juggler j;
  std::vector<std::string> errors;
  // The handler belongs to the shared main loop and holds a reference to a local vector, so it has
  // to be cleared before the test returns.
  RunLoop::main().setErrorHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      errors.push_back(ex.what());
    }
  });
  int after = 0;
  // The throwing call is queued first, so the second one runs only if the pass goes on after the
  // exception.
  j.delayedCall([] { throw std::runtime_error("boom"); }, 0);
  j.delayedCall([&] { ++after; }, 0);
  j.advanceTime(0.1);
  RunLoop::main().setErrorHandler(nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
  EXPECT_EQ(after, 1);
}

TEST(Transitions, EveryNamedEasingRunsFromZeroToOne) {
  const char* names[] = {"linear", "easeIn", "easeOut", "easeInOut", "easeOutIn", "easeInBack", "easeOutBack",
                         "easeInOutBack", "easeOutInBack", "easeInElastic", "easeOutElastic", "easeInOutElastic",
                         "easeOutInElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeOutInBounce"};
  for (const char* n : names) {
    const TransitionFunc* f = Transitions::get(n);
    ASSERT_NE(f, nullptr) << n;
    EXPECT_NEAR((*f)(0), 0, 1e-9) << n;
    EXPECT_NEAR((*f)(1), 1, 1e-9) << n;
    // Symmetric combinations pass through the middle.
    if (std::string(n).find("InOut") != std::string::npos || std::string(n).find("OutIn") != std::string::npos) {
      EXPECT_NEAR((*f)(0.5), 0.5, 1e-9) << n;
    }
  }
  // These two values pin the cubic curve: 0.5 cubed is 0.125, and easeOut is its mirror image, 1 -
  // 0.125 = 0.875.
  EXPECT_NEAR((*Transitions::get("easeIn"))(0.5), 0.125, 1e-12);
  EXPECT_NEAR((*Transitions::get("easeOut"))(0.5), 0.875, 1e-12);
  EXPECT_LT((*Transitions::get("easeInBack"))(0.2), 0);  // pulls back first
  EXPECT_GT((*Transitions::get("easeOutBack"))(0.8), 1);  // overshoots
  EXPECT_EQ(Transitions::get("bogus"), nullptr);
  auto q = make<Quad>(1, 1);
  Juggler j;
  // The lookup itself answers an unknown name with null, while starting a tween with that name
  // throws.
  EXPECT_THROW(j.tween(q, 1, Value{{"x", 1}, {"transition", "bogus"}}), DisplayError);
}
