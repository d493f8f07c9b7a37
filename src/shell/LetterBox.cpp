/*
 * Covers each strip between the logical view and the full drawn area with one quad; where the two
 * share an edge, no quad is made.
 */
#include "shell/LetterBox.h"

#include "platform/display/objects/Quad.h"

namespace lexoria {

using namespace platform;

LetterBox::LetterBox(const ApplicationView& v, std::uint32_t color) {
  auto bar = [&](double x, double y, double w, double h) {
    auto q = make<Quad>(w, h, color);
    q->setPosition(x, y);
    addChild(q);
    masked_ = true;
  };
  // Side bars take only the view's height, because the top and bottom bars run the full width and
  // cover the corners.
  if (v.fullLeft() < v.left()) bar(v.fullLeft(), v.top(), v.left() - v.fullLeft(), v.height());
  if (v.right() < v.fullRight()) bar(v.right(), v.top(), v.fullRight() - v.right(), v.height());
  if (v.fullTop() < v.top()) bar(v.fullLeft(), v.fullTop(), v.fullWidth(), v.top() - v.fullTop());
  if (v.bottom() < v.fullBottom()) bar(v.fullLeft(), v.bottom(), v.fullWidth(), v.fullBottom() - v.bottom());
  setPosition(v.fullLeft(), v.fullTop());
  setTouchable(false);
}

}  // namespace lexoria
