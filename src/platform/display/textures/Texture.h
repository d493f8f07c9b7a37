#pragma once
// Textures: decoded pictures, single colours, copies of pixel buffers, and sub-textures of
// another texture (region plus an optional frame that restores trimmed padding).
//
// A root texture keeps its decoded pixels and uploads them to the renderer on first use, so
// it survives a lost graphics context (the engine drops every upload on a render reset) and
// can be created before any renderer exists. Ownership is shared: an image keeps its texture
// (and a sub-texture its parent) alive.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/display/Geometry.h"

namespace platform::backend {
class Surface;
struct Renderer;
struct GpuTexture;
}  // namespace platform::backend

namespace platform {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture : public Object {
public:
  ~Texture() override;

  // Decodes PNG, JPEG or GIF bytes (".atf" content is sniffed the same way). Throws
  // DisplayError with `what` naming the source when the bytes are not a picture.
  static TexturePtr fromBytes(const void* data, std::size_t size, const std::string& what = "picture",
                              double scale = 1);
  static TexturePtr fromFile(const std::string& path, double scale = 1);
  // Copies the buffer's pixels; the caller keeps the buffer.
  static TexturePtr fromSurface(const backend::Surface& surface, double scale = 1);
  // A new root texture with its own copy of this one's root pixels (not uploaded yet).
  TexturePtr copy(double scale = 1) const;
  // One colour, 0xAARRGGBB.
  static TexturePtr fromColor(int width, int height, std::uint32_t argb, double scale = 1);
  // A part of `parent`: region in the parent's points, frame (x, y negative for padding,
  // width and height the untrimmed size) and rotated (the region is stored turned a
  // quarter clockwise and shown turned back).
  static TexturePtr fromTexture(TexturePtr parent, const Rectangle& region,
                                std::optional<Rectangle> frame = std::nullopt, bool rotated = false);

  // Size in points (frame size when framed).
  double width() const;
  double height() const;
  // Pixel size of the root picture.
  int nativeWidth() const;
  int nativeHeight() const;
  double scale() const;
  const std::optional<Rectangle>& frame() const { return frame_; }
  const Rectangle& region() const { return region_; }  // in the parent's points
  bool rotated() const { return rotated_; }
  const TexturePtr& parent() const { return parent_; }
  bool isSubTexture() const { return parent_ != nullptr; }

  // Maps (u, v) in 0..1 of this texture's region to the root's texture coordinates.
  Point toRootUV(double u, double v) const;
  // The uploaded texture for this renderer (uploads on demand); null after dispose.
  backend::GpuTexture* gpuTexture(backend::Renderer* renderer) const;
  // Identifies the root picture; never reused within the process (0 when disposed).
  std::uint64_t serial() const;
  // Every pixel of the root's picture is opaque (so a plain copy draws it as blending would).
  bool opaque() const;
  // The root picture's alpha by tiles of kTile pixels (row by row): what each tile's pixels all
  // are, so that a blit can skip the transparent ones and copy the opaque ones. Made on first
  // use and again after the pixels change; null without decoded pixels.
  enum class TileAlpha : std::uint8_t { Transparent, Opaque, Mixed };
  struct AlphaTiles {
    static constexpr int kTile = 32;
    int cols = 0, rows = 0;
    std::uint64_t serial = 0;
    std::vector<TileAlpha> tiles;
    TileAlpha at(int col, int row) const {
      return tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)];
    }
  };
  const AlphaTiles* alphaTiles() const;
  // Root pixel at (x, y) in pixels of the decoded source, 0xAARRGGBB (0 outside).
  std::uint32_t sourcePixel(int x, int y) const;

  // Root textures only: copies `pixels` into the picture at (x, y) in pixels, first clearing
  // `clear` pixels around it to transparent, and updates the upload in place. The picture gets
  // a new serial. False when it does not fit or the texture is disposed.
  bool updatePixels(int x, int y, const backend::Surface& pixels, int clear = 0);

  // The owner's release: frees the GPU copy and the decoded pixels now, unless something
  // else still holds this texture or a sub-texture of it (then they go with the last holder).
  void dispose();
  bool isDisposed() const;

  // Called after the context has been restored and this texture uploaded again.
  void setOnRestore(std::function<void()> f);

  // Drops every upload made to `renderer` (null: to any renderer); they are redone on demand.
  static void releaseUploads(backend::Renderer* renderer);
  // Number of live root textures holding pixels (for tests of release).
  static std::size_t liveRootCount();
  // Bytes of those roots' kept pixels (their uploads hold as many again).
  static std::size_t liveRootBytes();

  struct Root;

private:
  Texture() = default;
  std::shared_ptr<Root> root_;
  TexturePtr parent_;
  Rectangle region_;  // in parent's points (root: the full picture)
  std::optional<Rectangle> frame_;
  bool rotated_ = false;
};

}  // namespace platform
