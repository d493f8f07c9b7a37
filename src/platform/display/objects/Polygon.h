#pragma once
// Filled polygons: from points, regular (n sides around the origin) and ring sectors.
// Angles are in degrees, 0 at the top (12 o'clock), growing clockwise on screen.
#include <memory>
#include <vector>

#include "platform/display/objects/Mesh.h"

namespace platform {

class Polygon : public Mesh {
public:
  Polygon(std::vector<Point> points, std::uint32_t color = 0xFFFFFF);
  // A regular polygon of `sides` corners on a circle of `radius` about the origin.
  static std::shared_ptr<Polygon> regular(int sides, double radius, std::uint32_t color = 0xFFFFFF);

  const std::vector<Point>& points() const { return points_; }
  void setPoints(std::vector<Point> points);

private:
  void rebuild();
  std::vector<Point> points_;
};

// The part of a ring (innerRadius 0: of a disc) between two angles, drawn with the given
// number of sides for the full circle.
class PolygonSector : public Mesh {
public:
  PolygonSector(int sides, double radius, double innerRadius, double startAngle, double endAngle,
                std::uint32_t color = 0xFFFFFF);

  int sides() const { return sides_; }
  double radius() const { return radius_; }
  double innerRadius() const { return innerRadius_; }
  double startAngle() const { return start_; }
  double endAngle() const { return end_; }
  void setSides(int n);
  void setRadius(double r);
  void setInnerRadius(double r);
  void setStartAngle(double deg);
  void setEndAngle(double deg);

  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

private:
  void rebuild();
  int sides_;
  double radius_, innerRadius_, start_, end_;
};

}  // namespace platform
