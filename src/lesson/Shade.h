#pragma once
// A shade over a lesson screen (an intertitle, a start popup, a pulldown's veil) takes the touches
// meant for what it covers, as a modal layer's background does: nothing beneath reacts to them.
#include "platform/core/Event.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

inline void takeTouches(platform::DisplayObject& shade) {
  shade.setTouchable(true);
  shade.addEventListener(platform::TouchEvent::TOUCH, [](platform::Event& e) { e.stopPropagation(); });
}

}  // namespace lexoria
