/*
 * Keeps the list of current touches and turns each pointer update into events. update finds or
 * creates the touch for an id, sets its positions, phase and target, marks the other pressed
 * touches stationary and hands over to dispatch, which sends one event to each object concerned. A
 * touch leaves the list after its ended event has been sent.
 */
#include "platform/display/input/TouchProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Stage.h"

namespace platform {

namespace {
constexpr double kMultiTapTime = 0.3;
constexpr double kMultiTapDistance = 25;

// Began, moved and stationary all count as pressed.
bool isPressed(const Touch& t) { return t.phase() != TouchPhase::HOVER && t.phase() != TouchPhase::ENDED; }
}  // namespace

TouchPtr TouchProcessor::find(int id) const {
  for (const auto& t : touches_)
    if (t->id() == id) return t;
  return nullptr;
}

std::shared_ptr<DisplayObject> TouchProcessor::hit(double x, double y) {
  DisplayObject* o = stage_.hitTest({x, y}, true);
  if (!o) return nullptr;
  // The shared pointer keeps the object alive while its listeners run. For an object without a
  // shared owner the result owns nothing and must not outlive it.
  auto keep = std::static_pointer_cast<DisplayObject>(o->weak_from_this().lock());
  return keep ? keep : std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>(), o);
}

void TouchProcessor::update(int id, const std::string& phase, double x, double y, double timestamp, bool shift,
                            bool ctrl) {
  TouchPtr touch = find(id);
  std::shared_ptr<DisplayObject> previousHover;
  if (phase == TouchPhase::HOVER) {
    if (touch && isPressed(*touch)) return;  // pressed touches move, they do not hover
    if (!touch) {
      touch = std::make_shared<Touch>(id);
      touch->setPosition(x, y);
      touches_.push_back(touch);
    }
    previousHover = touch->target();
    touch->setPreviousPosition(touch->globalX(), touch->globalY());
    touch->setPosition(x, y);
    touch->setPhase(TouchPhase::HOVER);
    auto target = hit(x, y);
    touch->setTarget(target);
    touch->setTimestamp(timestamp);
    // Still over the same object, so there is none to tell that the pointer left.
    if (previousHover == target) previousHover.reset();
    if (!target && !previousHover) return;
  } else if (phase == TouchPhase::BEGAN) {
    // With multitouch off, a second finger is dropped here. It gets no pressed touch, so its later
    // moves and end are dropped too.
    if (!multitouch_ && std::any_of(touches_.begin(), touches_.end(), [&](const TouchPtr& t) {
          return t->id() != id && isPressed(*t);
        }))
      return;
    auto target = hit(x, y);
    // Leaves before the list is changed, so a press that hits nothing creates no touch.
    if (!target) return;  // outside the stage
    // A press may land on another object than the last hover did; the hovered one then gets an
    // event as well.
    if (touch && touch->phase() == TouchPhase::HOVER) {
      previousHover = touch->target();
      if (previousHover == target) previousHover.reset();
    }
    if (!touch) {
      touch = std::make_shared<Touch>(id);
      touches_.push_back(touch);
    }
    touch->setPosition(x, y);
    // Same as the position, so a touch that has just begun reports no movement.
    touch->setPreviousPosition(x, y);
    touch->setPhase(TouchPhase::BEGAN);
    touch->setTarget(target);
    touch->setTimestamp(timestamp);
    bool near = std::hypot(x - lastTapX_, y - lastTapY_) < kMultiTapDistance;
    // Time and distance are measured from the previous press, not the first: presses in one place
    // at 1.0, 1.2 and 1.4 s count 1, 2, 3. A lastTapTime_ below 0 means there was none yet.
    int taps = (lastTapTime_ >= 0 && timestamp - lastTapTime_ < kMultiTapTime && near) ? lastTapCount_ + 1 : 1;
    touch->setTapCount(taps);
    lastTapTime_ = timestamp;
    lastTapX_ = x;
    lastTapY_ = y;
    lastTapCount_ = taps;
  } else if (phase == TouchPhase::MOVED || phase == TouchPhase::ENDED) {
    // The target is not looked up again: a drag keeps reporting to the object it began on, even
    // when the pointer is elsewhere.
    if (!touch || !isPressed(*touch)) return;
    touch->setPreviousPosition(touch->globalX(), touch->globalY());
    touch->setPosition(x, y);
    touch->setPhase(phase);
    touch->setTimestamp(timestamp);
  } else {
    return;
  }
  // Every other pressed touch is reported as stationary.
  for (const auto& t : touches_)
    if (t != touch && isPressed(*t)) t->setPhase(TouchPhase::STATIONARY);
  dispatch(touch, previousHover, shift, ctrl);
  // Removed after the dispatch, so listeners still find the touch with its ended phase.
  if (touch->phase() == TouchPhase::ENDED) touches_.erase(std::remove(touches_.begin(), touches_.end(), touch), touches_.end());
}

void TouchProcessor::dispatch(const TouchPtr& changed, const std::shared_ptr<DisplayObject>& extraTarget, bool shift,
                              bool ctrl) {
  // One event per distinct target: the changed touch's first, then the other touches', then
  // the object the pointer just left (which then finds no touch of its own).
  std::vector<TouchPtr> list;
  list.push_back(changed);
  for (const auto& t : touches_)
    if (t != changed && t->phase() != TouchPhase::HOVER) list.push_back(t);
  std::vector<std::shared_ptr<DisplayObject>> targets;
  // Holding shared pointers keeps every target alive until the loop below is done, even if a
  // listener removes it from the tree.
  for (const auto& t : list)
    if (auto tg = t->target(); tg && std::find(targets.begin(), targets.end(), tg) == targets.end()) targets.push_back(tg);
  if (extraTarget && std::find(targets.begin(), targets.end(), extraTarget) == targets.end()) targets.push_back(extraTarget);
  for (const auto& tg : targets) {
    // Each target gets its own event with a copy of the list, though the Touch objects in it are
    // shared.
    TouchEvent e(list, shift, ctrl);
    try {
      tg->dispatchEvent(e);
    } catch (...) {
      // A listener that throws is reported to the run loop, and the remaining targets still get
      // their event.
      RunLoop::main().reportError(std::current_exception());
    }
  }
}

void TouchProcessor::cancelAll(double timestamp) {
  // update erases ended touches from touches_, so the loop runs over a copy. Touches made
  // stationary by an earlier round still count as pressed and are ended in their turn.
  auto copy = touches_;
  for (const auto& t : copy)
    if (isPressed(*t)) update(t->id(), TouchPhase::ENDED, t->globalX(), t->globalY(), timestamp);
}

}  // namespace platform
