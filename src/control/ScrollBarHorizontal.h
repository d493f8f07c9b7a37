#pragma once
// The horizontal knob or track of a scroll field: `width` is its length, `height` its
// thickness. Its caps are the vertical cap picture turned a quarter.
#include "control/ScrollBar.h"

namespace lexoria {

class ScrollBarHorizontal : public ScrollBar {
public:
  explicit ScrollBarHorizontal(double length = 100, std::uint32_t color = 0xFFFFFF)
      : ScrollBar(false, length, color) {}
  void setWidth(double w) override { setLength(w); }
  void setHeight(double h) override { setThickness(h); }
};

}  // namespace lexoria
