#pragma once
// Pictures in memory: a pixel buffer of the system's (decoded pictures, rasterised text, the
// headless engine's screen), owned by one holder and moved, never copied by accident. Width,
// height, pitch and the pixel pointer are kept beside the handle so reading pixels costs no call.
#include <cstdint>
#include <cstddef>
#include <string>

namespace platform::backend {

struct SurfaceData;  // the system's own picture record

// A rectangle in whole pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The byte orders a buffer is made in: ARGB8888 is 0xAARRGGBB in a 32-bit word; RGBA32 is the
// bytes R, G, B, A in memory.
enum class PixelFormat : std::uint8_t { Argb8888, Rgba32, Rgb888, Other };

class Surface {
public:
  Surface() = default;
  // Transparent black pixels (0 in every byte); empty when it cannot be made (lastError()).
  static Surface create(int width, int height, PixelFormat format = PixelFormat::Argb8888);
  // Takes ownership of a system picture record (null: empty).
  static Surface adopt(SurfaceData* data);
  ~Surface();
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  int pitch() const { return pitch_; }
  std::uint8_t* pixels() const { return pixels_; }
  const std::uint32_t* row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_);
  }
  std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_); }
  PixelFormat format() const;
  SurfaceData* data() const { return data_; }

  // A copy converted to ARGB8888; empty on failure (lastError()).
  Surface toArgb() const;
  // A copy in the same format; empty on failure.
  Surface duplicate() const;
  // Sets every pixel of `area` (all: null) to the raw value `pixel` in the buffer's format.
  void fill(std::uint32_t pixel, const Rect* area = nullptr);
  // The raw pixel value of an opaque or see-through colour in this buffer's format.
  std::uint32_t mapRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const;
  // Copies `source` over this buffer with its top-left at (x, y), alpha and all (no blending),
  // clipped to this buffer; false when the copy fails.
  bool copyIn(const Surface& source, int x, int y);

private:
  explicit Surface(SurfaceData* data);
  void release();
  SurfaceData* data_ = nullptr;
  int w_ = 0, h_ = 0, pitch_ = 0;
  std::uint8_t* pixels_ = nullptr;
};

// Why the last call into the system failed.
std::string lastError();

}  // namespace platform::backend
