/*
 * Answers questions about touches: where they are in an object's space, and which of them lie on
 * an object or below it in the tree. The event's filters rest on Touch::isTouching, which climbs
 * from the touch's target through its parents.
 */
#include "platform/display/input/TouchEvent.h"

#include "platform/display/objects/DisplayObject.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace platform {

Point Touch::getLocation(const DisplayObject* space) const {
  return space ? space->globalToLocal({globalX_, globalY_}) : Point{globalX_, globalY_};
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
  return space ? space->globalToLocal({previousGlobalX_, previousGlobalY_}) : Point{previousGlobalX_, previousGlobalY_};
}

Point Touch::getMovement(const DisplayObject* space) const {
  // Both points go through the object's present transform, so an object that moved between the two
  // updates does not distort the result.
  Point a = getLocation(space), b = getPreviousLocation(space);
  return {a.x - b.x, a.y - b.y};
}

bool Touch::isTouching(const DisplayObject* object) const {
  auto t = target_.lock();
  // A target that has been released touches nothing.
  if (!t || !object) return false;
  for (const DisplayObject* o = t.get(); o; o = o->parent())
    if (o == object) return true;
  return false;
}

std::vector<TouchPtr> TouchEvent::getTouches(const DisplayObject* target, const std::string& phase) const {
  std::vector<TouchPtr> out;
  for (const auto& t : touches_)
    if ((!target || t->isTouching(target)) && (phase.empty() || t->phase() == phase)) out.push_back(t);
  return out;
}

// Gives the first match in list order. An empty phase and a negative id each match everything.
TouchPtr TouchEvent::getTouch(const DisplayObject* target, const std::string& phase, int id) const {
  for (const auto& t : touches_)
    if ((!target || t->isTouching(target)) && (phase.empty() || t->phase() == phase) && (id < 0 || t->id() == id))
      return t;
  return nullptr;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
  // Unlike in getTouches, a null target matches no touch here and gives false.
  for (const auto& t : touches_)
    if (t->isTouching(target)) return true;
  return false;
}

}  // namespace platform
