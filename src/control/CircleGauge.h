/*
 * Keeps only the rate itself and leaves radius and colour to the sector, so those have no second
 * copy to fall out of step.
 */
#pragma once
// A coloured ring sector whose angle, 360 × rate degrees from the top clockwise, shows a rate.
#include <cstdint>
#include <memory>

#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class CircleGauge : public platform::Sprite {
public:
  static constexpr int SIDES = 40;

  explicit CircleGauge(double rate = 0, double radius = 0, double innerRadius = 0, std::uint32_t color = 0);

  double rate() const { return _rate; }
  // Change the rate only through here, as this also moves the sector's end angle.
  void setRate(double r);
  double radius() const { return _sector->radius(); }
  void setRadius(double r) { _sector->setRadius(r); }
  std::uint32_t color() const { return _sector->color(); }
  void setColor(std::uint32_t c) { _sector->setColor(c); }
  const std::shared_ptr<platform::PolygonSector>& sector() const { return _sector; }


  // Both return true for a name handled here and otherwise return Sprite's answer.
  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

private:
  double _rate = 0;
  std::shared_ptr<platform::PolygonSector> _sector;
};

}  // namespace lexoria
