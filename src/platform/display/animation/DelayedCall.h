#pragma once
// Calls a function after a delay (optionally repeatedly) while its juggler advances.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/animation/IAnimatable.h"

namespace platform {

class DelayedCall : public IAnimatable {
public:
  DelayedCall(std::function<void()> call, double delay, int repeatCount = 1);

  void advanceTime(double seconds) override;
  bool isAnimationComplete() const override { return complete_; }
  bool isComplete() const { return complete_; }
  // Stops it for good; the juggler drops it at its next advance.
  void cancel() { complete_ = true; call_ = nullptr; }
  double currentTime() const { return currentTime_; }
  double totalTime() const { return totalTime_; }
  int repeatCount() const { return repeatCount_; }  // 0: forever
  void setRepeatCount(int n) { repeatCount_ = n; }
  std::uint32_t id() const { return id_; }

private:
  std::function<void()> call_;
  double totalTime_;
  double currentTime_ = 0;
  int repeatCount_;
  bool complete_ = false;
  std::uint32_t id_;
};

using DelayedCallPtr = std::shared_ptr<DelayedCall>;

namespace detail {
std::uint32_t nextAnimationId();
}

}  // namespace platform
