// The countdown on the engine's frame scheduler with a manual clock, or on a scheduler of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "WyPlatform/flow/LessonTimer.h"
#include "platform/display/animation/Juggler.h"
#include "support/engine/HeadlessEngine.h"

using lexoria::LessonTimer;

namespace {

struct Reports {
  std::vector<int> seconds;
  std::vector<double> updates;
};

// The callbacks keep a reference to r, so the Reports object must outlive the timer; the tests
// declare it first for that reason.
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
  // 20 frames of 0.25 s make 5 s, well past the limit of 3.5 s, so the clamp at zero is reached.
  for (int i = 0; i < 20; ++i) engine.step();
  // Seconds are rounded up and reported only on a change. 3.5 already counts as 4, so the first
  // report is 3, when 3.0 is reached.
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
  // 2.5 still rounds up to the starting 3. Reaching 2.0 reports 2, and 1.5 rounds up to 2 again,
  // so nothing more is sent.
  EXPECT_EQ(r.seconds, (std::vector<int>{2}));
}

TEST(LessonTimerTest, WritesReportAtOnceAndZeroLengthTimersNeverReportASecond) {
  auto juggler = std::make_shared<platform::Juggler>();
  Reports r;
  auto timer = timerFor(5, r, juggler);
  // Setting the time reports without any frame. The negative value is clamped to 0 before either
  // callback sees it.
  timer->remainingTime(-2);
  EXPECT_EQ(r.updates, (std::vector<double>{0.0}));
  EXPECT_EQ(r.seconds, (std::vector<int>{0}));

  Reports z;
  auto zero = timerFor(0, z, juggler);
  zero->start();
  juggler->advanceTime(0.1);
  juggler->advanceTime(0.1);
  EXPECT_EQ(z.updates, (std::vector<double>{0.0, 0.0}));
  // The count starts at 0 and stays there, so there is no change to report, while updates still
  // come with each frame.
  EXPECT_TRUE(z.seconds.empty());

  // A callback may dispose of its timer.
  Reports d;
  std::unique_ptr<LessonTimer> self;
  self = std::make_unique<LessonTimer>(1, nullptr, [&](double t) {
    d.updates.push_back(t);
    if (t == 0) self->dispose();
  }, juggler);
  self->start();
  // Five advances give only two updates. Without the dispose() at zero, the timer would go on
  // reporting 0 on each later advance.
  for (int i = 0; i < 5; ++i) juggler->advanceTime(0.5);
  EXPECT_EQ(d.updates, (std::vector<double>{0.5, 0.0}));
  EXPECT_TRUE(self->isPaused());
}

TEST(LessonTimerTest, AHugeTimeLimitReportsTheLargestWholeSecond) {
  Reports r;
  auto timer = timerFor(1e300, r);
  timer->remainingTime(5.5);
  timer->remainingTime(1e15);
  // 5.5 rounds up to 6. 1e15 doesn't fit a 32-bit integer, so it is held at the largest one
  // instead of overflowing.
  EXPECT_EQ(r.seconds, (std::vector<int>{6, 2147483647}));
}
