#pragma once
// Points, rectangles and 2D affine matrices in the display tree's coordinate spaces.
#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Rectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool contains(const Point& p) const { return contains(p.x, p.y); }
  Rectangle intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  // Union of two rectangles; an empty operand does not widen the other.
  Rectangle unionWith(const Rectangle& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  bool operator==(const Rectangle& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Axis-aligned bounds of the points added to it.
class BoundsBuilder {
public:
  void add(const Point& p) {
    if (empty_) {
      l_ = r_ = p.x;
      t_ = b_ = p.y;
      empty_ = false;
      return;
    }
    l_ = std::min(l_, p.x);
    t_ = std::min(t_, p.y);
    r_ = std::max(r_, p.x);
    b_ = std::max(b_, p.y);
  }
  bool empty() const { return empty_; }
  Rectangle rect() const { return {l_, t_, r_ - l_, b_ - t_}; }

private:
  double l_ = 0, t_ = 0, r_ = 0, b_ = 0;
  bool empty_ = true;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point transform(double px, double py) const { return {a * px + c * py + tx, b * px + d * py + ty}; }
  Point transform(const Point& p) const { return transform(p.x, p.y); }
  // The transform that applies this one first, then `m`.
  Matrix then(const Matrix& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c,
            c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
  }
  Matrix inverted() const {
    double det = a * d - b * c;
    // A collapsed transform maps no point back: every result is NaN (and hits nothing).
    if (det == 0) {
      double n = std::nan("");
      return {n, n, n, n, n, n};
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Axis-aligned bounds of a transformed rectangle.
  Rectangle transformBounds(const Rectangle& r) const {
    BoundsBuilder bounds;
    bounds.add(transform(r.x, r.y));
    bounds.add(transform(r.right(), r.y));
    bounds.add(transform(r.x, r.bottom()));
    bounds.add(transform(r.right(), r.bottom()));
    return bounds.rect();
  }
};

}  // namespace platform
