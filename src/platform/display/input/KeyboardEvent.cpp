/*
 * Builds the keyboard and wheel events, which do not bubble. Each value is stored twice, in the
 * event's data under its property name and in a typed field for the accessors, so a new field must
 * be added in both places.
 */
#include "platform/display/input/KeyboardEvent.h"

namespace platform {

KeyboardEvent::KeyboardEvent(const std::string& type, std::uint32_t keyCode, std::uint32_t charCode, bool shift,
                             bool ctrl, bool alt)
    : Event(type, false,
            Value{{"keyCode", keyCode}, {"charCode", charCode}, {"shiftKey", shift}, {"ctrlKey", ctrl}, {"altKey", alt}}),
      keyCode_(keyCode), charCode_(charCode), shift_(shift), ctrl_(ctrl), alt_(alt) {}

MouseWheelEvent::MouseWheelEvent(double stageX, double stageY, double delta)
    : Event(MOUSE_WHEEL, false, Value{{"stageX", stageX}, {"stageY", stageY}, {"delta", delta}}),
      stageX_(stageX), stageY_(stageY), delta_(delta) {}

}  // namespace platform
