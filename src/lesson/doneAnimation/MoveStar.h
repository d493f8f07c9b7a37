/*
 * Declares a star polygon driven by its own frame listener: setMove takes the star's current
 * position and starts it, step advances it and remove stops it.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/display/objects/Polygon.h"

namespace lexoria {

class MoveStar : public platform::Polygon {
public:
  explicit MoveStar(int vertex = 5, std::uint32_t color = 0xFFFFFF, double alpha = 1);
  ~MoveStar() override;

  // Speeds in points per frame; the vertical one is given upward and stored downward.
  void setMove(double moveX = 0, double upward = 0, double gravity = 0, double moveAlpha = 0);
  void remove();

  int vertex;
  std::uint32_t color;
  // Each step writes this position to the star, so one set from outside lasts only if setMove
  // follows.
  double posX = 0, posY = 0;
  double moveX = 0, moveY = 0, gravity = 0, moveAlpha = 0;
  double sizeFactor() const { return factor_; }
  bool isMoving() const { return static_cast<bool>(frame_); }

private:
  MoveStar(int vertex, std::uint32_t color, double alpha, double factor);
  void step();

  double factor_;
  platform::Listener frame_;
};

using MoveStarPtr = std::shared_ptr<MoveStar>;

}  // namespace lexoria
