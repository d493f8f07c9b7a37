/*
 * Collects filled shapes as triangles in one mesh, adding to what is there until clear(). Each
 * drawing method builds a convex outline and passes it to fan(), which gives its vertices the
 * current fill alpha. A later beginFill() therefore leaves the alpha of shapes already drawn
 * unchanged. Sizes that are not positive draw nothing.
 */
#include "platform/display/objects/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// Segments for a quarter circle of this radius (smooth at the view's scale).
int quarterSteps(double r) { return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(r, 0.0)) * 1.5)), 2, 32); }
}  // namespace

void Shape::beginFill(std::uint32_t color, double alpha) {
  color_ = color & 0xFFFFFF;
  fillAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void Shape::clear() { clearGeometry(); }

void Shape::fan(const std::vector<Point>& outline) {
  // Every outline here is convex: a fan from its first point.
  if (outline.size() < 3) return;
  // The first two points only set up the fan; each later one adds a triangle, so a rectangle gives
  // (0, 1, 2) and (0, 2, 3).
  int first = -1, prev = -1;
  for (const Point& p : outline) {
    int v = addVertex(p.x, p.y, fillAlpha_);
    if (first < 0)
      first = v;
    else if (prev != first)
      addTriangle(first, prev, v);
    prev = v;
  }
}

void Shape::drawRect(double x, double y, double w, double h) {
  if (!(w > 0) || !(h > 0)) return;
  fan({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void Shape::drawRoundRect(double x, double y, double w, double h, double radius) {
  if (!(w > 0) || !(h > 0)) return;
  double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    drawRect(x, y, w, h);
    return;
  }
  int n = quarterSteps(r);
  std::vector<Point> outline;
  // Corner centres clockwise from the top-right; each arc spans 90 degrees.
  const double cx[4] = {x + w - r, x + w - r, x + r, x + r};
  const double cy[4] = {y + r, y + h - r, y + h - r, y + r};
  for (int c = 0; c < 4; ++c) {
    double a0 = -std::numbers::pi / 2 + c * std::numbers::pi / 2;
    // Both arc ends are included, since the straight sides arise from joining one arc's last point
    // to the next one's first.
    for (int i = 0; i <= n; ++i) {
      double a = a0 + (std::numbers::pi / 2) * i / n;
      outline.push_back({cx[c] + r * std::cos(a), cy[c] + r * std::sin(a)});
    }
  }
  fan(outline);
}

void Shape::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius); }

void Shape::drawEllipse(double x, double y, double w, double h) {
  if (!(w > 0) || !(h > 0)) return;
  // A radius of 100 gives 15 steps a quarter, so 60 points.
  int n = quarterSteps(std::max(w, h) / 2) * 4;
  std::vector<Point> outline;
  for (int i = 0; i < n; ++i) {
    double a = 2 * std::numbers::pi * i / n;
    outline.push_back({x + w / 2 + w / 2 * std::cos(a), y + h / 2 + h / 2 * std::sin(a)});
  }
  fan(outline);
}

}  // namespace platform
