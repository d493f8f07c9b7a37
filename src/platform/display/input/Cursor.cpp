#include "platform/display/input/Cursor.h"

#include <SDL.h>

namespace platform {

namespace {

CursorKind gKind = CursorKind::Arrow;

SDL_Cursor* systemCursor(CursorKind kind) {
  // Made once and kept for the process: SDL frees them when video ends.
  static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  return kind == CursorKind::Hand ? hand : arrow;
}

}  // namespace

void Cursor::show(CursorKind kind) {
  gKind = kind;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Cursor* c = systemCursor(kind);
  if (c && SDL_GetCursor() != c) SDL_SetCursor(c);
}

CursorKind Cursor::current() { return gKind; }

}  // namespace platform
