#pragma once
// Monotonic clock in seconds. The process-wide clock is a real steady clock, or a manual one
// that tests advance by hand.
#include <memory>

namespace platform {

class Clock {
public:
  virtual ~Clock() = default;
  virtual double now() const = 0;  // seconds since an arbitrary start
  double nowMs() const { return now() * 1000.0; }
  virtual bool isManual() const { return false; }
  virtual void advance(double /*seconds*/) {}
};

class SteadyClock : public Clock {
public:
  SteadyClock();
  double now() const override;

private:
  long long start_;
};

class ManualClock : public Clock {
public:
  explicit ManualClock(double start = 0) : t_(start) {}
  double now() const override { return t_; }
  bool isManual() const override { return true; }
  void advance(double seconds) override { t_ += seconds; }
  void set(double t) { t_ = t; }

private:
  double t_;
};

// The clock every subsystem reads (stopwatches, timers, frame times).
Clock& monotonicClock();
// Replaces it; null restores the steady clock. Returns the manual clock for convenience.
void setMonotonicClock(std::shared_ptr<Clock> clock);
std::shared_ptr<ManualClock> useManualClock(double start = 0);

}  // namespace platform
