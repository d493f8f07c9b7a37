/*
 * Builds star outlines from alternating outer and inner points and gives each default Star a
 * random size and colour.
 */
#include "lesson/doneAnimation/Star.h"

#include <cmath>
#include <numbers>

#include "lesson/doneAnimation/EffectView.h"

namespace lexoria {

using namespace platform;

const std::vector<std::uint32_t> Star::COLOR_LIST = {0xFFE34D, 0xFF8A3D, 0x5CC8FF, 0x7BE07B, 0xFF6FA8};

std::vector<Point> starOutline(int points, double f) {
  const double outer = 5 * f, inner = f;
  const double step = 2 * std::numbers::pi / points;
  // Angle 0 points up, the polygon's convention.
  auto at = [](double r, double a) { return Point{r * std::sin(a), -r * std::cos(a)}; };
  std::vector<Point> out;
  out.push_back(at(outer, 0));
  // The first tip is already in, so the last round adds only an inner point: 5 points give 10
  // vertices, 36 degrees apart.
  for (int i = 0; i < points; ++i) {
    out.push_back(at(inner, (i + 0.5) * step));
    if (i + 1 < points) out.push_back(at(outer, (i + 1) * step));
  }
  return out;
}

// Delegates so that one random factor serves both the outline and factor_.
Star::Star()
    : Star(effectView::randomBetween(4, 7),
           COLOR_LIST[static_cast<std::size_t>(effectView::randomBelow(static_cast<int>(COLOR_LIST.size())))]) {}

Star::Star(double factor, std::uint32_t color) : Polygon(starOutline(VERTEX, factor), color), factor_(factor) {}

}  // namespace lexoria
