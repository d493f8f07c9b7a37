#pragma once
// Positions in the scene that reach into the margins of the drawn area around the logical view.
namespace lexoria {

class ScalePositon {
public:
  // The argument less half the horizontal (vertical) margin of the drawn area.
  static double toX(double x);
  static double toY(double y);
};

}  // namespace lexoria
