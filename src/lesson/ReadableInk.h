#pragma once
// The colour of a lesson text that must stay readable on a known ground: the wanted colour where
// it stands out enough, else the better of the lessons' dark ink and white (the contrast each
// size of text needs is the text module's).
#include <cstdint>
#include <optional>

#include "platform/display/text/TextColor.h"
#include "platform/display/textures/Texture.h"

namespace lexoria::ink {

inline constexpr std::uint32_t kDark = 0x333333;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// `wanted` on `ground` when it reads there at `fontSize`, else whichever of dark and white reads
// better.
inline std::uint32_t on(std::uint32_t ground, double fontSize, std::uint32_t wanted = kWhite) {
  if (platform::contrastRatio(wanted, ground) >= platform::neededContrast(fontSize)) return wanted;
  return platform::contrastRatio(kDark, ground) >= platform::contrastRatio(kWhite, ground) ? kDark : kWhite;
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
