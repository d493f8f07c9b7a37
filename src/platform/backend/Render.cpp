/*
 * Carries the display engine's drawing to an SDL renderer, translating rectangles, blend modes and
 * formats on the way. Drawing goes to the current target, which setRenderTarget() switches between
 * a texture and the screen, using the clip, colour and blend set before it. SDL may queue that
 * drawing, so flush(), present() or reading back is what brings it to the pixels. Textures are
 * bare handles: the caller ends each with destroyTexture().
 */
#include "platform/backend/Render.h"

#include <SDL.h>

#include <cstddef>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

// geometry() casts whole vertex arrays to SDL_Vertex, so a difference in size or field place must
// stop the build, or SDL would read colours as coordinates.
static_assert(sizeof(GeometryVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(GeometryVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(GeometryVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(GeometryVertex, u) == offsetof(SDL_Vertex, tex_coord));
static_assert(sizeof(Rect) == sizeof(SDL_Rect));

namespace {

// Rect and SDL_Rect are the same four ints; the rectangles are copied, not aliased.
SDL_Rect toSdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// A value outside the enum also leaves the switch and blends normally.
SDL_BlendMode toSdl(Blend b) {
  switch (b) {
    case Blend::None: return SDL_BLENDMODE_NONE;
    case Blend::Add: return SDL_BLENDMODE_ADD;
    case Blend::Multiply: return SDL_BLENDMODE_MUL;
    case Blend::Blend: break;
  }
  return SDL_BLENDMODE_BLEND;
}

// The four modes survive a trip through textureBlend() and setTextureBlend(). A custom SDL mode
// reads as Blend, so saving and restoring it this way would lose it.
Blend fromSdl(SDL_BlendMode m) {
  switch (m) {
    case SDL_BLENDMODE_NONE: return Blend::None;
    case SDL_BLENDMODE_ADD: return Blend::Add;
    case SDL_BLENDMODE_MUL: return Blend::Multiply;
    default: return Blend::Blend;
  }
}

// Other ends up as ARGB8888, so a texture made with the result of textureFormat() may differ in
// format from the one asked about.
Uint32 toSdl(TextureFormat f) {
  switch (f) {
    case TextureFormat::Rgba32: return SDL_PIXELFORMAT_RGBA32;
    case TextureFormat::Iyuv: return SDL_PIXELFORMAT_IYUV;
    default: return SDL_PIXELFORMAT_ARGB8888;
  }
}

}  // namespace

bool isSoftware(Renderer* renderer) {
  SDL_RendererInfo info{};
  // A null renderer or a failed query counts as not software, which sends present() to its
  // whole-frame path.
  return renderer && SDL_GetRendererInfo(sdl(renderer), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool outputSize(Renderer* renderer, int& width, int& height) {
  return SDL_GetRendererOutputSize(sdl(renderer), &width, &height) == 0;
}

GpuTexture* createTexture(Renderer* renderer, TextureFormat format, TextureAccess access, int width, int height) {
  // The access fixes the later use: only a Target texture can go to setRenderTarget().
  const int a = access == TextureAccess::Target      ? SDL_TEXTUREACCESS_TARGET
                : access == TextureAccess::Streaming ? SDL_TEXTUREACCESS_STREAMING
                                                     : SDL_TEXTUREACCESS_STATIC;
  return handle(SDL_CreateTexture(sdl(renderer), toSdl(format), a, width, height));
}

GpuTexture* uploadSurface(Renderer* renderer, const Surface& pixels) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl(renderer), sdl(pixels));
  // SDL gives the new texture the surface's own blend mode; setting it here makes the result the
  // same for every buffer.
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return handle(t);
}

void destroyTexture(GpuTexture* texture) {
  if (texture) SDL_DestroyTexture(sdl(texture));
}

bool textureSize(GpuTexture* texture, int& width, int& height) {
  return SDL_QueryTexture(sdl(texture), nullptr, nullptr, &width, &height) == 0;
}

TextureFormat textureFormat(GpuTexture* texture) {
  Uint32 f = 0;
  if (SDL_QueryTexture(sdl(texture), &f, nullptr, nullptr, nullptr) != 0) return TextureFormat::Other;
  switch (f) {
    case SDL_PIXELFORMAT_ARGB8888: return TextureFormat::Argb8888;
    case SDL_PIXELFORMAT_RGBA32: return TextureFormat::Rgba32;
    case SDL_PIXELFORMAT_IYUV: return TextureFormat::Iyuv;
    default: return TextureFormat::Other;
  }
}

bool updateTexture(GpuTexture* texture, const Rect* area, const void* pixels, int pitch) {
  SDL_Rect r;
  if (area) r = toSdl(*area);
  return SDL_UpdateTexture(sdl(texture), area ? &r : nullptr, pixels, pitch) == 0;
}

bool updateYuvTexture(GpuTexture* texture, const std::uint8_t* y, int yPitch, const std::uint8_t* u, int uPitch,
                      const std::uint8_t* v, int vPitch) {
  // The null area means the whole texture. In IYUV the u and v planes have half the width and
  // height: a 640 by 480 picture needs 320 by 240 of each.
  return SDL_UpdateYUVTexture(sdl(texture), nullptr, y, yPitch, u, uPitch, v, vPitch) == 0;
}

void setTextureBlend(GpuTexture* texture, Blend blend) { SDL_SetTextureBlendMode(sdl(texture), toSdl(blend)); }

Blend textureBlend(GpuTexture* texture) {
  // The starting value is the answer when SDL cannot tell, as with the all-255 Color8 in
  // textureTint(), which means no tint.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(sdl(texture), &mode);
  return fromSdl(mode);
}

void setTextureSmoothing(GpuTexture* texture, bool smooth) {
  SDL_SetTextureScaleMode(sdl(texture), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void setTextureTint(GpuTexture* texture, Color8 tint) {
  // SDL keeps colour and alpha as separate factors, so both are set each time. Each is a share of
  // 255: an alpha of 128 draws at about half strength.
  SDL_SetTextureColorMod(sdl(texture), tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(sdl(texture), tint.a);
}

Color8 textureTint(GpuTexture* texture) {
  Color8 c;
  SDL_GetTextureColorMod(sdl(texture), &c.r, &c.g, &c.b);
  SDL_GetTextureAlphaMod(sdl(texture), &c.a);
  return c;
}

void setClip(Renderer* renderer, const Rect* clip) {
  SDL_Rect r;
  if (clip) r = toSdl(*clip);
  // SDL takes null as no clip, whereas an empty rectangle would be a clip of its own.
  SDL_RenderSetClipRect(sdl(renderer), clip ? &r : nullptr);
}

void setDrawBlend(Renderer* renderer, Blend blend) { SDL_SetRenderDrawBlendMode(sdl(renderer), toSdl(blend)); }

void setDrawColor(Renderer* renderer, Color8 c) { SDL_SetRenderDrawColor(sdl(renderer), c.r, c.g, c.b, c.a); }

void clear(Renderer* renderer) { SDL_RenderClear(sdl(renderer)); }

void fillRect(Renderer* renderer, const Rect& area) {
  const SDL_Rect r = toSdl(area);
  SDL_RenderFillRect(sdl(renderer), &r);
}

bool copy(Renderer* renderer, GpuTexture* texture, const Rect* source, const Rect* target) {
  // Filled only when the matching pointer is given; otherwise null goes to SDL and these stay
  // unread.
  SDL_Rect s, t;
  if (source) s = toSdl(*source);
  if (target) t = toSdl(*target);
  return SDL_RenderCopy(sdl(renderer), sdl(texture), source ? &s : nullptr, target ? &t : nullptr) == 0;
}

bool geometry(Renderer* renderer, GpuTexture* texture, const GeometryVertex* vertices, int numVertices,
              const int* indices, int numIndices) {
  // The layouts are asserted equal above: the run goes as it is.
  return SDL_RenderGeometry(sdl(renderer), sdl(texture), reinterpret_cast<const SDL_Vertex*>(vertices), numVertices,
                            indices, numIndices) == 0;
}

void flush(Renderer* renderer) { SDL_RenderFlush(sdl(renderer)); }

void present(Renderer* renderer) { SDL_RenderPresent(sdl(renderer)); }

void present(Renderer* renderer, const std::vector<Rect>& areas) {
  SDL_Window* window = SDL_RenderGetWindow(sdl(renderer));
  // An empty list means the whole frame, not nothing. A renderer on a pixel buffer has no window,
  // and a hardware one does not draw on the window's surface, so both take the plain present.
  if (areas.empty() || !window || !isSoftware(renderer)) {
    SDL_RenderPresent(sdl(renderer));
    return;
  }
  // The software renderer draws on the window's surface and presents by updating the window
  // from it: only the drawn areas need updating.
  SDL_RenderFlush(sdl(renderer));
  // The flush above has to come first: drawing still queued would be missing from the surface that
  // the update copies to the window.
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (const Rect& r : areas) rects.push_back(toSdl(r));
  // If the partial update fails, the whole frame is presented so that the drawing still appears.
  if (SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0)
    SDL_RenderPresent(sdl(renderer));
}

GpuTexture* renderTarget(Renderer* renderer) { return handle(SDL_GetRenderTarget(sdl(renderer))); }

bool setRenderTarget(Renderer* renderer, GpuTexture* target) {
  return SDL_SetRenderTarget(sdl(renderer), sdl(target)) == 0;
}

bool readPixels(Renderer* renderer, const Rect* area, void* argb, int pitch) {
  SDL_Rect r;
  if (area) r = toSdl(*area);
  // SDL finishes queued drawing before it reads, so no flush() is needed. `argb` must have room
  // for `pitch` bytes times the number of rows in the area.
  return SDL_RenderReadPixels(sdl(renderer), area ? &r : nullptr, SDL_PIXELFORMAT_ARGB8888, argb, pitch) == 0;
}

bool directPixels(Renderer* renderer, const Surface* target, DirectPixels& out) {
  // With a texture as target, the screen's buffer is not what is being drawn on, so direct
  // blending would land in the wrong place.
  if (SDL_GetRenderTarget(sdl(renderer))) return false;
  SDL_Surface* s = target ? sdl(*target) : nullptr;
  if (!s)
    if (SDL_Window* w = SDL_RenderGetWindow(sdl(renderer))) s = SDL_GetWindowSurface(w);
  // A surface that must be locked has no steady pixel pointer to hand out.
  if (!s || SDL_MUSTLOCK(s) || !s->pixels) return false;
  const Uint32 f = s->format->format;
  // Both formats keep red, green and blue in the same bits of a 32-bit word, so one blending
  // routine can serve them; only the top byte differs, which the last field of `out` reports.
  if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return false;
  // Nothing is flushed here, so the caller must flush() before writing, or queued drawing would
  // later cover it. A window's surface is replaced when the window is resized, so the pointer must
  // be fetched again after that.
  out = {static_cast<std::uint8_t*>(s->pixels), s->pitch, s->w, s->h, f == SDL_PIXELFORMAT_ARGB8888};
  return true;
}

bool intersect(const Rect& a, const Rect& b, Rect& out) {
  const SDL_Rect sa = toSdl(a), sb = toSdl(b);
  SDL_Rect r{};
  // {0, 0, 10, 10} and {5, 5, 10, 10} give {5, 5, 5, 5}. Rectangles that only touch, such as one
  // ending at x = 10 and one starting there, do not overlap, and `out` then keeps its value.
  if (!SDL_IntersectRect(&sa, &sb, &r)) return false;
  out = {r.x, r.y, r.w, r.h};
  return true;
}

}  // namespace platform::backend
