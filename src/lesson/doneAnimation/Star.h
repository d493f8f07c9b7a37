#pragma once
// Filled star particles: Star flies with the done burst; MoveStar moves itself every displayed
// frame with a speed, gravity and fading, and removes itself once faded or out of the view.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/objects/Polygon.h"

namespace lexoria {

// The outline of a star of `points` points, outer radius 5 f and inner radius f, about the origin.
std::vector<platform::Point> starOutline(int points, double f);

class Star : public platform::Polygon {
public:
  static constexpr int VERTEX = 5;
  static const std::vector<std::uint32_t> COLOR_LIST;

  Star();
  double sizeFactor() const { return factor_; }

private:
  Star(double factor, std::uint32_t color);
  double factor_;
};

}  // namespace lexoria
