#pragma once
// An opacity fade on the display engine's global juggler, which keeps running while a scene is
// paused. A time of 0 or less ends on the next frame; without a live engine it ends at once.
#include <functional>
#include <memory>

#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

void fadeOnGlobalJuggler(const std::shared_ptr<platform::DisplayObject>& target, double seconds, double alpha,
                         std::function<void()> done);

}  // namespace lexoria
