/*
 * Stores coloured triangles as a vertex list plus an index list, three indices to a triangle, and
 * answers bounds, hit tests and drawing from them. Derived classes build a shape by clearing the
 * geometry, adding vertices and joining the returned indices into triangles. The free function
 * triangulate turns a polygon outline into such index triples by cutting off one corner at a time.
 */
#include "platform/display/objects/Mesh.h"

#include <cmath>

namespace platform {

// Colour is stored per vertex, so existing vertices are repainted here; later ones take color_ in
// addVertex.
void Mesh::setColor(std::uint32_t rgb) {
  color_ = rgb & 0xFFFFFF;
  for (auto& v : vertices_) v.color = color_;
}

// Both lists go together, because indices left behind would point at vertices that are gone.
void Mesh::clearGeometry() {
  vertices_.clear();
  indices_.clear();
}

int Mesh::addVertex(double x, double y, double alpha) {
  Vertex v;
  v.x = static_cast<float>(x);
  v.y = static_cast<float>(y);
  v.color = color_;
  v.alpha = static_cast<float>(alpha);
  vertices_.push_back(v);
  return static_cast<int>(vertices_.size()) - 1;
}

// The arguments must be indices returned by addVertex since the last clearGeometry; hitTest uses
// them directly to index vertices_.
void Mesh::addTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

Rectangle Mesh::getBounds(const DisplayObject* targetSpace) const {
  if (vertices_.empty()) return DisplayObject::getBounds(targetSpace);
  Matrix m = getTransformationMatrix(targetSpace);
  BoundsBuilder bounds;
  // Transforming each vertex keeps the box tight under rotation, unlike transforming a local box.
  for (const auto& v : vertices_) bounds.add(m.transform(v.x, v.y));
  return bounds.rect();
}

DisplayObject* Mesh::hitTest(const Point& p, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const Vertex& a = vertices_[static_cast<std::size_t>(indices_[i])];
    const Vertex& b = vertices_[static_cast<std::size_t>(indices_[i + 1])];
    const Vertex& c = vertices_[static_cast<std::size_t>(indices_[i + 2])];
    double d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    double d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    double d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Each d tells on which side of an edge the point lies. Mixed signs mean outside; zeros count
    // as inside, and either winding works. For (0,0), (4,0), (0,4) and point (1,1) they are 4, 8
    // and 4, a hit.
    if (!(neg && pos)) return this;
  }
  return nullptr;
}

void Mesh::render(Painter& painter, const RenderState& state) {
  painter.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), nullptr, state);
}

bool Mesh::getNumber(std::string_view name, double& out) const {
  if (name == "color") {
    out = color_;
    return true;
  }
  return DisplayObject::getNumber(name, out);
}

bool Mesh::setNumber(std::string_view name, double value) {
  if (name == "color") {
    setColor(colorFromNumber(value));
    return true;
  }
  return DisplayObject::setNumber(name, value);
}

std::vector<int> triangulate(const std::vector<Point>& pts) {
  std::vector<int> out;
  int n = static_cast<int>(pts.size());
  if (n < 3) return out;
  auto pt = [&](int i) -> const Point& { return pts[static_cast<std::size_t>(i)]; };
  // Sums to twice the signed area; its sign gives the winding. The unit square (0,0), (1,0),
  // (1,1), (0,1) gives 2.
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = pt(i);
    const Point& b = pt((i + 1) % n);
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<int> idx;
  idx.reserve(pts.size());
  // Negative outlines are reversed, so a convex corner has a positive cross product from here on.
  for (int i = 0; i < n; ++i) idx.push_back(area >= 0 ? i : n - 1 - i);  // counter-clockwise in math sense
  auto cross = [&](int a, int b, int c) {
    return (pt(b).x - pt(a).x) * (pt(c).y - pt(a).y) - (pt(b).y - pt(a).y) * (pt(c).x - pt(a).x);
  };
  // Edges count as inside, so a vertex touching the candidate triangle also blocks it.
  auto inside = [&](int p, int a, int b, int c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  int guard = 0;
  while (idx.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    const std::size_t m = idx.size();
    for (std::size_t i = 0; i < m; ++i) {
      int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      if (cross(a, b, c) <= 0) continue;  // reflex or flat
      bool ear = true;
      for (int j : idx)
        if (j != a && j != b && j != c && inside(j, a, b, c)) {
          ear = false;
          break;
        }
      if (!ear) continue;
      // Corner b is cut off and its neighbours become adjacent. The unit square first yields 3, 0,
      // 1 and leaves 1, 2, 3 for the end.
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // Each pass shortens idx by one, with or without a triangle, so the loop ends.
    if (!clipped) {
      // Degenerate input (collinear or self-touching): drop a flat vertex and go on.
      idx.erase(idx.begin());
    }
  }
  // A flat last triangle is left out.
  if (idx.size() == 3 && cross(idx[0], idx[1], idx[2]) != 0) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

}  // namespace platform
