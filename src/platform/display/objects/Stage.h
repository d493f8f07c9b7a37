#pragma once
// Root of the display tree: a logical size (the application's, given at start-up) and a
// background colour.
#include <cstdint>

#include "platform/display/objects/DisplayObjectContainer.h"

namespace platform {

class Stage : public DisplayObjectContainer {
public:
  Stage(int width, int height, std::uint32_t color = 0x000000);

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  void setStageSize(int w, int h) { width_ = w; height_ = h; }
  std::uint32_t color() const { return color_; }  // 0xRRGGBB
  void setColor(std::uint32_t c) { color_ = c & 0xFFFFFF; }

  // Inside the stage a touch that hits no child hits the stage itself.
  DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // The stage cannot be moved, scaled or sized.
  void setWidth(double) override {}
  void setHeight(double) override {}

private:
  int width_;
  int height_;
  std::uint32_t color_;
};

}  // namespace platform
