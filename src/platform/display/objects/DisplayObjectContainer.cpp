/*
 * Keeps an ordered list of child nodes and runs bounds, hit testing, drawing, disposal and
 * broadcasts over the subtree. Children are held by shared pointer while each child points back to
 * its parent with a raw pointer, so the list and the back pointer have to change together. Adding
 * and removing funnel into addChildAt and removeChildAt, which also send the "added", "removed"
 * and stage events. Those events run listeners that may alter the tree, so positions are checked
 * again after them. List order is drawing order: render goes from first to last, hitTest from last
 * to first.
 */
#include "platform/display/objects/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/display/objects/Stage.h"
#include "platform/display/rendering/Painter.h"

namespace platform {

namespace {

// Walks depth first, a parent before its children, and picks up just the objects that listen for
// the type.
void collect(DisplayObject* o, const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out) {
  if (o->hasEventListener(type)) {
    // Objects not held by a shared pointer are still reached (without being kept alive).
    std::shared_ptr<DisplayObject> keep = std::static_pointer_cast<DisplayObject>(o->weak_from_this().lock());
    // The fallback aliases an empty owner: the pointer is usable but holds no reference and
    // deletes nothing.
    out.push_back(keep ? keep : std::shared_ptr<DisplayObject>(std::shared_ptr<DisplayObject>(), o));
  }
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
    for (const auto& ch : c->children()) collect(ch.get(), type, out);
}

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() = default;

// Children can outlive the container when others hold them, so their raw parent pointers are
// cleared here.
DisplayObjectContainer::~DisplayObjectContainer() {
  for (auto& c : children_) c->setParent(nullptr);
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child || child.get() == this) return child;
  // An index out of range appends.
  if (index < 0 || index > numChildren()) index = numChildren();
  if (child->parent() == this) {
    // The child already fills a slot, so the highest final position is one less than the count:
    // with 3 children, addChild asks for 3 and gets 2, which moves the child to the end.
    setChildIndex(child, std::min(index, numChildren() - 1));
    return child;
  }
  // A container cannot become its own descendant.
  if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get()))
    if (asContainer->contains(this)) return child;
  // Leaving the old parent runs its "removed" listeners, which may shorten this list too, hence
  // the second clamp of the index.
  if (child->parent()) {
    child->parent()->removeChild(child.get());
    if (index > numChildren()) index = numChildren();
  }
  // List and parent pointer are both set before any event goes out, so listeners find the child in
  // place.
  children_.insert(children_.begin() + index, child);
  child->setParent(this);
  child->dispatchEventWith("added", true);
  // Tested after "added" was sent, since a listener may have changed whether this container is on
  // a stage. A container child passes the event on to its whole subtree.
  if (stage()) {
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()))
      c->broadcastEventWith("addedToStage");
    else
      child->dispatchEventWith("addedToStage");
  }
  return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child, bool dispose) {
  return removeChild(child.get(), dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i, dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This copy keeps the child alive through the listeners and the erase below.
  DisplayObjectPtr child = children_[static_cast<std::size_t>(index)];
  // Sent while the child is still attached, so that the event can bubble through the parent and
  // listeners can still reach the stage.
  child->dispatchEventWith("removed", true);
  if (stage()) {
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()))
      c->broadcastEventWith("removedFromStage");
    else
      child->dispatchEventWith("removedFromStage");
  }
  // Listeners may have moved it already.
  auto it = std::find(children_.begin(), children_.end(), child);
  // Searched by pointer because the index may be stale by now. When a listener has already taken
  // the child out, its parent pointer is left alone, as it may name a new parent.
  if (it != children_.end()) {
    children_.erase(it);
    child->setParent(nullptr);
  }
  if (dispose) child->dispose();
  return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
  if (end < 0 || end >= numChildren()) end = numChildren() - 1;
  // Later children slide down after each removal, so the same position is removed again: begin 1,
  // end 2 on A, B, C, D takes out B, then C. The test on numChildren ends the loop early if
  // listeners shrink the list.
  for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
  int n = numChildren();
  // With 4 children, -1 becomes 3, the last one.
  if (index < 0) index += n;
  if (index < 0 || index >= n) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// The index is the final position, counted after the child is taken out: moving A to 2 in A, B, C
