#pragma once
// "touch": bubbles from the touched object; carries every current touch.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/input/Touch.h"

namespace platform {

class TouchEvent : public Event {
public:
  static constexpr const char* TOUCH = "touch";

  TouchEvent(std::vector<TouchPtr> touches, bool shiftKey = false, bool ctrlKey = false)
      : Event(TOUCH, true), touches_(std::move(touches)), shiftKey_(shiftKey), ctrlKey_(ctrlKey) {}

  const std::vector<TouchPtr>& touches() const { return touches_; }
  // Touches on `target` (or its descendants; null: all), optionally of one phase.
  std::vector<TouchPtr> getTouches(const DisplayObject* target, const std::string& phase = {}) const;
  TouchPtr getTouch(const DisplayObject* target, const std::string& phase = {}, int id = -1) const;
  // True when any touch is on `target` or its descendants.
  bool interactsWith(const DisplayObject* target) const;
  bool shiftKey() const { return shiftKey_; }
  bool ctrlKey() const { return ctrlKey_; }

private:
  std::vector<TouchPtr> touches_;
  bool shiftKey_;
  bool ctrlKey_;
};

}  // namespace platform
