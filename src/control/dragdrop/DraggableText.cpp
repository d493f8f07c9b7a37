/*
 * Gives a tile its answers and movements during a drag. The drag system asks dragWillStart() and
 * dragWillEnd(), and the tile either flies to the slot in dragEnd() or goes home through
 * resetPosition(). Both ways end in flyToPosition(), whose flying flag blocks a new drag until
 * arrival.
 */
#include "control/dragdrop/DraggableText.h"

#include <algorithm>
#include <cmath>

#include "control/dragdrop/DragDropSystem.h"
#include "control/dragdrop/DroppableText.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace lexoria {

namespace {
constexpr double kShortestFlight = 0.15;
}

DraggableText::DraggableText(platform::TexturePtr texture, const std::string& text)
    : TextWithBackgroundTexture(std::move(texture), text), textData(text),
      hitType_(DragDropSystem::HIT_TYPE_RECTANGLE) {
  // Taken once from the picture, so the zoom during a drag does not enlarge the hit shape. A 100 ×
  // 60 picture gives 50, 30 and radius 30.
  halfWidth_ = background()->width() / 2;
  halfHeight_ = background()->height() / 2;
  radius_ = std::min(halfWidth_, halfHeight_);
}

bool DraggableText::dragWillStart(IDroppable* droppedOn) {
  if (flying_) return false;
  if (onTap) onTap(droppedOn);
  return true;
}

void DraggableText::dragStarted() {
  if (auto* p = parent()) p->setChildIndex(self(), p->numChildren() - 1);
  setAlpha(draggingAlpha);
  setScale(draggingZoom);
  // Set on the first pick-up only; a later one from a slot must not make that slot the home.
  if (!originalPosition_) originalPosition_ = platform::Point{x(), y()};
}

void DraggableText::dragMoved(double dx, double dy) {
  setX(x() + dx);
  setY(y() + dy);
}

bool DraggableText::dragWillEnd(IDroppable* target) {
  setAlpha(1);
  setScale(1);
  auto* slot = dynamic_cast<DroppableText*>(target);
  // A taken slot, or a target of another kind, sends the tile home; returning false keeps the
  // system from recording a drop.
  if (slot && !slot->droppedDraggable()) return true;
  resetPosition();
  return false;
}

void DraggableText::dragEnd(IDroppable* target) {
  auto* slot = dynamic_cast<DroppableText*>(target);
  if (!slot) return;
  std::weak_ptr<platform::DisplayObject> weakSelf = self();
  // The slot's position is used as the tile's own, so both need parents with the same coordinates.
  flyToPosition(slot->x(), slot->y(), [this, weakSelf, target] {
    if (!weakSelf.lock()) return;
    if (onDropCompleted) onDropCompleted(target);
  });
}

void DraggableText::resetPosition(std::function<void()> onComplete) {
  const platform::Point home = originalPosition_.value_or(platform::Point{x(), y()});
  flyToPosition(home.x, home.y, std::move(onComplete));
}

// At 1500 points a second, 600 points take 0.4 s; 30 points would take 0.02 s and are raised to
// 0.15 s.
double DraggableText::flightTime(double distance) const { return std::max(distance / flySpeed, kShortestFlight); }

void DraggableText::flyToPosition(double toX, double toY, std::function<void()> onComplete) {
  platform::JugglerPtr juggler = jugglar;
  if (!juggler && platform::Engine::current()) juggler = platform::Engine::current()->jugglerPtr();
  // Two flights at once would both write x and y.
  if (flight_ && juggler) juggler->remove(flight_.get());
  flying_ = true;
  const double time = flightTime(std::hypot(toX - x(), toY - y()));
  if (!juggler) {
    // Without a scheduler the tile jumps, and the callback runs before this method returns.
    setPosition(toX, toY);
    flying_ = false;
    if (onComplete) onComplete();
    return;
  }
  flight_ = juggler->tween(self(), time, platform::Value{{"x", toX}, {"y", toY}});
  std::weak_ptr<platform::DisplayObject> weakSelf = self();
  flight_->setOnComplete([this, weakSelf, done = std::move(onComplete)] {
    if (!weakSelf.lock()) return;
    // Both are cleared before the callback, which may start another flight; clearing afterwards
    // would wipe out that flight's state.
    flying_ = false;
    flight_.reset();
    if (done) done();
  });
}

}  // namespace lexoria
