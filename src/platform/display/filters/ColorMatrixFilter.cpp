/*
 * Holds a colour matrix in row order, five entries per row with the offset last, and applies it to
 * single pixels. Each adjustment builds a matrix of its own and passes it to concat, so
 * adjustments add up in call order until reset.
 */
#include "platform/display/filters/ColorMatrixFilter.h"

#include <cmath>

namespace platform {

namespace {
constexpr std::array<double, 20> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

std::uint8_t clampByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(std::lround(v));
}
}  // namespace

ColorMatrixFilter::ColorMatrixFilter() : m_(kIdentity) {}

void ColorMatrixFilter::reset() { m_ = kIdentity; }

void ColorMatrixFilter::concat(const std::array<double, 20>& o) {
  // Result = o * m, both extended to 5 x 5 with (0 0 0 0 1).
  std::array<double, 20> r{};
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t col = 0; col < 5; ++col) {
      double v = 0;
      // The implied fifth row of m_ is (0 0 0 0 1), so the offset of o enters the last column
      // alone, below.
      for (std::size_t k = 0; k < 4; ++k) v += o[row * 5 + k] * m_[k * 5 + col];
      if (col == 4) v += o[row * 5 + 4];
      r[row * 5 + col] = v;
    }
  // Assigned at the end because the loop still reads m_, which may also be the array passed in.
  m_ = r;
}

void ColorMatrixFilter::adjustSaturation(double sat) {
  double s = sat + 1;
  // Each row sums to inv + s = 1, so greys keep their value. At -1, s is 0 and all three colour
  // rows become the luma weights.
  double inv = 1 - s;
  double ir = inv * LUMA_R, ig = inv * LUMA_G, ib = inv * LUMA_B;
  concat({ir + s, ig, ib, 0, 0, ir, ig + s, ib, 0, 0, ir, ig, ib + s, 0, 0, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustBrightness(double b) {
  double o = b * 255;
  concat({1, 0, 0, 0, o, 0, 1, 0, 0, o, 0, 0, 1, 0, o, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustContrast(double c) {
  double s = c + 1;
  // Keeps 128 fixed: for c = 0.5, s is 1.5 and o is -64, and 128 * 1.5 - 64 = 128.
  double o = 128 * (1 - s);
  concat({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0});
}

void ColorMatrixFilter::invert() { concat({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}); }

void ColorMatrixFilter::transform(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) const {
  double in[4] = {double(r), double(g), double(b), double(a)};
  double out[4];
  for (std::size_t row = 0; row < 4; ++row)
    out[row] = m_[row * 5] * in[0] + m_[row * 5 + 1] * in[1] + m_[row * 5 + 2] * in[2] + m_[row * 5 + 3] * in[3] +
               m_[row * 5 + 4];
  r = clampByte(out[0]);
  g = clampByte(out[1]);
  b = clampByte(out[2]);
  a = clampByte(out[3]);
}

}  // namespace platform
