#include "lesson/doneAnimation/MoveStar.h"

#include "lesson/doneAnimation/EffectView.h"
#include "lesson/doneAnimation/Star.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

MoveStar::MoveStar(int v, std::uint32_t c, double a) : MoveStar(v, c, a, 4 + effectView::randomBelow(3)) {}

MoveStar::MoveStar(int v, std::uint32_t c, double a, double factor)
    : Polygon(starOutline(v, factor), c), vertex(v), color(c), factor_(factor) {
  setAlpha(a);
}

MoveStar::~MoveStar() {
  if (frame_) removeEventListener("enterFrame", frame_);
}

void MoveStar::setMove(double mx, double upward, double g, double ma) {
  posX = x();
  posY = y();
  moveX = mx;
  moveY = -upward;
  gravity = g;
  moveAlpha = ma;
  if (!frame_) frame_ = addEventListener("enterFrame", [this](Event&) { step(); });
}

void MoveStar::step() {
  moveY += gravity;
  const double nx = posX + moveX, ny = posY + moveY;
  if (ny > posY) setAlpha(alpha() + moveAlpha);
  posX = nx;
  posY = ny;
  setPosition(posX, posY);
  const double size = 10 * factor_;
  // A little slack so that fifty steps of -0.02 count as faded despite rounding.
  const bool faded = alpha() <= 1e-9;
  if (faded || posX + size < 0 || posX > effectView::width() || posY - size > effectView::height()) {
    trace("画面外に移動した");
    remove();
  }
}

void MoveStar::remove() {
  if (frame_) {
    removeEventListener("enterFrame", frame_);
    frame_.reset();
  }
  // The frame event may hold the last reference; keep the star alive through its release.
  auto keep = self();
  removeFromParent(true);
}

}  // namespace lexoria
