/*
 * Moves numeric properties of one target from their present values to given end values as time is
 * fed in. Properties are collected first; advanceTime reads their start values when the first
 * cycle begins, then writes interpolated values on each step and handles delay, repeats and
 * callbacks. Time below zero means waiting, for the first delay and for repeat delays alike.
 */
#include "platform/display/animation/Tween.h"

#include <cmath>

#include "platform/display/DisplayError.h"
#include "platform/display/animation/DelayedCall.h"
#include "platform/display/objects/DisplayObject.h"

namespace platform {

// The minimum duration keeps the division in progress() away from zero, so a time of 0 finishes on
// practically the first step.
Tween::Tween(std::shared_ptr<Object> target, double time, const std::string& transition)
    : target_(target), targetRaw_(target.get()), totalTime_(time < 0.0001 ? 0.0001 : time), id_(detail::nextAnimationId()) {
  setTransition(transition);
}

void Tween::setTransition(const std::string& name) {
  const TransitionFunc* f = Transitions::get(name);
  if (!f) throw DisplayError("unknown transition: " + name);
  transition_ = *f;
}

void Tween::setTransitionFunc(TransitionFunc f) {
  if (f) transition_ = std::move(f);
}

void Tween::animate(const std::string& property, double endValue) {
  if (!std::isfinite(endValue)) return;
  // Naming a property twice changes its end value instead of adding a second entry. The start
  // stays 0 until the first cycle captures it.
  for (auto& p : props_)
    if (p.name == property) {
      p.end = endValue;
      return;
    }
  props_.push_back({property, 0, endValue});
}

void Tween::moveTo(double x, double y) {
  animate("x", x);
  animate("y", y);
}

void Tween::scaleTo(double s) {
  animate("scaleX", s);
  animate("scaleY", s);
}

void Tween::fadeTo(double a) { animate("alpha", a); }

bool Tween::readProperty(Object& t, const std::string& name, double& out) const {
  if (auto* d = dynamic_cast<DisplayObject*>(&t)) return d->getNumber(name, out);
  Value v = t.getProperty(name);
  if (!v.isNumber()) return false;
  out = v.asNumber();
  return true;
}

void Tween::writeProperty(Object& t, const std::string& name, double v) const {
  if (auto* d = dynamic_cast<DisplayObject*>(&t)) {
    if (d->setNumber(name, v)) return;
  }
  t.setProperty(name, v);
}

double Tween::progress() const {
  double ratio = std::min(1.0, std::max(0.0, currentTime_) / totalTime_);
  if (reversed_) ratio = 1 - ratio;
  return transition_(ratio);
}

// Time already waited is kept: with a delay of 2 and 0.5 s elapsed the time is -1.5, and a new
// delay of 1 makes it -0.5.
void Tween::setDelay(double s) {
  // The delay is kept as negative present time before the first cycle.
  if (cycle_ < 0) currentTime_ = currentTime_ + delay_ - s;
  delay_ = s;
}

void Tween::advanceTime(double seconds) {
  if (seconds <= 0 || complete_) return;
  auto target = target_.lock();
  if (!target) {
    complete_ = true;  // its object is gone
    return;
  }
  double previous = currentTime_;
  double rest = totalTime_ - currentTime_;
  // What goes beyond the end of this cycle is kept for the next one. A remaining delay counts as
  // part of rest, since the time is then negative.
  double carry = seconds > rest ? seconds - rest : 0;
  currentTime_ += seconds;
  if (currentTime_ <= 0) return;  // still in the delay
  if (currentTime_ > totalTime_) currentTime_ = totalTime_;

  if (cycle_ < 0 && previous <= 0) {
    cycle_ = 0;
    for (auto& p : props_) {
      double v = 0;
      // A property that cannot be read starts at its end value, so the end value is written from
      // the first step.
      p.start = readProperty(*target, p.name, v) ? v : p.end;
    }
    if (onStart_) onStart_();
    if (complete_) return;
  }
  // With reverse on, cycles 1, 3, 5 and so on run backwards.
  reversed_ = reverse_ && (cycle_ % 2 == 1);
  double eased = progress();
  for (const auto& p : props_) {
    double v = p.start + (p.end - p.start) * eased;
    if (roundToInt_) v = std::round(v);
    writeProperty(*target, p.name, v);
  }
  if (onUpdate_) onUpdate_();
  if (complete_) return;
  if (previous < totalTime_ && currentTime_ >= totalTime_) {
    if (repeatCount_ == 0 || repeatCount_ > 1) {
      // cycle_ is now 0 or more, so the start values are not read again and each repeat covers the
      // same range.
      currentTime_ = -repeatDelay_;
      ++cycle_;
      if (repeatCount_ > 1) --repeatCount_;
      if (onRepeat_) onRepeat_();
    } else {
      complete_ = true;
      // Called through a copy, so the callback may replace onComplete_ without destroying the
      // function that is running.
      auto done = onComplete_;
      if (done) done();
      return;
    }
  }
  // With a total of 1, endless repeats and no delay, a step of 2.5 runs two full cycles and stops
  // at 0.5 in the third.
  if (carry > 0) advanceTime(carry);
}

}  // namespace platform
