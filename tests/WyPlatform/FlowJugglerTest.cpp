/*
 * Checks that pausing a PausableJuggler freezes its delayed calls and tweens and that resuming
 * continues them with the time they had left. Time is passed in by hand through advanceTime, so
 * each case can add up exactly how much of it counts. The last case steps a headless engine
 * instead, because the waits of a SequencialExecute run on the engine's juggler.
 */
#include <gtest/gtest.h>

#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/flow/PauseManager.h"
#include "WyPlatform/flow/SequencialExecute.h"
#include "platform/display/objects/Quad.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::PausableJuggler;
using platform::Value;

TEST(PausableJuggler, APauseDelaysItsCallsByThePausedTime) {
  auto juggler = std::make_shared<PausableJuggler>();
  int fired = 0;
  juggler->delayedCall([&] { ++fired; }, 3);
  for (int i = 0; i < 10; ++i) juggler->advanceTime(0.1);  // 1 s
  juggler->pause();
  EXPECT_TRUE(juggler->isPaused());
  for (int i = 0; i < 20; ++i) juggler->advanceTime(0.1);  // 2 s paused: nothing moves
  juggler->resume();
  for (int i = 0; i < 19; ++i) juggler->advanceTime(0.1);  // 1.9 s of the remaining 2 s
  EXPECT_EQ(fired, 0);
  // Counted time is 1 + 1.9 = 2.9 s before this call and 3.01 s after it. The extra 0.01 keeps the
  // rounding of many 0.1 steps from leaving the sum just short of 3.
  juggler->advanceTime(0.11);
  EXPECT_EQ(fired, 1);
}

TEST(PausableJuggler, PausedTweensResumeWhereTheyStood) {
  auto juggler = std::make_shared<PausableJuggler>();
  auto target = platform::make<platform::Quad>(1, 1);
  juggler->tween(target, 1, Value{{"x", 100}});
  juggler->advanceTime(0.5);
  const double halfway = target->x();
  lexoria::PauseManager manager;
  manager.add(juggler);
  manager.pause();
  // Five seconds would carry the 1 s tween far past its end if the pause did not hold.
  juggler->advanceTime(5);
  EXPECT_EQ(target->x(), halfway);
  manager.resume();
  juggler->advanceTime(0.5);
  EXPECT_EQ(target->x(), 100);
}

TEST(SequencialExecute, WaitStepsRunOnTheGlobalJugglerAndIgnoreScenePauses) {
  testsupport::HeadlessEngine engine(320, 180, 0.1);
  auto scene = std::make_shared<PausableJuggler>();
  scene->pause();  // a paused scene juggler does not hold the wait
  std::vector<std::string> log;
  auto seq = lexoria::SequencialExecute::create(
      {Value(0.5), Value::function([&](const std::vector<Value>&) {
         log.push_back("after wait");
         return Value();
       })});
  // The engine's juggler may already hold entries of its own, so the test compares against the
  // count before next().
  const auto before = engine.juggler().size();
  seq->next();
  EXPECT_EQ(engine.juggler().size(), before + 1);
  // The wait has left the list as soon as it starts; only the function is still to come.
  EXPECT_EQ(seq->remaining(), 1u);
  for (int i = 0; i < 3; ++i) engine.step();
  EXPECT_TRUE(log.empty());
  // Three steps of 0.1 s are short of the 0.5 s wait, and seven make 0.7 s, past it.
  for (int i = 0; i < 4; ++i) engine.step();
  EXPECT_EQ(log, std::vector<std::string>{"after wait"});
  EXPECT_EQ(seq->remaining(), 0u);
}