// gives B, C, A. No events are sent.
void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
  int old = getChildIndex(child.get());
  if (old < 0 || index < 0 || index >= numChildren() || old == index) return;
  children_.erase(children_.begin() + old);
  children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
  int i = getChildIndex(a.get()), j = getChildIndex(b.get());
  if (i >= 0 && j >= 0) swapChildrenAt(i, j);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
  if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren()) return;
  std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
}

// Climbs from the given object through its parents, so the cost depends on depth and not on the
// size of the subtree.
bool DisplayObjectContainer::contains(const DisplayObject* child) const {
  for (const DisplayObject* o = child; o; o = o->parent())
    if (o == this) return true;
  return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
  Rectangle r;
  bool any = false;
  for (const auto& c : children_) {
    Rectangle b = c->getBounds(targetSpace);
    // The first child seeds the result; starting from the default rectangle would pull the union
    // towards the origin.
    if (!any) {
      r = b;
      any = true;
    } else {
      // Width and height are taken from the new left and top: spans 0..10 and 5..20 give l = 0 and
      // width 20.
      double l = std::min(r.x, b.x), t = std::min(r.y, b.y);
      r = {l, t, std::max(r.right(), b.right()) - l, std::max(r.bottom(), b.bottom()) - t};
    }
  }
  if (!any) r = DisplayObject::getBounds(targetSpace);
  if (clipRect_) r = r.intersection(boundsOfRect(*clipRect_, targetSpace));
  return r;
}

// Returns a descendant or null, never the container itself, so empty space between children does
// not hit.
DisplayObject* DisplayObjectContainer::hitTest(const Point& local, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (clipRect_ && !clipRect_->contains(local)) return nullptr;
  // Topmost child first (hit testing runs no callbacks, so the list stays as it is).
  for (int i = numChildren() - 1; i >= 0; --i) {
    DisplayObject* c = children_[static_cast<std::size_t>(i)].get();
    if (forTouch && !c->visible()) continue;
    // The child's matrix maps its space into this one; the inverse brings the point into the
    // child's space.
    Point p = c->transformationMatrix().inverted().transform(local);
    if (DisplayObject* hit = c->hitTest(p, forTouch)) return hit;
  }
  return nullptr;
}

void DisplayObjectContainer::render(Painter& painter, const RenderState& state) {
  bool clipped = false;
  if (clipRect_) {
    Rectangle w = state.matrix.transformBounds(*clipRect_);
    painter.pushClip(w);
    clipped = true;
    // Nothing could show through an empty clip, so the children are skipped. The pop keeps the
    // painter's clip stack balanced on this early exit.
    if (painter.currentClip().isEmpty()) {
      painter.popClip();
      return;
    }
  }
  // Children may be removed by nothing here (drawing runs no callbacks), so iterate directly.
  for (const auto& c : children_)
    if (c->hasVisibleArea()) painter.drawObject(*c, state);
  if (clipped) painter.popClip();
}

void DisplayObjectContainer::dispose() {
  // Iterates over a copy, so a child's dispose may change the list without upsetting the loop. The
  // children stay attached.
  auto kids = children_;
  for (auto& c : kids) c->dispose();
  DisplayObject::dispose();
}

// Targets are gathered before the first dispatch, so listeners may change the tree freely; an
// object removed meanwhile still gets its event. An exception from one target is reported to the
// run loop and the rest are still served.
void DisplayObjectContainer::broadcastEventWith(const std::string& type, const Value& data) {
  std::vector<std::shared_ptr<DisplayObject>> targets;
  collect(this, type, targets);
  for (auto& t : targets) {
    Event e(type, false, data);
    try {
      t->dispatchEvent(e);
    } catch (...) {
      RunLoop::main().reportError(std::current_exception());
    }
  }
}

}  // namespace platform
