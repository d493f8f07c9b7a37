/*
 * Masks the colour to 24 bits and sends both size setters to the rectangle instead of scaling the
 * container.
 */
#include "control/ColoredSprite.h"

namespace lexoria {

using namespace platform;

ColoredSprite::ColoredSprite(std::uint32_t color, double width, double height) {
  quad_ = make<Quad>(width, height, color & 0xFFFFFF);
  addChild(quad_);
}

void ColoredSprite::setWidth(double w) { quad_->setWidth(w); }
void ColoredSprite::setHeight(double h) { quad_->setHeight(h); }

}  // namespace lexoria
