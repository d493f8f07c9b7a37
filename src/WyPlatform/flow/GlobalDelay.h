#pragma once
// A delayed call on the display engine's global juggler, which keeps running while a scene
// is paused. Without a live engine (plain run-loop code) the frame loop's one-shot timers
// stand in.
#include <functional>

namespace lexoria {

void callOnGlobalJuggler(double seconds, std::function<void()> fn);

}  // namespace lexoria
