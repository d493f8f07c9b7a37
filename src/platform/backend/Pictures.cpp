/*
 * Decodes files and byte ranges through SDL_image into Surfaces that own their pixels, and writes
 * Surfaces as PNG.
 */
#include "platform/backend/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

std::string pictureFileError(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::string("cannot open: ") + SDL_GetError();
  // The 1 makes SDL_image close the stream, even when decoding fails, so no path here closes it.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return std::string("not a picture: ") + IMG_GetError();
  SDL_FreeSurface(s);
  return {};
}

Surface decodePicture(std::span<const std::uint8_t> bytes, const char* format) {
  // The stream reads the caller's bytes in place; they need to last only until this call returns.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return {};
  return Surface::adopt(handle(IMG_LoadTyped_RW(rw, 1, format)));
}

Surface loadPicture(const std::filesystem::path& file) { return Surface::adopt(handle(IMG_Load(file.c_str()))); }

std::string pictureError() { return IMG_GetError(); }

bool savePng(const Surface& surface, const std::filesystem::path& file) {
  // An empty Surface fails here without touching the file.
  return surface && IMG_SavePNG(sdl(surface), file.c_str()) == 0;
}

bool decodeAnimation(std::span<const std::uint8_t> bytes, Animation& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  IMG_Animation* anim = rw ? IMG_LoadAnimation_RW(rw, 1) : nullptr;
  // Checked before `out` is changed, so a failure leaves the caller's previous animation intact.
  if (!anim || anim->count <= 0) {
    if (anim) IMG_FreeAnimation(anim);
    error = SDL_GetError();
    return false;
  }
  out.width = anim->w;
  out.height = anim->h;
  out.frames.clear();
  out.delaysMs.clear();
  for (int i = 0; i < anim->count; ++i) {
    // The frames change hands: the animation record frees none of them.
    out.frames.push_back(Surface::adopt(handle(anim->frames[i])));
    // Without this, IMG_FreeAnimation() would free a frame that its Surface also frees.
    anim->frames[i] = nullptr;
    // A delay is pushed for each frame even when none are given, so both lists keep the same
    // length.
    out.delaysMs.push_back(anim->delays ? anim->delays[i] : 0);
  }
  IMG_FreeAnimation(anim);
  return true;
}

}  // namespace platform::backend
