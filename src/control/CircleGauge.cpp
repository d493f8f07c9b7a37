/*
 * Draws the rate as the end angle of one sector that starts at 0. Rate and radius can also be
 * reached by name; other names go on to Sprite.
 */
#include "control/CircleGauge.h"

namespace lexoria {

using namespace platform;

CircleGauge::CircleGauge(double rate, double radius, double innerRadius, std::uint32_t color)
    : _sector(make<PolygonSector>(SIDES, radius, innerRadius, 0, 0, color & 0xFFFFFF)) {
  _sector->setTouchable(false);
  addChild(_sector);
  setRate(rate);
}

void CircleGauge::setRate(double r) {
  _rate = r;
  // The rate is not clamped: 0.25 gives 90 degrees, 1.5 gives 540.
  _sector->setEndAngle(360 * r);
}

bool CircleGauge::getNumber(std::string_view name, double& out) const {
  if (name == "rate" || name == "radius") {
    out = name == "rate" ? _rate : radius();
    return true;
  }
  return Sprite::getNumber(name, out);
}

bool CircleGauge::setNumber(std::string_view name, double value) {
  if (name == "rate") setRate(value);
  else if (name == "radius") setRadius(value);
  else return Sprite::setNumber(name, value);
  return true;
}

}  // namespace lexoria
