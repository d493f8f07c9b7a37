/*
 * Sets the screen saver, reads the first display's size and shows an error box through SDL,
 * without needing a window.
 */
#include "platform/backend/Desktop.h"

#include <SDL.h>

#include <cstring>

namespace platform::backend {

void setScreenSaverEnabled(bool enabled) {
  if (enabled)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

std::optional<DisplaySize> desktopDisplaySize() {
  SDL_DisplayMode mode{};
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
  return DisplaySize{mode.w, mode.h};
}

bool showErrorBox(const std::string& title, const std::string& message) {
  // Before video starts there is no current driver to ask, so the environment's choice is read
  // instead. With no name from either, the box is tried.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace platform::backend
