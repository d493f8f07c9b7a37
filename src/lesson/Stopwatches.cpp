/*
 * Keeps one start time per name and works out the elapsed time on reading. A pause freezes the
 * reading point, and resume moves each start forward by the pause's length.
 */
#include "lesson/Stopwatches.h"

#include "platform/core/Clock.h"

namespace lexoria {

void Stopwatches::start(const std::string& name) {
  // Started while paused: it stands still at 0 until resume.
  started_[name] = isPaused_ ? pausedAt_ : platform::monotonicClock().nowMs();
}

double Stopwatches::getSeconds(const std::string& name) const {
  auto it = started_.find(name);
  if (it == started_.end()) return 0;
  const double end = isPaused_ ? pausedAt_ : platform::monotonicClock().nowMs();
  const double ms = end - it->second;
  return ms > 0 ? ms / 1000.0 : 0;
}

void Stopwatches::pause() {
  if (isPaused_) return;
  isPaused_ = true;
  pausedAt_ = platform::monotonicClock().nowMs();
}

void Stopwatches::resume() {
  if (!isPaused_) return;
  // Started at 1000, paused at 4000 and resumed at 9000, a start becomes 6000, so the reading goes
  // on from 3 s.
  const double pausedFor = platform::monotonicClock().nowMs() - pausedAt_;
  for (auto& [name, start] : started_) start += pausedFor;
  isPaused_ = false;
}

}  // namespace lexoria
