/*
 * Passes text entry straight to SDL, whose text input and clipboard belong to the whole process,
 * and hands clipboard text out as the caller's own string.
 */
#include "platform/backend/TextEntry.h"

#include <SDL.h>

namespace platform::backend {

void startTextInput() { SDL_StartTextInput(); }

void stopTextInput() { SDL_StopTextInput(); }

bool textInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

void setTextInputRect(int x, int y, int width, int height) {
  SDL_Rect r{x, y, width, height};
  SDL_SetTextInputRect(&r);
}

std::optional<std::string> clipboardText() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* clip = SDL_GetClipboardText();
  if (!clip) return std::nullopt;
  std::string text(clip);
  // The string holds its copy by now.
  SDL_free(clip);
  return text;
}

}  // namespace platform::backend
