#include "platform/backend/EventWait.h"

#include "platform/backend/SdlHandles.h"

// After our headers: the window system's headers define macros (None, Bool) that our names use.
#include <SDL_syswm.h>

namespace platform::backend {

bool eventsPending() {
  // Pumping reads everything the window system has sent, so a wait on its descriptor afterwards
  // misses nothing already received.
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

int eventQueueDescriptor(Window* window) {
  if (!window) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(sdl(window), &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

}  // namespace platform::backend
