/*
 * Holds the process-wide clock in one shared slot, which starts as a steady clock and can be
 * swapped.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace platform {

namespace {
long long steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
std::shared_ptr<Clock>& slot() {
  static std::shared_ptr<Clock> c = std::make_shared<SteadyClock>();
  return c;
}
}  // namespace

// Readings count from construction, so a newly restored steady clock begins again near zero.
SteadyClock::SteadyClock() : start_(steadyNanos()) {}
double SteadyClock::now() const { return static_cast<double>(steadyNanos() - start_) * 1e-9; }

// The slot owns the clock: this reference lasts only until a replacement, unless others share it.
Clock& monotonicClock() { return *slot(); }
void setMonotonicClock(std::shared_ptr<Clock> clock) {
  slot() = clock ? std::move(clock) : std::make_shared<SteadyClock>();
}
std::shared_ptr<ManualClock> useManualClock(double start) {
  auto c = std::make_shared<ManualClock>(start);
  setMonotonicClock(c);
  return c;
}

}  // namespace platform
