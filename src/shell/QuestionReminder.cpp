/*
 * Compares the clock with a stored reference time on each observe call, and calls the function
 * once the interval has passed.
 */
#include "shell/QuestionReminder.h"

#include <cmath>

#include "platform/core/Clock.h"

namespace lexoria {

std::int32_t QuestionReminder::now() {
  return static_cast<std::int32_t>(std::llround(platform::monotonicClock().nowMs()));
}

void QuestionReminder::start(std::function<void()> func) {
  started_ = true;
  prevTime_ = now();
  func_ = std::move(func);
}

void QuestionReminder::observe() {
  std::int32_t t = now();
  if (!started_ || pausing_) {
    // Moving the reference along while idle means a full interval must pass after resume.
    prevTime_ = t;
    return;
  }
  if (!prevTime_ || t - *prevTime_ >= interval) {
    // Counts from now, so a late poll gives one call and missed intervals are not made up.
    prevTime_ = t;
    if (func_) {
      auto f = func_;  // the reminder may finish this reminder
      f();
    }
  }
}

void QuestionReminder::finish() {
  started_ = false;
  func_ = nullptr;
}

void QuestionReminder::resetTime() { prevTime_ = now(); }

}  // namespace lexoria
