/*
 * Counts the remaining time down from frame ticks and reports it through two callbacks. start()
 * puts a small ticker on a juggler; a tick goes to advanceTime, which scales the elapsed time and
 * calls timeUpdated to clamp and report it. stop() detaches the ticker but keeps the remaining
 * time, so a later start() goes on from there. The speed factor source is shared by all timers.
 */
#include "WyPlatform/flow/LessonTimer.h"

#include <cmath>

#include "platform/display/Engine.h"

namespace lexoria {

namespace {
std::function<double()>& speedSource() {
  static std::function<double()> source;
  return source;
}

// Rounds up, so a second counts until it is used up: 2.1 gives 3 and 0.2 gives 1. Large values are
// capped because casting them to 32 bits would be undefined.
std::int32_t ceilSeconds(double s) {
  if (!(s > 0)) return 0;  // NaN too
  const double whole = std::ceil(s);
  return whole >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(whole);
}
}  // namespace

void LessonTimer::setSpeedFactorSource(std::function<double()> source) { speedSource() = std::move(source); }

LessonTimer::LessonTimer(double totalTime, SecondCallback onSecondUpdated, UpdateCallback onUpdated,
                         platform::JugglerPtr scheduler)
    : totalTime_(totalTime),
      remainingTime_(totalTime),
      remainingTimeInteger_(ceilSeconds(totalTime)),
      onSecondUpdated_(std::move(onSecondUpdated)),
      onUpdated_(std::move(onUpdated)),
      scheduler_(std::move(scheduler)) {}

LessonTimer::~LessonTimer() { stop(); }

void LessonTimer::remainingTime(double seconds) {
  remainingTime_ = seconds;
  timeUpdated();
}
bool LessonTimer::hasSpeedFactorSource() { return static_cast<bool>(speedSource()); }

void LessonTimer::start() {
  if (isStarted()) return;
  platform::JugglerPtr juggler = scheduler_;
  if (!juggler) {
    auto* engine = platform::Engine::current();
    if (!engine) return;  // no frames to count on
    juggler = engine->jugglerPtr();
  }
  // The juggler gets the ticker and not the timer, so being scheduled does not keep the timer
  // alive.
  ticker_ = std::make_shared<Ticker>();
  ticker_->timer = this;
  juggler->add(ticker_);
  registeredOn_ = juggler;
}

void LessonTimer::stop() {
  if (!ticker_) return;
  ticker_->timer = nullptr;  // a juggler mid-advance may still hold it
  if (auto juggler = registeredOn_.lock()) juggler->remove(ticker_.get());
  ticker_.reset();
  registeredOn_.reset();
}

void LessonTimer::dispose() {
  stop();
  onSecondUpdated_ = nullptr;
  onUpdated_ = nullptr;
}

void LessonTimer::advanceTime(double seconds) {
  double factor = 1;
  if (auto& source = speedSource()) factor = source();
  remainingTime_ -= seconds * factor;
  timeUpdated();
}

void LessonTimer::timeUpdated() {
  if (!(remainingTime_ >= 0)) remainingTime_ = 0;
  // Copies: a callback may dispose of the timer.
  if (auto onUpdated = onUpdated_) onUpdated(remainingTime_);
  if (auto onSecond = onSecondUpdated_) {
    const std::int32_t whole = ceilSeconds(remainingTime_);
    // From a total of 10, a remaining 9.98 still rounds to 10 and is not reported; 9.0 reports 9.
    // A long frame from 5 to 3 reports only 3.
    if (whole != remainingTimeInteger_) {
      remainingTimeInteger_ = whole;
      onSecond(whole);
    }
  }
}

}  // namespace lexoria
