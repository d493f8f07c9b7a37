#pragma once
// A drop target: its hit shape and the notices of items coming over it, dropped and taken away.
#include <string>

#include "platform/display/Geometry.h"

namespace lexoria {

class IDraggable;

class IDroppable {
public:
  virtual ~IDroppable() = default;

  virtual platform::Point hitCenter() const = 0;
  // Not consulted by the hit search: the dragged item's type decides the test.
  virtual std::string hitType() const = 0;
  virtual double hitHalfWidth() const = 0;
  virtual double hitHalfHeight() const = 0;
  virtual double hitRadius() const = 0;

  virtual void dragHit(IDraggable* draggable) = 0;
  virtual void dragUnhit(IDraggable* draggable) = 0;
  virtual void dragDropped(IDraggable* draggable) = 0;
  virtual void dragUndropped(IDraggable* draggable) = 0;
};

}  // namespace lexoria
