#include "platform/backend/SystemCursor.h"

#include <SDL.h>

namespace platform::backend {

void showSystemCursor(SystemCursor cursor) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Made once and kept for the process: SDL frees them when video ends.
  static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_Cursor* c = cursor == SystemCursor::Hand ? hand : arrow;
  if (c && SDL_GetCursor() != c) SDL_SetCursor(c);
}

}  // namespace platform::backend
