/*
 * Shows a tall content layer through a clipped window and moves it with vertical drags. Drags and
 * changes of the content height both go through setScrollPosition, which keeps the position in
 * range and moves the layer. The background lies outside the clipped layer and stays still.
 */
#include "dialog/DialogScrollField.h"

#include <algorithm>

#include "platform/display/input/TouchEvent.h"

namespace lexoria {

using namespace platform;

DialogScrollField::DialogScrollField(double width, double height, double contentWidth, double contentHeight,
                                     std::uint32_t background)
    : width_(width), height_(height), contentHeight_(contentHeight) {
  background_ = make<Quad>(std::max(1.0, contentWidth), std::max(1.0, height), background);
  addChild(background_);
  clip_ = make<Sprite>();
  clip_->setClipRect(Rectangle{0, 0, width, height});
  addChild(clip_);
  content_ = make<Sprite>();
  clip_->addChild(content_);
  addEventListener(TouchEvent::TOUCH, [this](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    if (!te) return;
    if (auto t = te->getTouch(this, TouchPhase::MOVED)) {
      // Both points are converted to local coordinates, so the content keeps up with the finger
      // when the field is scaled. A move from 300 up to 280 raises the position by 20.
      Point now = globalToLocal({t->globalX(), t->globalY()});
      Point before = globalToLocal({t->previousGlobalX(), t->previousGlobalY()});
      setScrollPosition(position_ - (now.y - before.y));
    }
  });
}

// Content of 1200 in a height of 889 can scroll by 311. The floor of 0 also keeps the clamp's
// bounds in order when the content fits.
double DialogScrollField::maxScroll() const { return std::max(0.0, contentHeight_ - height_); }

void DialogScrollField::setContentHeight(double h) {
  contentHeight_ = h;
  // Set again so that shorter content pulls the position back into the new range.
  setScrollPosition(position_);
}

void DialogScrollField::setScrollPosition(double y) {
  position_ = std::clamp(y, 0.0, maxScroll());
  content_->setY(-position_);
}

}  // namespace lexoria
