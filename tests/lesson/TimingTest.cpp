// Lesson timer on the engine's frame scheduler with a manual clock, stopwatches on the monotonic
// clock, and the lesson sound effects' names, files and delays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lesson/LessonSe.h"
#include "lesson/LessonTimer.h"
#include "lesson/Stopwatches.h"
#include "platform/core/Clock.h"
#include "platform/display/animation/Juggler.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::LessonSe;
using lexoria::LessonTimer;
using lexoria::Stopwatches;

namespace {

struct Reports {
  std::vector<int> seconds;
  std::vector<double> updates;
};

std::unique_ptr<LessonTimer> timerFor(double total, Reports& r, platform::JugglerPtr juggler = nullptr) {
  return std::make_unique<LessonTimer>(
      total, [&r](std::int32_t s) { r.seconds.push_back(s); }, [&r](double t) { r.updates.push_back(t); },
      std::move(juggler));
}

}  // namespace

TEST(LessonTimerTest, CountsWholeSecondsOnTheGlobalSchedulerAndClampsAtZero) {
  testsupport::HeadlessEngine engine(320, 180, 0.25);
  Reports r;
  auto timer = timerFor(3.5, r);
  EXPECT_TRUE(timer->isPaused());
  engine.stepFrames(3);
  EXPECT_TRUE(r.updates.empty()) << "nothing before start";

  timer->start();
  timer->start();  // registered once
  for (int i = 0; i < 20; ++i) engine.step();
  EXPECT_EQ(r.seconds, (std::vector<int>{3, 2, 1, 0}));
  ASSERT_FALSE(r.updates.empty());
  for (double t : r.updates) EXPECT_GE(t, 0.0);
  EXPECT_EQ(r.updates.back(), 0.0);
  // Still started at zero: every frame reports 0 again.
  const auto n = r.updates.size();
  engine.step();
  EXPECT_EQ(r.updates.size(), n + 1);
  EXPECT_EQ(timer->remainingTime(), 0.0);
  EXPECT_EQ(timer->elapsedTime(), 3.5);
  timer->stop();
  EXPECT_TRUE(timer->isPaused());
}

TEST(LessonTimerTest, StandsStillWhilePausedAndGoesOnAfterResume) {
  testsupport::HeadlessEngine engine(320, 180, 0.5);
  Reports r;
  auto timer = timerFor(3, r);
  timer->start();
  engine.step();  // 2.5 left
  timer->pause();
  EXPECT_TRUE(timer->isPaused());
  const auto updates = r.updates.size();
  engine.stepFrames(10);
  EXPECT_EQ(r.updates.size(), updates);
  EXPECT_DOUBLE_EQ(timer->remainingTime(), 2.5);
  timer->resume();
  engine.stepFrames(2);  // 1.5 left
  EXPECT_DOUBLE_EQ(timer->remainingTime(), 1.5);
  EXPECT_EQ(r.seconds, (std::vector<int>{2}));
}

TEST(LessonTimerTest, WritesReportAtOnceAndZeroLengthTimersNeverReportASecond) {
  auto juggler = std::make_shared<platform::Juggler>();
  Reports r;
  auto timer = timerFor(5, r, juggler);
  timer->remainingTime(-2);
  EXPECT_EQ(r.updates, (std::vector<double>{0.0}));
  EXPECT_EQ(r.seconds, (std::vector<int>{0}));

  Reports z;
  auto zero = timerFor(0, z, juggler);
  zero->start();
  juggler->advanceTime(0.1);
  juggler->advanceTime(0.1);
  EXPECT_EQ(z.updates, (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(z.seconds.empty());

  // A callback may dispose of its timer.
  Reports d;
  std::unique_ptr<LessonTimer> self;
  self = std::make_unique<LessonTimer>(1, nullptr, [&](double t) {
    d.updates.push_back(t);
    if (t == 0) self->dispose();
  }, juggler);
  self->start();
  for (int i = 0; i < 5; ++i) juggler->advanceTime(0.5);
  EXPECT_EQ(d.updates, (std::vector<double>{0.5, 0.0}));
  EXPECT_TRUE(self->isPaused());
}

TEST(StopwatchesTest, MonotonicReadingsPausesAndNeverStarted) {
  auto clock = platform::useManualClock(100);
  Stopwatches w;
  EXPECT_EQ(w.getSeconds("question"), 0.0);  // never started: 0, not NaN
  EXPECT_FALSE(w.isStarted("question"));
  w.start("total time");
  clock->advance(1.5);
  w.start("question");
  clock->advance(2);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 2);
  w.pause();
  w.pause();
  clock->advance(10);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 3.5);
  w.resume();
  w.resume();
  clock->advance(1);
  EXPECT_DOUBLE_EQ(w.getSeconds("total time"), 4.5);
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 3);
  w.start("question");  // restart
  EXPECT_DOUBLE_EQ(w.getSeconds("question"), 0);
  platform::setMonotonicClock(nullptr);
}

TEST(LessonSeTest, FilesNamesAndDelays) {
  EXPECT_EQ(LessonSe::getResourcesList(),
            (std::vector<std::string>{"sounds/common/questions_c.mp3", "sounds/common/correct_a.mp3",
                                      "sounds/common/wrong_a.mp3", "sounds/result/decision24.mp3"}));
  testsupport::HeadlessEngine engine(320, 180, 0.25);
  std::vector<std::string> played;
  LessonSe se([&](const std::string& name) { played.push_back(name); });
  se.lessonCorrectAnswer();
  se.resultClear();
  EXPECT_EQ(played, (std::vector<std::string>{"correct_a", "decision24"}));
  played.clear();

  // The wrong-answer delay counts on the global scheduler, so a paused scene scheduler does not hold it.
  auto sceneJuggler = std::make_shared<platform::Juggler>();
  se.lessonWrongAnswer(0.5);
  se.lessonPerformQuestion(0.5, sceneJuggler.get());
  engine.step();
  EXPECT_TRUE(played.empty());
  engine.step();
  engine.step();
  EXPECT_EQ(played, (std::vector<std::string>{"wrong_a"}));
  sceneJuggler->advanceTime(0.5);
  EXPECT_EQ(played, (std::vector<std::string>{"wrong_a", "questions_c"}));
}

TEST(LessonTimerTest, AHugeTimeLimitReportsTheLargestWholeSecond) {
  Reports r;
  auto timer = timerFor(1e300, r);
  timer->remainingTime(5.5);
  timer->remainingTime(1e15);
  EXPECT_EQ(r.seconds, (std::vector<int>{6, 2147483647}));
}
