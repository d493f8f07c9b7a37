#pragma once
// The desktop around the window: the screen saver, the main display's size and the system's
// message box.
#include <optional>
#include <string>

namespace platform::backend {

void setScreenSaverEnabled(bool enabled);

struct DisplaySize {
  int width = 0;
  int height = 0;
};
// The main display's desktop mode; nothing before video starts or without a display.
std::optional<DisplaySize> desktopDisplaySize();

// A modal error box on the desktop, for failures the user must see even when no terminal shows
// the program's output. False when it cannot be shown: no desktop, or a video driver that has
// none (dummy, offscreen), where it would wait for a click that no one can give.
bool showErrorBox(const std::string& title, const std::string& message);

}  // namespace platform::backend
