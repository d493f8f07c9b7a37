#pragma once
// A 4 x 5 colour matrix applied to the drawn pixels of an object (the object is drawn into
// an offscreen target, its pixels transformed, the result drawn in its place). Rows give
// red, green, blue and alpha from (r, g, b, a, 1), channels 0..255.
#include <array>
#include <cstdint>

namespace platform {

class ColorMatrixFilter {
public:
  static constexpr double LUMA_R = 0.299;
  static constexpr double LUMA_G = 0.587;
  static constexpr double LUMA_B = 0.114;

  ColorMatrixFilter();
  explicit ColorMatrixFilter(const std::array<double, 20>& matrix) : m_(matrix) {}

  void reset();
  // -1 greyscale (the luma), 0 unchanged, positive more saturated.
  void adjustSaturation(double saturation);
  void greyscale() { adjustSaturation(-1); }
  void adjustBrightness(double brightness);  // -1..1
  void adjustContrast(double contrast);      // -1..1
  void invert();
  // Applies `other` after this one.
  void concat(const std::array<double, 20>& other);

  const std::array<double, 20>& matrix() const { return m_; }
  // Transforms one straight (non-premultiplied) pixel.
  void transform(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) const;

private:
  std::array<double, 20> m_;
};

}  // namespace platform
