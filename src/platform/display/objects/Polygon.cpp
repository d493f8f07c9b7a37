/*
 * Turns outline parameters into the vertices and indices kept by Mesh. Both classes hold their
 * inputs as fields, and the constructors and setters here end in rebuild(), which starts over from
 * cleared geometry, so fields and triangles stay in step. Polygon leaves the splitting to
 * triangulate(), while PolygonSector places its points with onCircle() and joins them itself.
 * Access by name goes through the same setters.
 */
#include "platform/display/objects/Polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// Sine gives x and negated cosine gives y, because y grows downwards: radius 10 lands on (0, -10)
// at 0 degrees and on (10, 0) at 90.
Point onCircle(double radius, double degrees) {
  double r = degrees * std::numbers::pi / 180;
  return {radius * std::sin(r), -radius * std::cos(r)};
}
}  // namespace

Polygon::Polygon(std::vector<Point> points, std::uint32_t color) : Mesh(color), points_(std::move(points)) { rebuild(); }

std::shared_ptr<Polygon> Polygon::regular(int sides, double radius, std::uint32_t color) {
  sides = std::max(3, sides);
  std::vector<Point> pts;
  for (int i = 0; i < sides; ++i) pts.push_back(onCircle(radius, 360.0 * i / sides));
  return std::make_shared<Polygon>(std::move(pts), color);
}

void Polygon::setPoints(std::vector<Point> points) {
  points_ = std::move(points);
  rebuild();
}

void Polygon::rebuild() {
  clearGeometry();
  for (const Point& p : points_) addVertex(p.x, p.y);
  // These indices are positions in points_, so the vertices above must go in unskipped and in the
  // same order.
  for (int i : triangulate(points_)) indices_.push_back(i);
}

PolygonSector::PolygonSector(int sides, double radius, double innerRadius, double startAngle, double endAngle,
                             std::uint32_t color)
    : Mesh(color), sides_(std::max(3, sides)), radius_(radius), innerRadius_(innerRadius), start_(startAngle),
      end_(endAngle) {
  rebuild();
}

void PolygonSector::setSides(int n) {
  sides_ = std::max(3, n);
  rebuild();
}
void PolygonSector::setRadius(double r) {
  radius_ = r;
  rebuild();
}
void PolygonSector::setInnerRadius(double r) {
  innerRadius_ = r;
  rebuild();
}
void PolygonSector::setStartAngle(double d) {
  start_ = d;
  rebuild();
}
void PolygonSector::setEndAngle(double d) {
  end_ = d;
  rebuild();
}

void PolygonSector::rebuild() {
  clearGeometry();
  double span = std::min(360.0, end_ - start_);
  // An end angle at or before the start, or a radius that is not positive, leaves the mesh empty.
  if (!(span > 0) || !(radius_ > 0)) return;
  // Steps of one side each; the last step ends exactly at the end angle.
  int steps = std::max(1, static_cast<int>(std::ceil(span / (360.0 / sides_) - 1e-9)));
  std::vector<double> angles;
  // The span is divided evenly: with 4 sides, 0 to 100 degrees takes 2 steps and gives 0, 50 and
  // 100.
  for (int i = 0; i <= steps; ++i) angles.push_back(start_ + span * i / steps);
  double inner = std::clamp(innerRadius_, 0.0, radius_);
  if (inner <= 0) {
    int c = addVertex(0, 0);
    int prev = -1;
    for (double a : angles) {
      Point p = onCircle(radius_, a);
      int v = addVertex(p.x, p.y);
      if (prev >= 0) addTriangle(c, prev, v);
      prev = v;
    }
    return;
  }
  // Each angle after the first closes a four-cornered strip piece with two triangles; -1 marks
  // that there is no previous pair yet.
  int prevOut = -1, prevIn = -1;
  for (double a : angles) {
    Point o = onCircle(radius_, a), in = onCircle(inner, a);
    int vo = addVertex(o.x, o.y), vi = addVertex(in.x, in.y);
    if (prevOut >= 0) {
      addTriangle(prevIn, prevOut, vo);
      addTriangle(prevIn, vo, vi);
    }
    prevOut = vo;
    prevIn = vi;
  }
}

bool PolygonSector::getNumber(std::string_view name, double& out) const {
  if (name == "radius") out = radius_;
  else if (name == "innerRadius") out = innerRadius_;
  else if (name == "startAngle") out = start_;
  else if (name == "endAngle") out = end_;
  else return Mesh::getNumber(name, out);
  return true;
}

bool PolygonSector::setNumber(std::string_view name, double v) {
  if (name == "radius") setRadius(v);
  else if (name == "innerRadius") setInnerRadius(v);
  else if (name == "startAngle") setStartAngle(v);
  else if (name == "endAngle") setEndAngle(v);
  else return Mesh::setNumber(name, v);
  return true;
}

}  // namespace platform
