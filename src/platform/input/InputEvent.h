#pragma once
// What the system's event queue delivers, in our own terms: the backend turns the window system's
// events into these, and the engine, the runtime, the overlay and text inputs read only these.
// Positions are in window points, as the system gives them; the engine maps them to the stage.
#include <cstdint>
#include <string>

#include "platform/input/Key.h"

namespace platform {

// Modifier keys held at the time of the event.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct InputEvent {
  enum class Type {
    None,  // made, not delivered
    KeyDown,
    KeyUp,
    TextInput,    // `text`: committed text (UTF-8)
    TextEditing,  // `text`: the input method's composition so far
    PointerMove,  // `x`, `y`; `primaryHeld` while the primary button is down
    PointerDown,  // the primary button
    PointerUp,
    FingerDown,  // `fingerId`; `x`, `y` as fractions of the window
    FingerMove,
    FingerUp,
    Wheel,  // `x`, `y` of the pointer; `wheelY` notches, positive away from the user
    WindowResized,
    WindowSizeChanged,
    WindowMoved,
    WindowExposed,
    WindowShown,
    WindowRestored,
    WindowMinimized,
    WindowFocusGained,
    WindowFocusLost,
    WindowClose,  // the window's close button (or the window manager's close)
    AppForeground,
    AppBackground,
    AppTerminating,
    RenderTargetsReset,  // the renderer lost its target textures
    RenderDeviceReset,   // the renderer lost every texture
    Quit,
  };

  Type type = Type::None;
  // Key events: the key by its place, the character it types on the current layout when that is
  // printable ASCII (else 0), and whether it is the system's auto-repeat.
  Key key = Key::None;
  std::uint32_t character = 0;
  bool repeat = false;
  KeyMods mods;
  std::string text;
  double x = 0, y = 0;
  bool primaryHeld = false;
  // Pointer events that the system made from a finger (the finger events come as well).
  bool fromTouch = false;
  std::int64_t fingerId = 0;
  double wheelY = 0;
};

}  // namespace platform
