#pragma once
// A screen's numbers as data: a box, and where an object goes (which of its points lies at
// which point of its parent). Screens keep them in one constexpr table and call `place`.
#include <optional>

#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

struct Box {
  double width = 0;
  double height = 0;
};

// The object's point that lies at the placement's point.
enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

struct Placement {
  double x = 0;
  double y = 0;
  Anchor anchor = Anchor::TopLeft;
  std::optional<Box> box{};  // the room the object is made for (a label's box), when it has one
};

// Moves the object so that its anchor point lies at the placement's point, reckoned from its
// present width and height; its pivot is left as it is.
inline void place(platform::DisplayObject& object, const Placement& at) {
  const int a = static_cast<int>(at.anchor);
  const double fx = (a % 3) * 0.5, fy = (a / 3) * 0.5;
  object.setPosition(fx == 0 ? at.x : at.x - object.width() * fx, fy == 0 ? at.y : at.y - object.height() * fy);
}

}  // namespace lexoria
