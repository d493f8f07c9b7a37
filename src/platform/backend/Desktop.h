#pragma once
// The desktop around the window: the screen saver and the main display's size.
#include <optional>

namespace platform::backend {

void setScreenSaverEnabled(bool enabled);

struct DisplaySize {
  int width = 0;
  int height = 0;
};
// The main display's desktop mode; nothing before video starts or without a display.
std::optional<DisplaySize> desktopDisplaySize();

}  // namespace platform::backend
