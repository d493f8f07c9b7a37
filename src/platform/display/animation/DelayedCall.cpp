#include "platform/display/animation/DelayedCall.h"

#include <atomic>

namespace platform {

namespace detail {
std::uint32_t nextAnimationId() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}
}  // namespace detail

DelayedCall::DelayedCall(std::function<void()> call, double delay, int repeatCount)
    : call_(std::move(call)), totalTime_(delay < 0 ? 0 : delay), repeatCount_(repeatCount), id_(detail::nextAnimationId()) {}

void DelayedCall::advanceTime(double seconds) {
  if (complete_) return;
  currentTime_ += seconds;
  // A long frame fires a repeating call once per frame at most, like a frame timer.
  if (currentTime_ + 1e-9 < totalTime_) return;
  std::function<void()> call = call_;
  if (repeatCount_ == 1) {
    complete_ = true;
    call_ = nullptr;
  } else {
    if (repeatCount_ > 1) --repeatCount_;
    currentTime_ = totalTime_ > 0 ? currentTime_ - totalTime_ : 0;
    if (currentTime_ > totalTime_) currentTime_ = totalTime_;
  }
  if (call) call();
}

}  // namespace platform
