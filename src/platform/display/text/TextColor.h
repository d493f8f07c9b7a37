#pragma once
// Text colours that read on their background: contrast as the accessibility guidelines measure
// it (relative luminance of sRGB colours), and a colour's nearest shade that reaches a contrast.
#include <cstdint>

namespace platform {

// Relative luminance of a 0xRRGGBB colour (the top byte is ignored), 0 (black) .. 1 (white).
double relativeLuminance(std::uint32_t rgb);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(std::uint32_t a, std::uint32_t b);
// `color` itself when it reaches `ratio` against `background`, else the lightest darker shade of
// it (on a light background) or the darkest lighter shade (on a dark one) that does.
std::uint32_t readableOn(std::uint32_t color, std::uint32_t background, double ratio);

// Contrast the guidelines ask of text: 4.5:1, and 3:1 for large text (36 pt and more here).
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3;
inline constexpr double kLargeTextSize = 36;
inline double neededContrast(double fontSize) { return fontSize >= kLargeTextSize ? kLargeTextContrast : kTextContrast; }

}  // namespace platform
