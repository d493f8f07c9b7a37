#pragma once
// Untextured filled triangles of one colour (base of polygons, sectors and vector shapes).
#include <cstdint>
#include <vector>

#include "platform/display/objects/DisplayObject.h"
#include "platform/display/rendering/Painter.h"

namespace platform {

class Mesh : public DisplayObject {
public:
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // A point hits when it lies in one of the triangles.
  DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
  void render(Painter& painter, const RenderState& state) override;

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

  int numTriangles() const { return static_cast<int>(indices_.size() / 3); }

protected:
  explicit Mesh(std::uint32_t color = 0xFFFFFF) : color_(color & 0xFFFFFF) {}
  void clearGeometry();
  int addVertex(double x, double y, double alpha = 1);
  void addTriangle(int a, int b, int c);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::uint32_t color_;
};

// Ear-clipping triangulation of a simple polygon (either winding); indices into `points`.
std::vector<int> triangulate(const std::vector<Point>& points);

}  // namespace platform
