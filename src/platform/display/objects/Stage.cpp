/*
 * Bounds and hit-testing follow the stored stage size, whatever area the children cover.
 */
#include "platform/display/objects/Stage.h"

namespace platform {

Stage::Stage(int width, int height, std::uint32_t color) : width_(width), height_(height), color_(color & 0xFFFFFF) {}

DisplayObject* Stage::hitTest(const Point& local, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // Checked before the children, so parts of them outside the stage cannot be hit; at width 800, x
  // = 800 is already outside.
  if (local.x < 0 || local.y < 0 || local.x >= width_ || local.y >= height_) return nullptr;
  if (DisplayObject* hit = DisplayObjectContainer::hitTest(local, forTouch)) return hit;
  return this;
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfRect({0, 0, static_cast<double>(width_), static_cast<double>(height_)}, targetSpace);
}

}  // namespace platform
