/*
 * Drains SDL's event queue one event at a time and turns each event it knows into an InputEvent.
 * pollEvent() loops over translate(), which resets the result, fills the fields that suit the
 * event's type and hands window events to windowEvent() and scan codes to keyFromScancode(). An
 * event that translate() refuses is dropped and the loop goes on, so the caller sees either a
 * usable event or an empty queue. Modifiers come from the event itself for keys, and from
 * modState() for pointer, finger and wheel events.
 */
#include "platform/backend/Events.h"

#include <SDL.h>

namespace platform::backend {

namespace {

// Declared ahead because translate() calls it and the long table stands below.
Key keyFromScancode(int sc);

// Each KMOD mask covers the left and right key, so either one sets the flag.
KeyMods modsOf(Uint16 mod) {
  return KeyMods{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

// Sets only the type: whoever handles a move or resize must ask for the new place or size
// elsewhere. Other window events, such as the pointer entering, return false and are dropped by
// pollEvent().
bool windowEvent(const SDL_WindowEvent& w, InputEvent& out) {
  using T = InputEvent::Type;
  switch (w.event) {
    case SDL_WINDOWEVENT_RESIZED: out.type = T::WindowResized; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.type = T::WindowSizeChanged; return true;
    case SDL_WINDOWEVENT_MOVED: out.type = T::WindowMoved; return true;
    case SDL_WINDOWEVENT_EXPOSED: out.type = T::WindowExposed; return true;
    case SDL_WINDOWEVENT_SHOWN: out.type = T::WindowShown; return true;
    case SDL_WINDOWEVENT_RESTORED: out.type = T::WindowRestored; return true;
    case SDL_WINDOWEVENT_MINIMIZED: out.type = T::WindowMinimized; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = T::WindowFocusGained; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = T::WindowFocusLost; return true;
    case SDL_WINDOWEVENT_CLOSE: out.type = T::WindowClose; return true;
    default: return false;
  }
}

// Fills `out` from an SDL event; false for one we pass over.
bool translate(const SDL_Event& e, InputEvent& out) {
  using T = InputEvent::Type;
  // Callers may reuse one InputEvent, so fields this event does not set must not keep values from
  // the one before.
  out = InputEvent{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      // The key comes from the place on the keyboard and the character below from the layout, so
      // the two can differ: on a French layout the key at SDL_SCANCODE_Q gives Key::Q with 'a'.
      out.key = keyFromScancode(e.key.keysym.scancode);
      const SDL_Keycode sym = e.key.keysym.sym;
      // Only printable ASCII passes. SDL's key codes ignore Shift, so Shift+A gives 97 ('a'),
      // while Return (13), Delete (127) and the arrows give 0. Typed text arrives separately as
      // TextInput.
      out.character = (sym >= 32 && sym < 127) ? static_cast<std::uint32_t>(sym) : 0;
      out.repeat = e.key.repeat != 0;
      out.mods = modsOf(e.key.keysym.mod);
      return true;
    }
    case SDL_TEXTINPUT:
      out.type = T::TextInput;
      out.text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.type = T::TextEditing;
      out.text = e.edit.text;
      return true;
    case SDL_MOUSEMOTION:
      out.type = T::PointerMove;
      out.x = e.motion.x;
      out.y = e.motion.y;
      // The state is a mask of all buttons held during the move; only the left one counts as
      // primary.
      out.primaryHeld = (e.motion.state & SDL_BUTTON_LMASK) != 0;
      // SDL can make mouse events out of touches, and marks them with this id. The flag lets a
      // handler tell them from the finger events for the same touch.
      out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
      out.mods = modState();
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Refused before any field is set, so right and middle clicks never reach the caller.
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
      out.x = e.button.x;
      out.y = e.button.y;
      out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
      out.mods = modState();
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN ? T::FingerDown : e.type == SDL_FINGERUP ? T::FingerUp : T::FingerMove;
      out.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels like the
      // pointer's: the middle of an 800 pixel wide window is 0.5 here and 400 in a PointerMove.
      out.x = e.tfinger.x;
      out.y = e.tfinger.y;
      out.mods = modState();
      return true;
    case SDL_MOUSEWHEEL: {
      // The wheel event carries the pointer's position only from SDL 2.26 on. Before that the
      // current position is asked for, which may be later than the event's.
      int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      mx = e.wheel.mouseX;
      my = e.wheel.mouseY;
#else
      SDL_GetMouseState(&mx, &my);
#endif
      out.type = T::Wheel;
      out.x = mx;
      out.y = my;
      // A flipped (natural scrolling) wheel reports the opposite sign. Negating it gives both
      // settings one meaning: a flipped -1 comes out as 1.
      out.wheelY = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      out.mods = modState();
      return true;
    }
    case SDL_WINDOWEVENT: return windowEvent(e.window, out);
    case SDL_APP_DIDENTERFOREGROUND: out.type = T::AppForeground; return true;
    case SDL_APP_WILLENTERBACKGROUND: out.type = T::AppBackground; return true;
    case SDL_APP_TERMINATING: out.type = T::AppTerminating; return true;
    case SDL_RENDER_TARGETS_RESET: out.type = T::RenderTargetsReset; return true;
    case SDL_RENDER_DEVICE_RESET: out.type = T::RenderDeviceReset; return true;
    case SDL_QUIT: out.type = T::Quit; return true;
    default: return false;
  }
}

// The key at a scan code (its place on the keyboard); Key::None when it has none.
Key keyFromScancode(int sc) {
  // Steps through a run of keys by number, so Key must list A to Z, 1 to 9 and F1 to F12
  // consecutively, in SDL's order. SDL_SCANCODE_C lies 2 after SDL_SCANCODE_A, and so gives Key::A
  // plus 2.
  auto from = [](Key first, int offset) {
    return static_cast<Key>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(offset));
  };
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return from(Key::A, sc - SDL_SCANCODE_A);
  // SDL places 0 after 9, on the main row and on the keypad alike, so the runs cover 1 to 9 and
  // the switch handles both zeros.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return from(Key::Digit1, sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return from(Key::Numpad1, sc - SDL_SCANCODE_KP_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return from(Key::F1, sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_KP_0: return Key::Numpad0;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::NumpadMultiply;
    case SDL_SCANCODE_KP_PLUS: return Key::NumpadAdd;
    // Both Enter keys give one Key, as do the left and right Shift, Control and Alt below; which
    // of them was pressed is lost.
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_KP_MINUS: return Key::NumpadSubtract;
    case SDL_SCANCODE_KP_PERIOD: return Key::NumpadDecimal;
    case SDL_SCANCODE_KP_DIVIDE: return Key::NumpadDivide;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::Shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return Key::Control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return Key::Alt;
    case SDL_SCANCODE_PAUSE: return Key::Pause;
    case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_EQUALS: return Key::Equal;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    case SDL_SCANCODE_LEFTBRACKET: return Key::BracketLeft;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::BracketRight;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    default: return Key::None;
  }
}

}  // namespace

bool pollEvent(InputEvent& out) {
  SDL_Event e;
  // Skipping inside the loop matters: returning false for a passed-over event would tell the
  // caller the queue is empty while events still wait. If only such events were queued, `out` is
  // left at its defaults.
  while (SDL_PollEvent(&e)) {
    if (translate(e, out)) return true;
  }
  return false;
}

// Reads the state at the time of the call, not at the time an event was queued.
KeyMods modState() { return modsOf(static_cast<Uint16>(SDL_GetModState())); }

}  // namespace platform::backend
