#pragma once
// A node with ordered children and an optional clip rectangle that clips drawing and touches.
#include <optional>
#include <vector>

#include "platform/display/objects/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
  DisplayObjectContainer();
  ~DisplayObjectContainer() override;

  // Adding a child that has another parent moves it. Returns the child.
  DisplayObjectPtr addChild(DisplayObjectPtr child);
  DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
  DisplayObjectPtr removeChild(const DisplayObjectPtr& child, bool dispose = false);
  DisplayObjectPtr removeChild(DisplayObject* child, bool dispose = false);
  DisplayObjectPtr removeChildAt(int index, bool dispose = false);
  // Removes children in [begin, end]; end -1 means the last.
  void removeChildren(int begin = 0, int end = -1, bool dispose = false);
  DisplayObjectPtr getChildAt(int index) const;  // negative counts from the end; null when out of range
  DisplayObjectPtr getChildByName(std::string_view name) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  void setChildIndex(const DisplayObjectPtr& child, int index);
  void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
  void swapChildrenAt(int i, int j);
  // True for the object itself and any descendant.
  bool contains(const DisplayObject* child) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  // Clip rectangle in local coordinates (axis-aligned on screen).
  const std::optional<Rectangle>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rectangle> r) { clipRect_ = r; }

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
  void render(Painter& painter, const RenderState& state) override;
  void dispose() override;

  // Dispatches a non-bubbling event on this object and every descendant.
  void broadcastEventWith(const std::string& type, const Value& data = {});

private:
  std::vector<DisplayObjectPtr> children_;
  std::optional<Rectangle> clipRect_;
};

}  // namespace platform
