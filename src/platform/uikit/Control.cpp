/*
 * Gathers changes as flags and draws them later in one pass. Setters call invalidate, which queues
 * the control; validate then runs draw() and replaces the flags with those raised meanwhile.
 * depth_ doubles as the stage marker: it is -1 off the stage and the number of ancestors on it.
 * Flags set off the stage wait in flags_ until onAddedToStage queues them.
 */
#include "platform/uikit/Control.h"

#include <cmath>

namespace platform {

Control::Control() {
  // A new control starts invalid, so it draws after its first arrival even if nothing was set.
  flags_.insert(InvalidationFlag::ALL);
  addEventListener("addedToStage", [this](Event&) { onAddedToStage(); });
  addEventListener("removedFromStage", [this](Event&) { depth_ = -1; });
}

Control::~Control() = default;

void Control::setWidth(double w) {
  // The width given includes the scale: 100 at scale 2 is stored as 50. At scale 0 it is stored
  // undivided.
  double s = std::fabs(scaleX());
  w = s > 0 ? w / s : w;
  if (w == actualWidth_) return;
  actualWidth_ = w;
  invalidate(InvalidationFlag::SIZE);
}

void Control::setHeight(double h) {
  double s = std::fabs(scaleY());
  h = s > 0 ? h / s : h;
  if (h == actualHeight_) return;
  actualHeight_ = h;
  invalidate(InvalidationFlag::SIZE);
}

void Control::setSize(double w, double h) {
  if (w == actualWidth_ && h == actualHeight_) return;
  actualWidth_ = w;
  actualHeight_ = h;
  invalidate(InvalidationFlag::SIZE);
}

void Control::setActualSize(double w, double h) {
  actualWidth_ = w;
  actualHeight_ = h;
}

Rectangle Control::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfRect(Rectangle{0, 0, actualWidth_, actualHeight_}, targetSpace);
}

DisplayObject* Control::hitTest(const Point& local, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (DisplayObject* child = DisplayObjectContainer::hitTest(local, forTouch)) return child;
  return Rectangle{0, 0, actualWidth_, actualHeight_}.contains(local) ? this : nullptr;
}

void Control::setIsEnabled(bool e) {
  if (e == isEnabled_) return;
  isEnabled_ = e;
  invalidate(InvalidationFlag::STATE);
}

void Control::invalidate(const std::string& flag) {
  if (validating_) {
    raised_.insert(flag);  // a change made while drawing is drawn in the next pass
    enqueue();
    return;
  }
  bool wasInvalid = !flags_.empty();
  flags_.insert(flag);
  // Only the first flag queues the control; later ones join the pass already pending.
  if (!wasInvalid) enqueue();
}

bool Control::isInvalid(const std::string& flag) const {
  if (flag.empty()) return !flags_.empty();
  return flags_.count(flag) > 0 || flags_.count(InvalidationFlag::ALL) > 0;
}

void Control::enqueue() {
  // The depth test also covers constructors, where shared_from_this() would throw because no
  // shared_ptr owns the object yet.
  if (depth_ < 0 || isDisposed()) return;  // queued when it reaches the stage
  ValidationQueue::main().add(std::dynamic_pointer_cast<IValidating>(shared_from_this()));
}

void Control::onAddedToStage() {
  int d = 0;
  for (const DisplayObject* p = parent(); p; p = p->parent()) ++d;
  depth_ = d;
  if (!initialized_) {
    initialized_ = true;
    initialize();
  }
  // Comes after initialize(), whose own changes do not queue a control that is already invalid.
  if (!flags_.empty()) enqueue();
}

void Control::validate() {
  if (isDisposed() || depth_ < 0 || flags_.empty() || !stage()) return;
  if (validating_) {
    enqueue();
    return;
  }
  validating_ = true;
  ++validations_;
  try {
    draw();
  } catch (...) {
    // A failed pass drops the flags it was drawing, as a finished one does; only those raised
    // during it remain.
    validating_ = false;
    flags_ = std::move(raised_);
    raised_.clear();
    throw;
  }
  validating_ = false;
  flags_ = std::move(raised_);
  raised_.clear();
}

void Control::dispose() {
  flags_.clear();
  DisplayObjectContainer::dispose();
}

}  // namespace platform
