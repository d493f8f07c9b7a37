#pragma once
// Follows the touches on registered draggables, finds the drop target under a dragged item and
// tells both sides what happens. Targets are searched in one pass per move; ties go to the
// target registered first. Records hold items and targets weakly.
#include <memory>
#include <string>
#include <vector>

#include "control/dragdrop/IDraggable.h"
#include "control/dragdrop/IDroppable.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"

namespace platform {
class DisplayObject;
}

namespace lexoria {

class DragDropSystem {
public:
  static constexpr const char* HIT_TYPE_RECTANGLE = "DragDropSystem.HitType.Rectangle";
  static constexpr const char* HIT_TYPE_CIRCLE = "DragDropSystem.HitType.Circle";

  DragDropSystem() = default;
  ~DragDropSystem();
  DragDropSystem(const DragDropSystem&) = delete;
  DragDropSystem& operator=(const DragDropSystem&) = delete;

  bool isActivated() const { return isActivated_; }
  void activate() { isActivated_ = true; }
  // Ignores touches from now on and releases every drag in progress where it is.
  void deactivate();

  // The draggable must be a display object that is the target of its own touches.
  void addDraggable(const std::shared_ptr<IDraggable>& draggable);
  void addDroppable(const std::shared_ptr<IDroppable>& droppable);
  // Null: every one. Drop records stay.
  void removeDraggable(const IDraggable* draggable = nullptr);
  void removeDroppable(const IDroppable* droppable = nullptr);
  std::vector<std::shared_ptr<IDraggable>> getDraggableList() const;
  std::vector<std::shared_ptr<IDroppable>> getDroppableList() const;

  // Forgets the item's drop (telling the target first when `undrop`); the item is not moved.
  void cancelDraggable(const IDraggable* draggable, bool undrop = true);

  // The target the item is dropped on, or is over now; null when none (or gone).
  IDroppable* droppedDroppableForDraggable(const IDraggable* draggable) const;
  IDroppable* dropCandicateForDraggable(const IDraggable* draggable) const;

  // The target under the item: nearest hit centre among those hit, first registered on a tie.
  IDroppable* searchHit(const IDraggable& draggable) const;

private:
  struct Registered {
    std::shared_ptr<IDraggable> draggable;
    platform::DisplayObject* object = nullptr;
    platform::Listener touchListener;
    platform::Listener removedListener;
  };
  struct Record {
    std::weak_ptr<IDraggable> draggable;
    std::weak_ptr<IDroppable> droppable;
  };

  void onTouch(platform::Event& e, const std::weak_ptr<IDraggable>& weak);
  void start(IDraggable& d);
  void move(IDraggable& d, double dx, double dy);
  void release(IDraggable& d);
  static void unlisten(Registered& r);
  static IDroppable* lookup(const std::vector<Record>& records, const IDraggable* d);
  static void erase(std::vector<Record>& records, const IDraggable* d);
  static void put(std::vector<Record>& records, IDraggable* d, IDroppable* t, const DragDropSystem& self);
  std::shared_ptr<IDraggable> strongDraggable(const IDraggable* d) const;
  std::shared_ptr<IDroppable> strongDroppable(const IDroppable* t) const;

  std::vector<Registered> draggableList_;
  std::vector<std::shared_ptr<IDroppable>> droppableList_;
  std::vector<Record> dropCandicates_;
  std::vector<Record> dropped_;
  bool isActivated_ = true;
  platform::Lifetime life_;
};

}  // namespace lexoria
