/*
 * Supplies the easing curves and the name table through which they are found. Each built-in curve
 * starts at 0 for ratio 0 and arrives at 1 for ratio 1, and the two-part easings are made by
 * joining two such curves at the midpoint. Lookup and registration work on the same map, so a
 * registered function is found just like a built-in one.
 */
#include "platform/display/animation/Transitions.h"

#include <cmath>
#include <map>
#include <numbers>

namespace platform::Transitions {

namespace {

double easeIn(double r) { return r * r * r; }
// easeIn turned around: 1 - easeIn(1 - r). At 0.5 it gives -0.125 + 1 = 0.875.
double easeOut(double r) {
  double i = r - 1;
  return i * i * i + 1;
}
// Goes below 0 before it rises: at 0.5 the result is about -0.088, so users of a transition must
// accept progress outside 0..1.
double easeInBack(double r) {
  const double s = 1.70158;
  return r * r * ((s + 1) * r - s);
}
double easeOutBack(double r) {
  const double s = 1.70158;
  double i = r - 1;
  return i * i * ((s + 1) * i + s) + 1;
}
double easeInElastic(double r) {
  // The formula misses 0 slightly at r = 0 (about -0.0005), so both ends are returned exactly.
  if (r == 0 || r == 1) return r;
  const double p = 0.3, s = p / 4;
  double i = r - 1;
  return -std::pow(2, 10 * i) * std::sin((i - s) * (2 * std::numbers::pi) / p);
}
double easeOutElastic(double r) {
  if (r == 0 || r == 1) return r;
  const double p = 0.3, s = p / 4;
  return std::pow(2, -10 * r) * std::sin((r - s) * (2 * std::numbers::pi) / p) + 1;
}
// Four parabolas that meet at 1. Each later one shifts r to its own lowest point and adds the
// height there: at r = 1.5 / 2.75 the value is 0.75, and at 2 / 2.75 it is back at 1.
double easeOutBounce(double r) {
  const double s = 7.5625, p = 2.75;
  if (r < 1 / p) return s * r * r;
  if (r < 2 / p) {
    r -= 1.5 / p;
    return s * r * r + 0.75;
  }
  if (r < 2.5 / p) {
    r -= 2.25 / p;
    return s * r * r + 0.9375;
  }
  r -= 2.625 / p;
  return s * r * r + 0.984375;
}
double easeInBounce(double r) { return 1 - easeOutBounce(1 - r); }

// Halves: the first half eases with `a`, the second with `b`.
TransitionFunc combined(double (*a)(double), double (*b)(double)) {
  // At exactly 0.5 the second half applies, and b(0) = 0 makes the halves meet at 0.5. With easeIn
  // first, r = 0.25 gives 0.5 * 0.125 = 0.0625.
  return [a, b](double r) { return r < 0.5 ? 0.5 * a(r * 2) : 0.5 * b(r * 2 - 1) + 0.5; };
}

std::map<std::string, TransitionFunc, std::less<>>& table() {
  // Filled on the first call. std::less<> lets find take a string_view without building a string.
  static std::map<std::string, TransitionFunc, std::less<>> t = {
      {LINEAR, [](double r) { return r; }},
      {EASE_IN, easeIn},
      {EASE_OUT, easeOut},
      {EASE_IN_OUT, combined(easeIn, easeOut)},
      {EASE_OUT_IN, combined(easeOut, easeIn)},
      {EASE_IN_BACK, easeInBack},
      {EASE_OUT_BACK, easeOutBack},
      {EASE_IN_OUT_BACK, combined(easeInBack, easeOutBack)},
      {EASE_OUT_IN_BACK, combined(easeOutBack, easeInBack)},
      {EASE_IN_ELASTIC, easeInElastic},
      {EASE_OUT_ELASTIC, easeOutElastic},
      {EASE_IN_OUT_ELASTIC, combined(easeInElastic, easeOutElastic)},
      {EASE_OUT_IN_ELASTIC, combined(easeOutElastic, easeInElastic)},
      {EASE_IN_BOUNCE, easeInBounce},
      {EASE_OUT_BOUNCE, easeOutBounce},
      {EASE_IN_OUT_BOUNCE, combined(easeInBounce, easeOutBounce)},
      {EASE_OUT_IN_BOUNCE, combined(easeOutBounce, easeInBounce)},
  };
  return t;
}

}  // namespace

const TransitionFunc* get(std::string_view name) {
  auto it = table().find(name);
  // Map entries stay in place when others are added, so the pointer stays valid; registering the
  // same name again changes the function behind it.
  return it == table().end() ? nullptr : &it->second;
}

void registerTransition(const std::string& name, TransitionFunc f) { table()[name] = std::move(f); }

}  // namespace platform::Transitions
