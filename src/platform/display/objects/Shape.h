#pragma once
// Filled vector shapes drawn into one object: rectangles, rounded rectangles, circles and
// ellipses, each in the fill colour set before it.
#include "platform/display/objects/Mesh.h"

namespace platform {

class Shape : public Mesh {
public:
  Shape() = default;

  void beginFill(std::uint32_t color, double alpha = 1);
  void endFill() {}
  void clear();
  void drawRect(double x, double y, double w, double h);
  // Corner radius clamped to half the shorter side.
  void drawRoundRect(double x, double y, double w, double h, double radius);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double w, double h);

private:
  void fan(const std::vector<Point>& outline);
  double fillAlpha_ = 1;
};

}  // namespace platform
