#pragma once
// The vertical knob or track of a scroll field: `height` is its length, `width` its thickness.
#include "control/ScrollBar.h"

namespace lexoria {

class ScrollBarVertical : public ScrollBar {
public:
  explicit ScrollBarVertical(double length = 100, std::uint32_t color = 0xFFFFFF) : ScrollBar(true, length, color) {}
  void setHeight(double h) override { setLength(h); }
  void setWidth(double w) override { setThickness(w); }
};

}  // namespace lexoria
