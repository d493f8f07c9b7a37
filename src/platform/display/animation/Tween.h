#pragma once
// Animates numeric properties of a target (by property name) over a time with an easing.
// The target is held weakly: a tween of a released object just ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/display/animation/IAnimatable.h"
#include "platform/display/animation/Transitions.h"

namespace platform {

class Tween : public IAnimatable {
public:
  // Throws DisplayError for an unknown transition name.
  Tween(std::shared_ptr<Object> target, double time, const std::string& transition = Transitions::LINEAR);

  void animate(const std::string& property, double endValue);
  void moveTo(double x, double y);
  void scaleTo(double s);
  void fadeTo(double alpha);

  void setTransition(const std::string& name);  // throws DisplayError when unknown
  void setTransitionFunc(TransitionFunc f);
  void setDelay(double s);
  void setRepeatCount(int n) { repeatCount_ = n; }  // 0: forever
  void setRepeatDelay(double s) { repeatDelay_ = s; }
  void setReverse(bool r) { reverse_ = r; }
  void setRoundToInt(bool r) { roundToInt_ = r; }
  void setOnStart(std::function<void()> f) { onStart_ = std::move(f); }
  void setOnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); }
  void setOnRepeat(std::function<void()> f) { onRepeat_ = std::move(f); }
  void setOnComplete(std::function<void()> f) { onComplete_ = std::move(f); }

  void advanceTime(double seconds) override;
  bool isAnimationComplete() const override { return complete_; }
  bool isComplete() const { return complete_; }
  double currentTime() const { return currentTime_; }
  double totalTime() const { return totalTime_; }
  double progress() const;  // eased ratio of the present time
  double delay() const { return delay_; }
  std::shared_ptr<Object> target() const { return target_.lock(); }
  const Object* targetPointer() const { return targetRaw_; }
  std::uint32_t id() const { return id_; }

private:
  struct Prop {
    std::string name;
    double start = 0;
    double end = 0;
  };
  bool readProperty(Object& t, const std::string& name, double& out) const;
  void writeProperty(Object& t, const std::string& name, double v) const;

  std::weak_ptr<Object> target_;
  const Object* targetRaw_;
  double totalTime_;
  double currentTime_ = 0;
  double delay_ = 0;
  double repeatDelay_ = 0;
  int repeatCount_ = 1;
  bool reverse_ = false;
  bool roundToInt_ = false;
  int cycle_ = -1;  // -1 before the start
  bool complete_ = false;
  bool reversed_ = false;
  TransitionFunc transition_;
  std::vector<Prop> props_;
  std::function<void()> onStart_, onUpdate_, onRepeat_, onComplete_;
  std::uint32_t id_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace platform
