#pragma once
// The effects' view size and scheduler fallback, shared by the effects and their particles.
#include <memory>

#include "platform/display/animation/Juggler.h"

namespace lexoria::effectView {

double width();
double height();
// The given scheduler, else the display engine's global one (null without an engine).
std::shared_ptr<platform::Juggler> juggler(const std::shared_ptr<platform::Juggler>& given);
// A whole number in [0, n) (0 when n <= 0); a real in [lo, hi).
int randomBelow(int n);
double randomBetween(double lo, double hi);

}  // namespace lexoria::effectView
