/*
 * Keeps four corners in vertices_ and draws, measures and hit-tests from them, so moving one
 * corner affects all three. Colour, alpha and position can be set for each corner; a corner number
 * outside 0 to 3 is ignored on writing and reads as zero. Sizes and positions arrive as doubles
 * but are stored as floats.
 */
#include "platform/display/objects/Quad.h"

namespace platform {

Quad::Quad(double width, double height, std::uint32_t color) {
  resetPositions(width, height);
  for (auto& v : vertices_) v.color = color & 0xFFFFFF;
  vertices_[1].u = vertices_[3].u = 1;
  vertices_[2].v = vertices_[3].v = 1;
}

// Overwrites corners moved by setVertexPosition(), but leaves colours, alphas and texture
// coordinates alone.
void Quad::resetPositions(double w, double h) {
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  vertices_[0].x = vertices_[2].x = 0;
  vertices_[1].x = vertices_[3].x = fw;
  vertices_[0].y = vertices_[1].y = 0;
  vertices_[2].y = vertices_[3].y = fh;
}

void Quad::setColor(std::uint32_t rgb) {
  for (auto& v : vertices_) v.color = rgb & 0xFFFFFF;
}

std::uint32_t Quad::getVertexColor(int corner) const { return corner >= 0 && corner < 4 ? vertices_[corner].color : 0; }

void Quad::setVertexColor(int corner, std::uint32_t rgb) {
  if (corner >= 0 && corner < 4) vertices_[corner].color = rgb & 0xFFFFFF;
}

double Quad::getVertexAlpha(int corner) const { return corner >= 0 && corner < 4 ? vertices_[corner].alpha : 0; }

void Quad::setVertexAlpha(int corner, double a) {
  if (corner >= 0 && corner < 4) vertices_[corner].alpha = static_cast<float>(a < 0 ? 0 : (a > 1 ? 1 : a));
}

Point Quad::getVertexPosition(int corner) const {
  if (corner < 0 || corner >= 4) return {};
  return {vertices_[corner].x, vertices_[corner].y};
}

void Quad::setVertexPosition(int corner, const Point& p) {
  if (corner < 0 || corner >= 4) return;
  vertices_[corner].x = static_cast<float>(p.x);
  vertices_[corner].y = static_cast<float>(p.y);
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
  Matrix m = getTransformationMatrix(targetSpace);
  BoundsBuilder bounds;
  // Transforming the actual corners, not a local box, keeps the result tight when the quad is
  // rotated or its corners were moved.
  for (const auto& v : vertices_) bounds.add(m.transform(v.x, v.y));
  return bounds.rect();
}

DisplayObject* Quad::hitTest(const Point& local, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // Inside the quadrilateral: the same side of every edge (0→1→3→2), either winding.
  const int order[4] = {0, 1, 3, 2};
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Vertex& a = vertices_[order[i]];
    const Vertex& b = vertices_[order[(i + 1) % 4]];
    // The sign tells on which side of the edge the point lies. In a 10 by 10 quad, (5, -1) gives
    // -10 for the top edge but 50 for the right one, so it misses.
    double cross = (b.x - a.x) * (local.y - a.y) - (b.y - a.y) * (local.x - a.x);
    int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    // A point on an edge's line takes no side, so the border counts as inside.
    if (s == 0) continue;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return nullptr;
  }
  // Degenerate (zero-area) quads hit nothing.
  return sign != 0 ? this : nullptr;
}

void Quad::render(Painter& painter, const RenderState& state) { painter.drawQuad(vertices_, nullptr, state); }

bool Quad::getNumber(std::string_view name, double& out) const {
  if (name == "color") {
    out = color();
    return true;
  }
  return DisplayObject::getNumber(name, out);
}

bool Quad::setNumber(std::string_view name, double value) {
  if (name == "color") {
    // setColor() is virtual, so a subclass override also receives colours set by name.
    setColor(colorFromNumber(value));
    return true;
  }
  return DisplayObject::setNumber(name, value);
}

}  // namespace platform
