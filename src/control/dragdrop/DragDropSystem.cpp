/*
 * Turns touch events into drags and keeps two record lists: the target each item is over, and the
 * target it was dropped on. A touch goes from onTouch() to start(), move() or release(), which
 * call searchHit() and then notify item and target. The item can refuse through dragWillStart()
 * and dragWillEnd(). Registered items and targets are held strongly, while records are weak and
 * are matched by the item's address.
 */
#include "control/dragdrop/DragDropSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

using platform::DisplayObject;
using platform::Event;
using platform::TouchEvent;

// The listeners capture this object, so they are taken off the items before it goes.
DragDropSystem::~DragDropSystem() {
  for (auto& r : draggableList_) unlisten(r);
}

// Clearing the object pointer marks the entry as done, so a second call does nothing.
void DragDropSystem::unlisten(Registered& r) {
  if (!r.object) return;
  r.object->removeEventListener(TouchEvent::TOUCH, r.touchListener);
  r.object->removeEventListener("removedFromStage", r.removedListener);
  r.object = nullptr;
}

void DragDropSystem::deactivate() {
  isActivated_ = false;
  // Copy: a release may call back into the lists.
  auto list = draggableList_;
  // The flag is already down, so touches arriving during these releases are ignored. The copy also
  // keeps each item alive until its release is over.
  for (auto& r : list)
    if (r.draggable->isDragging()) release(*r.draggable);
}

void DragDropSystem::addDraggable(const std::shared_ptr<IDraggable>& draggable) {
  auto* object = dynamic_cast<DisplayObject*>(draggable.get());
  // A null draggable ends here too, since casting null yields null.
  if (!object) throw std::invalid_argument("[DragDropSystem] a draggable must be a display object");
  Registered r;
  r.draggable = draggable;
  r.object = object;
  // The item holds its listeners, so a strong pointer captured in them would form a cycle and keep
  // the item alive.
  std::weak_ptr<IDraggable> weak = draggable;
  r.touchListener = platform::makeListener(life_.guard([this, weak](Event& e) { onTouch(e, weak); }));
  // A drag whose item leaves the stage gets no more touches: end it where it is.
  r.removedListener = platform::makeListener(life_.guard([this, weak](Event&) {
    if (auto d = weak.lock(); d && d->isDragging()) release(*d);
  }));
  object->addEventListener(TouchEvent::TOUCH, r.touchListener);
  object->addEventListener("removedFromStage", r.removedListener);
  draggableList_.push_back(std::move(r));
}

void DragDropSystem::addDroppable(const std::shared_ptr<IDroppable>& droppable) {
  droppableList_.push_back(droppable);
}

void DragDropSystem::removeDraggable(const IDraggable* draggable) {
  // Unlisten before erasing: the entry holds the listener objects needed for the removal.
  for (auto& r : draggableList_)
    if (!draggable || r.draggable.get() == draggable) unlisten(r);
  std::erase_if(draggableList_, [&](const Registered& r) { return !draggable || r.draggable.get() == draggable; });
}

void DragDropSystem::removeDroppable(const IDroppable* droppable) {
  std::erase_if(droppableList_, [&](const auto& t) { return !droppable || t.get() == droppable; });
}

std::vector<std::shared_ptr<IDraggable>> DragDropSystem::getDraggableList() const {
  std::vector<std::shared_ptr<IDraggable>> out;
  for (const auto& r : draggableList_) out.push_back(r.draggable);
  return out;
}

std::vector<std::shared_ptr<IDroppable>> DragDropSystem::getDroppableList() const { return droppableList_; }

// Null means either no record or a target that no longer exists. The pointer returned does not
// keep the target alive.
IDroppable* DragDropSystem::lookup(const std::vector<Record>& records, const IDraggable* d) {
  for (const auto& r : records) {
    auto item = r.draggable.lock();
    if (item.get() == d) return r.droppable.lock().get();
  }
  return nullptr;
}

// Also sweeps out records of items that have since been destroyed.
void DragDropSystem::erase(std::vector<Record>& records, const IDraggable* d) {
  std::erase_if(records, [&](const Record& r) {
    auto item = r.draggable.lock();
    return !item || item.get() == d;
  });
}

// The callbacks work with plain references, while records need shared ownership to point at
// weakly; the registered list supplies it. An item that is no longer registered gives null.
std::shared_ptr<IDraggable> DragDropSystem::strongDraggable(const IDraggable* d) const {
  for (const auto& r : draggableList_)
    if (r.draggable.get() == d) return r.draggable;
  return nullptr;
}

std::shared_ptr<IDroppable> DragDropSystem::strongDroppable(const IDroppable* t) const {
  for (const auto& x : droppableList_)
    if (x.get() == t) return x;
  return nullptr;
}

// Erasing first keeps at most one record per item in a list.
void DragDropSystem::put(std::vector<Record>& records, IDraggable* d, IDroppable* t, const DragDropSystem& self) {
  erase(records, d);
  records.push_back({self.strongDraggable(d), self.strongDroppable(t)});
}

IDroppable* DragDropSystem::droppedDroppableForDraggable(const IDraggable* d) const { return lookup(dropped_, d); }
IDroppable* DragDropSystem::dropCandicateForDraggable(const IDraggable* d) const { return lookup(dropCandicates_, d); }

