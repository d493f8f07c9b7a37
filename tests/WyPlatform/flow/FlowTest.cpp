/*
 * Exercises the flow helpers that decide when a callback may run: a lock with a queue, a condition
 * over several names, a manager that pauses a group, and a step sequence. Callbacks append to a
 * log or raise a counter, so both their order and their number are checked. Most of it runs
 * synchronously, with the callback called inside unlock(), resume() or next(); only the wait
 * inside a sequence needs the run loop to be stepped. Pausing recurs throughout: work that falls
 * due meanwhile is held and delivered by resume().
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "WyPlatform/flow/MultiCondition.h"
#include "WyPlatform/flow/Mutex.h"
#include "WyPlatform/flow/PauseManager.h"
#include "WyPlatform/flow/SequencialExecute.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"

using namespace lexoria;
using platform::Value;

TEST(Mutex, UnlockHandsTheLockToWaitersInOrder) {
  Mutex m;
  std::vector<std::string> log;
  // The flag is true when the lock was free and the callback ran inside waitLock(), false when an
  // unlock() handed the lock over later.
  m.waitLock([&](bool now) { log.push_back(now ? "a:now" : "a:handed"); });
  m.waitLock([&](bool now) { log.push_back(now ? "b:now" : "b:handed"); });
  m.waitLock([&](bool now) { log.push_back(now ? "c:now" : "c:handed"); });
  EXPECT_FALSE(m.tryLock());
  EXPECT_EQ(m.waiting(), 2u);  // tryLock queued nothing
  m.unlock();
  EXPECT_EQ(log.back(), "b:handed");
  // The lock passes straight to the next waiter without becoming free in between, so nobody can
  // slip in ahead of the queue.
  EXPECT_TRUE(m.isLocked());
  m.unlock();
  EXPECT_EQ(log.back(), "c:handed");
  m.unlock();
  EXPECT_FALSE(m.isLocked());
  m.unlock();  // free with no waiter stays free
  EXPECT_FALSE(m.isLocked());
  EXPECT_EQ(log, (std::vector<std::string>{"a:now", "b:handed", "c:handed"}));
}

TEST(Mutex, MultiWaitLockTakesLocksInOrder) {
  auto a = std::make_shared<Mutex>(), b = std::make_shared<Mutex>();
  std::vector<int> got;
  Mutex::multiWaitLock({a, b}, [&](bool now) { got.push_back(now ? 1 : 0); });
  EXPECT_EQ(got, std::vector<int>{1});
  // a second party waits for both; it holds nothing until the first releases
  Mutex::multiWaitLock({a, b}, [&](bool now) { got.push_back(now ? 11 : 10); });
  // The second party is still queued on a, the first in its list, so freeing b gives it nothing
  // yet. Once a is released it takes both, and its flag is false because it had to wait.
  b->unlock();
  EXPECT_EQ(got.size(), 1u);
  a->unlock();
  EXPECT_EQ(got, (std::vector<int>{1, 10}));
  EXPECT_TRUE(a->isLocked() && b->isLocked());
  int never = 0;
  Mutex::multiWaitLock({}, [&](bool) { ++never; });
  EXPECT_EQ(never, 0);
}

TEST(MultiCondition, CallsBackOnceWhenAllNamesAreMet) {
  int calls = 0;
  // The repeated "A" counts once: one unlock of A and one of B are enough, and a second unlock of
  // A throws like an unknown name.
  MultiCondition c({"A", "B", "A"}, [&] { ++calls; });
  c.unlock("A");
  EXPECT_THROW(c.unlock("A"), std::logic_error);
  EXPECT_THROW(c.unlock("nope"), std::logic_error);
  c.pause();
  c.unlock("B");
  EXPECT_EQ(calls, 0);
  c.resume();
  EXPECT_EQ(calls, 1);
  c.pause();
  c.resume();
  EXPECT_EQ(calls, 1);
  // With no names there is nothing to unlock, and construction alone doesn't call back.
  MultiCondition empty({}, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(MultiCondition, ItsOwnerMayDropItFromTheCallback) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "called back at resume" : "called back at the last unlock");
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> alive = probe;
    std::shared_ptr<MultiCondition> owner;
    bool stillHeld = false;
    // The callback takes owner by reference, since a copy would make the condition own itself and
    // never be freed. It takes probe by value, so after probe.reset() below only the callback's
    // own state keeps the int alive.
    owner = std::make_shared<MultiCondition>(std::vector<std::string>{"A"}, [&owner, &stillHeld, alive, probe] {
      owner.reset();                    // the owner is done with it
      stillHeld = !alive.expired() && *probe == 0;  // this callback's own state is still there
    });
    probe.reset();
    if (paused) owner->pause();
    // The callback empties owner in the middle of the call, so calls go through a raw pointer. It
    // is used again only in the paused case, where the callback hasn't run yet and the object
    // still exists.
    MultiCondition* raw = owner.get();
    raw->unlock("A");
    if (paused) raw->resume();
    EXPECT_FALSE(owner);
    EXPECT_TRUE(stillHeld);
    EXPECT_TRUE(alive.expired());  // released once the callback has returned
  }
}

namespace {
struct FakePausable : IPausable {
  bool paused = false;
  int pauses = 0, resumes = 0;
  bool isPaused() const override { return paused; }
  void pause() override { paused = true; ++pauses; }
  void resume() override { paused = false; ++resumes; }
};
}  // namespace

TEST(PauseManager, LeavesAPausableThatWasAlreadyPausedPaused) {
  PauseManager pm;
  auto a = std::make_shared<FakePausable>(), b = std::make_shared<FakePausable>();
  b->paused = true;
  pm.add(a);
  pm.add(b);
  pm.resume();  // nothing saved yet
  EXPECT_EQ(a->resumes + b->resumes, 0);
  pm.pause();
  EXPECT_TRUE(a->paused);
  // An object that is already paused isn't paused again; its state is only noted, so that resume()
  // leaves it as it was.
  EXPECT_EQ(b->pauses, 0);
  auto late = std::make_shared<FakePausable>();
  late->paused = true;
  pm.add(late);
  pm.resume();
  EXPECT_FALSE(a->paused);
  EXPECT_TRUE(b->paused);
  EXPECT_TRUE(late->paused);  // added after the save: left alone
  // pauses do not nest: a second pause saves all-paused states
  pm.pause();
  pm.pause();
  pm.resume();
  EXPECT_TRUE(a->paused);
}

TEST(PauseManager, APausableAddedSinceTheSaveIsLeftAloneEvenAtAGonePausablesAddress) {
  PauseManager pm;
  // Both pausables live in one buffer, so the second has the first one's address.
  alignas(FakePausable) unsigned char slot[sizeof(FakePausable)];
  auto* old = new (slot) FakePausable();
  old->paused = true;  // paused before the save: resume would keep it paused
  // The object lives in a stack buffer, so the deleter runs the destructor and frees no memory.
  std::shared_ptr<IPausable> first(old, [](IPausable* p) { static_cast<FakePausable*>(p)->~FakePausable(); });
  pm.add(first);
  pm.pause();
  pm.remove(first);
  first.reset();
  auto* fresh = new (slot) FakePausable();
  std::shared_ptr<IPausable> second(fresh, [](IPausable* p) { static_cast<FakePausable*>(p)->~FakePausable(); });
  pm.add(second);
  pm.resume();
  // A state remembered by address alone would take the new object for the old one, which was saved
  // as paused.
  EXPECT_FALSE(fresh->paused);
  EXPECT_EQ(fresh->pauses, 0);
  // The manager was declared before the buffer and outlives it, so it must not keep an entry that
  // points into it.
  pm.remove(second);
}

TEST(SequencialExecute, RunsStepsAndHoldsTheNextOneWhilePaused) {
  auto clock = platform::useManualClock();
  platform::ScopedTraceCapture cap;
  std::vector<std::string> log;
  Value savedNext;
  // A function step is passed the call that moves on to the next step, a number is a wait in
  // seconds, and a text is traced.
  auto seq = SequencialExecute::create(
      {Value::function([&](const std::vector<Value>& a) {
         log.push_back("first");
         savedNext = a[0];
         return Value();
       }),
       Value(0.5), Value("label"),
       Value::function([&](const std::vector<Value>&) {
         log.push_back("last");
         return Value();
       })},
      "seq");
  seq->next();
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  savedNext.call();
  seq->pause();
  // 40 * 0.016 = 0.64 s, longer than the wait of 0.5 s, so the wait runs out while the sequence is
  // paused.
  for (int i = 0; i < 40; ++i) platform::RunLoop::main().step(0.016);
  EXPECT_EQ(log.size(), 1u);  // the wait ended during the pause: held
  seq->resume();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(cap.contains("[SequencialExecute] seq 3: label"));
  auto bad = SequencialExecute::create({Value::null()}, "x");
  // create() accepts the null step; the error comes only when next() reaches it.
  EXPECT_THROW(bad->next(), std::logic_error);
  platform::setMonotonicClock(nullptr);
}
