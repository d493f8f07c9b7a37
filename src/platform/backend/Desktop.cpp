#include "platform/backend/Desktop.h"

#include <SDL.h>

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

}  // namespace platform::backend
