/*
 * Builds a toggle that, when it is initialized, fills whichever of its two icon slots is still
 * empty with a box made of plain quads.
 */
#include "platform/uikit/Check.h"

#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace platform {

namespace {

DisplayObjectPtr plainBox(bool ticked) {
  constexpr double kSize = 32, kLine = 3;
  auto box = make<Sprite>();
  box->addChild(make<Quad>(kSize, kSize, 0x3F3430));
  auto inner = make<Quad>(kSize - 2 * kLine, kSize - 2 * kLine, 0xFFFFFF);
  inner->setPosition(kLine, kLine);
  box->addChild(inner);
  if (ticked) {
    // Inset by three line widths: a 14-point square at 9, which leaves 6 points of white inside
    // the 3-point frame.
    auto mark = make<Quad>(kSize - 6 * kLine, kSize - 6 * kLine, 0x3F3430);
    mark->setPosition(3 * kLine, 3 * kLine);
    box->addChild(mark);
  }
  box->setTouchable(false);
  return box;
}

}  // namespace

Check::Check() { setIsToggle(true); }

void Check::initialize() {
  // The theme ran before this: keep the icons it gave.
  if (!defaultIcon()) setDefaultIcon(plainBox(false));
  if (!selectedIcon()) setSelectedIcon(plainBox(true));
}

}  // namespace platform