void DragDropSystem::cancelDraggable(const IDraggable* draggable, bool undrop) {
  IDroppable* target = lookup(dropped_, draggable);
  if (!target) return;
  // The record goes before the target is told, so a lookup made from the callback already finds no
  // drop. Without `undrop` the target is not told, and a DroppableText goes on counting as taken.
  erase(dropped_, draggable);
  if (undrop) target->dragUndropped(const_cast<IDraggable*>(draggable));
}

void DragDropSystem::onTouch(Event& e, const std::weak_ptr<IDraggable>& weak) {
  if (!isActivated_) return;
  auto d = weak.lock();
  if (!d) return;
  auto* te = dynamic_cast<TouchEvent*>(&e);
  auto* object = dynamic_cast<DisplayObject*>(d.get());
  if (!te || !object) return;
  auto touch = te->getTouch(object);
  if (!touch) return;
  // The dragging flag ties the phases together: when dragWillStart() refuses, the flag stays false
  // and the moves and end of that touch do nothing.
  const std::string& phase = touch->phase();
  if (phase == platform::TouchPhase::BEGAN && !d->isDragging()) {
    start(*d);
  } else if (phase == platform::TouchPhase::MOVED && d->isDragging()) {
    // Only the step since the last event is passed on: a touch going from (100, 40) to (104, 38)
    // moves the item by (4, -2).
    move(*d, touch->globalX() - touch->previousGlobalX(), touch->globalY() - touch->previousGlobalY());
  } else if (phase == platform::TouchPhase::ENDED && d->isDragging()) {
    release(*d);
  }
}

void DragDropSystem::start(IDraggable& d) {
  if (IDroppable* target = lookup(dropped_, &d)) {
    // A refusal must come before any change, so that the item stays recorded as dropped.
    if (!d.dragWillStart(target)) return;
    erase(dropped_, &d);
    d.setIsDragging(true);
    d.dragStarted();
    target->dragUndropped(&d);
  } else {
    if (!d.dragWillStart(nullptr)) return;
    d.setIsDragging(true);
    d.dragStarted();
  }
  erase(dropCandicates_, &d);
  // A move of zero looks for a target at once, so one under the item lights up before the finger
  // moves. The undrop above has to come first, because a DroppableText that still holds a tile
  // ignores dragHit().
  move(d, 0, 0);
}

// Hit notices are sent on changes only: nothing while the target stays the same, and on a switch
// the old target's unhit before the new one's hit.
void DragDropSystem::move(IDraggable& d, double dx, double dy) {
  d.dragMoved(dx, dy);
  IDroppable* found = searchHit(d);
  IDroppable* candidate = lookup(dropCandicates_, &d);
  if (candidate) {
    if (found && found != candidate) {
      candidate->dragUnhit(&d);
      found->dragHit(&d);
      put(dropCandicates_, &d, found, *this);
    } else if (!found) {
      candidate->dragUnhit(&d);
      erase(dropCandicates_, &d);
    }
  } else if (found) {
    found->dragHit(&d);
    put(dropCandicates_, &d, found, *this);
  }
}

void DragDropSystem::release(IDraggable& d) {
  // Cleared first, so that a deactivation or a removal from the stage during the callbacks below
  // does not release the same drag again.
  d.setIsDragging(false);
  IDroppable* found = searchHit(d);
  if (found) {
    found->dragUnhit(&d);
    erase(dropCandicates_, &d);
    if (d.dragWillEnd(found)) {
      // Recorded before the two notices, so both callbacks can already look up the drop.
      put(dropped_, &d, found, *this);
      d.dragEnd(found);
      found->dragDropped(&d);
    }
  } else {
    // A target that went away since it lit up still gets its unhit.
    if (IDroppable* candidate = lookup(dropCandicates_, &d)) candidate->dragUnhit(&d);
    erase(dropCandicates_, &d);
    if (d.dragWillEnd(nullptr)) d.dragEnd(nullptr);
  }
}

// Centres are compared as they are, so items and targets must share one coordinate space. An
// unknown type throws even when no target is registered.
IDroppable* DragDropSystem::searchHit(const IDraggable& d) const {
  const std::string type = d.hitType();
  const bool rect = type == HIT_TYPE_RECTANGLE;
  if (!rect && type != HIT_TYPE_CIRCLE) throw std::invalid_argument("無効な当たり判定タイプ: " + type);
  const platform::Point c = d.hitCenter();
  IDroppable* best = nullptr;
  double bestDistance = 0;
  for (const auto& t : droppableList_) {
    const platform::Point tc = t->hitCenter();
    const double dx = tc.x - c.x, dy = tc.y - c.y;
    // Squared distance orders targets as the true one would, without a root.
    const double distance = dx * dx + dy * dy;
    bool hit;
    if (rect) {
      // Boxes overlap when they do so on both axes, and touching counts: half widths of 10 with
      // centres 20 apart still hit.
      hit = c.x - d.hitHalfWidth() <= tc.x + t->hitHalfWidth() && tc.x - t->hitHalfWidth() <= c.x + d.hitHalfWidth() &&
            c.y - d.hitHalfHeight() <= tc.y + t->hitHalfHeight() && tc.y - t->hitHalfHeight() <= c.y + d.hitHalfHeight();
    } else {
      const double r = d.hitRadius() + t->hitRadius();
      // Radii 3 and 4 give 49; centres 5 apart on both axes give 50 and miss.
      hit = distance <= r * r;
    }
    // The strict comparison leaves the earlier target in place on a tie.
    if (hit && (!best || distance < bestDistance)) {
      best = t.get();
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace lexoria
