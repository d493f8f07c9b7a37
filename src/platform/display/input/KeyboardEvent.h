#pragma once
// "keyDown" / "keyUp" on the stage. Key codes are the platform-neutral virtual key numbers
// (65 to 90 letters, 48 to 57 digits, 27 Escape, 13 Enter, 186 to 222 marks, …): the values of
// `Key`.
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/input/Key.h"

namespace platform {

class KeyboardEvent : public Event {
public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  KeyboardEvent(const std::string& type, std::uint32_t keyCode, std::uint32_t charCode, bool shift, bool ctrl,
                bool alt);

  std::uint32_t keyCode() const { return keyCode_; }
  Key key() const { return static_cast<Key>(keyCode_); }
  std::uint32_t charCode() const { return charCode_; }
  bool shiftKey() const { return shift_; }
  bool ctrlKey() const { return ctrl_; }
  bool altKey() const { return alt_; }

private:
  std::uint32_t keyCode_, charCode_;
  bool shift_, ctrl_, alt_;
};

// "mouseWheel" on the stage: the pointer in stage coordinates and the wheel delta (3 per
// notch, positive away from the user).
class MouseWheelEvent : public Event {
public:
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  MouseWheelEvent(double stageX, double stageY, double delta);
  double stageX() const { return stageX_; }
  double stageY() const { return stageY_; }
  double delta() const { return delta_; }

private:
  double stageX_, stageY_, delta_;
};

}  // namespace platform
