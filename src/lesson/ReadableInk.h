#pragma once
// The colour of a text that must stay readable on a known ground: the wanted colour where it
// stands out enough, else the lessons' dark ink. Large text (36 points and more) needs a contrast
// of 3:1, smaller text 4.5:1, as relative luminances go.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/display/textures/Texture.h"

namespace lexoria::ink {

inline constexpr std::uint32_t kDark = 0x333333;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr double kLargeText = 36;

inline double luminance(std::uint32_t rgb) {
  auto channel = [](std::uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

inline double contrast(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double neededContrast(double fontSize) { return fontSize >= kLargeText ? 3.0 : 4.5; }

// `wanted` on `ground` when it reads there at `fontSize`, else whichever of dark and white reads
// better.
inline std::uint32_t on(std::uint32_t ground, double fontSize, std::uint32_t wanted = kWhite) {
  if (contrast(wanted, ground) >= neededContrast(fontSize)) return wanted;
  return contrast(kDark, ground) >= contrast(kWhite, ground) ? kDark : kWhite;
}

// The colour at the middle of a picture, where a label over it stands; none where the picture is
// transparent there or its pixels are gone.
inline std::optional<std::uint32_t> groundAtCentre(const platform::Texture& picture) {
  const platform::Point uv = picture.toRootUV(0.5, 0.5);
  const std::uint32_t argb = picture.sourcePixel(static_cast<int>(uv.x * picture.nativeWidth()),
                                                 static_cast<int>(uv.y * picture.nativeHeight()));
  if ((argb >> 24) < 0x80) return std::nullopt;
  return argb & 0xFFFFFF;
}

// `wanted` over the middle of `picture`, or a readable ink where it would not read there.
inline std::uint32_t over(const platform::TexturePtr& picture, double fontSize, std::uint32_t wanted) {
  const auto ground = picture ? groundAtCentre(*picture) : std::nullopt;
  return ground ? on(*ground, fontSize, wanted) : wanted;
}

}  // namespace lexoria::ink
