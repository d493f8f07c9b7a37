#include "platform/display/text/TextColor.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double linear(std::uint32_t rgb, int shift) {
  double c = static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Each channel moved the share t of the way to black (t < 0: to white).
std::uint32_t shade(std::uint32_t rgb, double t) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    double c = static_cast<double>((rgb >> shift) & 0xFF);
    double v = t >= 0 ? c * (1 - t) : c + (255 - c) * -t;
    out |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
  }
  return out;
}

}  // namespace

double relativeLuminance(std::uint32_t rgb) {
  return 0.2126 * linear(rgb, 16) + 0.7152 * linear(rgb, 8) + 0.0722 * linear(rgb, 0);
}

double contrastRatio(std::uint32_t a, std::uint32_t b) {
  double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t readableOn(std::uint32_t color, std::uint32_t background, double ratio) {
  color &= 0xFFFFFF;
  if (contrastRatio(color, background) >= ratio) return color;
  const double toward = relativeLuminance(background) > 0.18 ? 1 : -1;
  // Contrast grows with the step: the smallest step that reaches the ratio, found by halving.
  double lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    double mid = (lo + hi) / 2;
    if (contrastRatio(shade(color, toward * mid), background) >= ratio) hi = mid;
    else lo = mid;
  }
  return shade(color, toward * hi);
}

}  // namespace platform
