#include "platform/backend/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::backend {

std::string pictureFileError(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::string("cannot open: ") + SDL_GetError();
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return std::string("not a picture: ") + IMG_GetError();
  SDL_FreeSurface(s);
  return {};
}

}  // namespace platform::backend
