#pragma once
// Base of every node of the display tree: transform, visibility, bounds, hit testing, events.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/display/Geometry.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class Painter;
class ColorMatrixFilter;
struct RenderState;

enum class BlendMode { Normal, Add, Multiply, None };

class DisplayObject : public EventDispatcher {
public:
  DisplayObject();
  ~DisplayObject() override;

  // Position, pivot (the point of the object placed at x, y), scale (negative mirrors),
  // skew and rotation in radians.
  double x() const { return x_; }
  double y() const { return y_; }
  double pivotX() const { return pivotX_; }
  double pivotY() const { return pivotY_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double skewX() const { return skewX_; }
  double skewY() const { return skewY_; }
  double rotation() const { return rotation_; }
  void setX(double v) { x_ = v; }
  void setY(double v) { y_ = v; }
  void setPosition(double px, double py) { x_ = px; y_ = py; }
  void setPivotX(double v) { pivotX_ = v; }
  void setPivotY(double v) { pivotY_ = v; }
  void setPivot(double px, double py) { pivotX_ = px; pivotY_ = py; }
  void setScaleX(double v) { scaleX_ = v; }
  void setScaleY(double v) { scaleY_ = v; }
  void setScale(double v) { scaleX_ = scaleY_ = v; }
  void setSkewX(double v) { skewX_ = v; }
  void setSkewY(double v) { skewY_ = v; }
  void setRotation(double radians);

  double alpha() const { return alpha_; }
  void setAlpha(double v);
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  bool touchable() const { return touchable_; }
  void setTouchable(bool v) { touchable_ = v; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  BlendMode blendMode() const { return blendMode_; }
  void setBlendMode(BlendMode m) { blendMode_ = m; }

  // Size in the parent's space; setting it scales the object.
  double width() const;
  double height() const;
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  DisplayObjectContainer* parent() const { return parent_; }
  // The stage this object is on, or null.
  Stage* stage() const;
  // The topmost ancestor (the stage when on it).
  DisplayObject* root();
  std::shared_ptr<DisplayObject> self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }

  // Local transform: pivot, scale, skew, rotation, position.
  Matrix transformationMatrix() const;
  // Transform from this object's space into targetSpace (null: the root, i.e. stage space).
  Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
  // Bounds in targetSpace (null: stage space).
  virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
  Point localToGlobal(const Point& local) const;
  Point globalToLocal(const Point& global) const;
  // The object under a local point, or null. For touches, invisible and untouchable objects
  // and their children are skipped.
  virtual DisplayObject* hitTest(const Point& local, bool forTouch = false);

  void removeFromParent(bool dispose = false);
  // Releases textures and listeners at once; the object stays harmless to use afterwards.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }

  // Colour filter applied to the drawn object (null: none).
  const std::shared_ptr<ColorMatrixFilter>& filter() const { return filter_; }
  void setFilter(std::shared_ptr<ColorMatrixFilter> f) { filter_ = std::move(f); }

  // Draws the object itself; called by the painter with the object's full state.
  virtual void render(Painter& painter, const RenderState& state);
  bool hasVisibleArea() const { return visible_ && alpha_ > 0 && scaleX_ != 0 && scaleY_ != 0; }

  // Property access by name ("x", "alpha", "visible", …); unknown names are ignored.
  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;
  // Fast numeric access for tweens; false when the name is not a numeric property.
  virtual bool getNumber(std::string_view name, double& out) const;
  virtual bool setNumber(std::string_view name, double value);

protected:
  EventDispatcher* bubbleParent() const override;
  // Bounds of a local rectangle, taken into targetSpace.
  Rectangle boundsOfRect(const Rectangle& local, const DisplayObject* targetSpace) const;

private:
  friend class DisplayObjectContainer;
  void setParent(DisplayObjectContainer* p) { parent_ = p; }

  double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, skewX_ = 0, skewY_ = 0,
         rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool touchable_ = true;
  bool disposed_ = false;
  BlendMode blendMode_ = BlendMode::Normal;
  std::string name_;
  DisplayObjectContainer* parent_ = nullptr;
  std::shared_ptr<ColorMatrixFilter> filter_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// A number given for a 0xRRGGBB colour property, wrapped to 32 bits as script conversions do
// (NaN and infinities give 0); the top byte is dropped.
std::uint32_t colorFromNumber(double v);

// Creates a display object held by a shared pointer (required: events and children use
// shared_from_this).
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace platform
