/*
 * Keeps one SDL surface per Surface object and frees it when the holder goes. The private
 * constructor reads the size, pitch and pixel pointer once, and create(), adopt() and the copying
 * calls all go through it, so a null from SDL becomes an empty Surface. Moves and release() reset
 * the handle and these cached values together, since a pixel pointer left behind would outlive its
 * buffer.
 */
#include "platform/backend/Pixels.h"

#include <SDL.h>

#include <utility>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

Surface::Surface(SurfaceData* data) : data_(data) {
  if (SDL_Surface* s = sdl(data)) {
    w_ = s->w;
    h_ = s->h;
    pitch_ = s->pitch;
    pixels_ = static_cast<std::uint8_t*>(s->pixels);
  }
}

Surface Surface::create(int width, int height, PixelFormat format) {
  // All three formats take four bytes a pixel, RGB888 leaving one unused, so row() can step
  // through 32-bit words. Other gets ARGB8888.
  const Uint32 f = format == PixelFormat::Rgba32   ? SDL_PIXELFORMAT_RGBA32
                   : format == PixelFormat::Rgb888 ? SDL_PIXELFORMAT_RGB888
                                                   : SDL_PIXELFORMAT_ARGB8888;
  return Surface(handle(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, f)));
}

Surface Surface::adopt(SurfaceData* data) { return Surface(data); }

Surface::~Surface() { release(); }

Surface::Surface(Surface&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)), w_(std::exchange(o.w_, 0)), h_(std::exchange(o.h_, 0)),
      pitch_(std::exchange(o.pitch_, 0)), pixels_(std::exchange(o.pixels_, nullptr)) {}

Surface& Surface::operator=(Surface&& o) noexcept {
  // In a self-move, release() would free the very buffer about to be kept.
  if (this != &o) {
    release();
    data_ = std::exchange(o.data_, nullptr);
    w_ = std::exchange(o.w_, 0);
    h_ = std::exchange(o.h_, 0);
    pitch_ = std::exchange(o.pitch_, 0);
    pixels_ = std::exchange(o.pixels_, nullptr);
  }
  return *this;
}

void Surface::release() {
  if (data_) SDL_FreeSurface(sdl(data_));
  data_ = nullptr;
  w_ = h_ = pitch_ = 0;
  pixels_ = nullptr;
}

PixelFormat Surface::format() const {
  if (!data_) return PixelFormat::Other;
  switch (sdl(data_)->format->format) {
    case SDL_PIXELFORMAT_ARGB8888: return PixelFormat::Argb8888;
    case SDL_PIXELFORMAT_RGBA32: return PixelFormat::Rgba32;
    case SDL_PIXELFORMAT_RGB888: return PixelFormat::Rgb888;
    default: return PixelFormat::Other;
  }
}

Surface Surface::toArgb() const {
  // An empty Surface gives an empty copy, without a call that would set lastError().
  if (!data_) return {};
  return Surface(handle(SDL_ConvertSurfaceFormat(sdl(data_), SDL_PIXELFORMAT_ARGB8888, 0)));
}

Surface Surface::duplicate() const {
  if (!data_) return {};
  return Surface(handle(SDL_DuplicateSurface(sdl(data_))));
}

void Surface::fill(std::uint32_t pixel, const Rect* area) {
  if (!data_) return;
  SDL_Rect r;
  if (area) r = {area->x, area->y, area->w, area->h};
  SDL_FillRect(sdl(data_), area ? &r : nullptr, pixel);
}

std::uint32_t Surface::mapRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const {
  // On ARGB8888, (255, 0, 0, 128) becomes 0x80FF0000, ready for fill(). RGB888 has no place for
  // alpha and drops it.
  return data_ ? SDL_MapRGBA(sdl(data_)->format, r, g, b, a) : 0;
}

bool Surface::copyIn(const Surface& source, int x, int y) {
  if (!data_ || !source.data_) return false;
  SDL_Surface* src = sdl(source.data_);
  SDL_Rect to{x, y, src->w, src->h};
  // The blend mode belongs to the source, so it is changed for this one blit and put back whether
  // or not the blit works; later draws of the source must still blend. A source of width 10 placed
  // at x = -3 shows its columns 3 to 9 from this buffer's left edge.
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);  // a copy, alpha and all
  const bool ok = SDL_BlitSurface(src, nullptr, sdl(data_), &to) == 0;
  SDL_SetSurfaceBlendMode(src, mode);
  return ok;
}

std::string lastError() { return SDL_GetError(); }

}  // namespace platform::backend
