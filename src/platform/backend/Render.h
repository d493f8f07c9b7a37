#pragma once
// The render device: a renderer (on a window or on a pixel buffer), its textures, and the calls
// the display engine draws with (geometry runs, blits, fills, clips, blend modes, offscreen
// targets, reading pixels back, the video upload, presenting). Thin by design: each call is one
// or a few of the system's own, made once per batch, or per blitted rectangle on the software
// renderer, as the engine did before it went through here.
#include <cstdint>
#include <vector>

#include "platform/backend/Pixels.h"

namespace platform::backend {

struct Renderer;    // the system's renderer
struct GpuTexture;  // a texture made on a renderer

enum class Blend : std::uint8_t { None, Blend, Add, Multiply };
enum class TextureFormat : std::uint8_t { Argb8888, Rgba32, Iyuv, Other };
enum class TextureAccess : std::uint8_t { Static, Streaming, Target };

struct Color8 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One vertex of a geometry run in target pixels, laid out as the renderer's own vertex (the run
// is handed over without a copy); texture coordinates in 0..1.
struct GeometryVertex {
  float x, y;
  Color8 color;
  float u, v;
};

// The renderer rasterises in software (upright rectangles are then far cheaper blitted).
bool isSoftware(Renderer* renderer);
// The size of what it draws on, in pixels.
bool outputSize(Renderer* renderer, int& width, int& height);

// Null (lastError()) when it cannot be made.
GpuTexture* createTexture(Renderer* renderer, TextureFormat format, TextureAccess access, int width, int height);
// A static texture with the buffer's pixels, blended by default.
GpuTexture* uploadSurface(Renderer* renderer, const Surface& pixels);
void destroyTexture(GpuTexture* texture);
// False when the texture cannot be asked.
bool textureSize(GpuTexture* texture, int& width, int& height);
TextureFormat textureFormat(GpuTexture* texture);
// Replaces `area` (all: null) with ARGB8888 or RGBA32 rows `pitch` bytes apart.
bool updateTexture(GpuTexture* texture, const Rect* area, const void* pixels, int pitch);
// Replaces the whole of an IYUV texture with three planes.
bool updateYuvTexture(GpuTexture* texture, const std::uint8_t* y, int yPitch, const std::uint8_t* u, int uPitch,
                      const std::uint8_t* v, int vPitch);

void setTextureBlend(GpuTexture* texture, Blend blend);
Blend textureBlend(GpuTexture* texture);
// Linear (true) or nearest-texel sampling.
void setTextureSmoothing(GpuTexture* texture, bool smooth);
// The colour and alpha every texel is multiplied by.
void setTextureTint(GpuTexture* texture, Color8 tint);
Color8 textureTint(GpuTexture* texture);

// Drawing. A null clip draws everywhere.
void setClip(Renderer* renderer, const Rect* clip);
void setDrawBlend(Renderer* renderer, Blend blend);
void setDrawColor(Renderer* renderer, Color8 color);
void clear(Renderer* renderer);
void fillRect(Renderer* renderer, const Rect& area);
// The texture's `source` (all: null) stretched into `target` (all: null).
bool copy(Renderer* renderer, GpuTexture* texture, const Rect* source, const Rect* target);
// Triangles by indices into `vertices`, textured when `texture` is not null.
bool geometry(Renderer* renderer, GpuTexture* texture, const GeometryVertex* vertices, int numVertices,
              const int* indices, int numIndices);
// Hands queued drawing to the target now (a software renderer's pixels are then up to date).
void flush(Renderer* renderer);
void present(Renderer* renderer);
// Shows only `areas` of what was drawn when the renderer draws in software on a window's own
// pixels (the rest of the window keeps what it showed); the whole frame otherwise, or when none.
void present(Renderer* renderer, const std::vector<Rect>& areas);

// Offscreen targets: a Target texture to draw on (null: the screen again).
GpuTexture* renderTarget(Renderer* renderer);
bool setRenderTarget(Renderer* renderer, GpuTexture* target);
// The current target's `area` (all: null) as ARGB8888 rows `pitch` bytes apart.
bool readPixels(Renderer* renderer, const Rect* area, void* argb, int pitch);

// The screen's pixels of a software renderer drawing on it now (not on a texture), when blending
// onto them directly is possible: the buffer it draws on (`target`, else its window's).
struct DirectPixels {
  std::uint8_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  bool alpha = false;  // the pixels keep an alpha channel (ARGB8888; else RGB888)
};
bool directPixels(Renderer* renderer, const Surface* target, DirectPixels& out);

// The overlap of two rectangles; false when they do not overlap.
bool intersect(const Rect& a, const Rect& b, Rect& out);

}  // namespace platform::backend
