#pragma once
// Something the member can drag: its hit shape and the questions and notices of a drag.
#include <string>

#include "platform/display/Geometry.h"

namespace lexoria {

class IDroppable;

class IDraggable {
public:
  virtual ~IDraggable() = default;

  // Centre of the hit shape, in the coordinates of the item's parent.
  virtual platform::Point hitCenter() const = 0;
  virtual std::string hitType() const = 0;
  virtual double hitHalfWidth() const = 0;
  virtual double hitHalfHeight() const = 0;
  virtual double hitRadius() const = 0;
  virtual bool isDragging() const = 0;
  virtual void setIsDragging(bool dragging) = 0;

  // Asked when a touch begins, with the target the item is dropped on (or none).
  virtual bool dragWillStart(IDroppable* droppedOn) = 0;
  virtual void dragStarted() = 0;
  virtual void dragMoved(double dx, double dy) = 0;
  // Asked on release with the target under the item (or none).
  virtual bool dragWillEnd(IDroppable* target) = 0;
  virtual void dragEnd(IDroppable* target) = 0;
};

}  // namespace lexoria
