#pragma once
// A rectangle of one colour or of four corner colours. Corners: 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right.
#include <cstdint>

#include "platform/display/objects/DisplayObject.h"
#include "platform/display/rendering/Painter.h"

namespace platform {

class Quad : public DisplayObject {
public:
  Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

  // Colour of every corner (the last set uniform colour; corner 0 after setVertexColor).
  std::uint32_t color() const { return vertices_[0].color; }
  virtual void setColor(std::uint32_t rgb);
  std::uint32_t getVertexColor(int corner) const;
  void setVertexColor(int corner, std::uint32_t rgb);
  double getVertexAlpha(int corner) const;
  void setVertexAlpha(int corner, double alpha);
  // Position of a corner in local coordinates.
  Point getVertexPosition(int corner) const;
  void setVertexPosition(int corner, const Point& p);

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
  void render(Painter& painter, const RenderState& state) override;

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

  const Vertex (&vertices() const)[4] { return vertices_; }

protected:
  // Sets the corner positions to the rectangle (0, 0, w, h).
  void resetPositions(double w, double h);
  Vertex vertices_[4];
};

}  // namespace platform
