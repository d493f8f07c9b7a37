/*
 * Implements the basic node of the display tree: its placement, its coordinate conversions and
 * access to its properties by name. Sizes, bounds and conversions here all rest on
 * getTransformationMatrix, which combines the matrices of the nodes it meets while climbing the
 * parent pointers and works them out afresh on each call. getNumber and setNumber find numeric
 * properties in a table of accessor pairs, and getProperty and setProperty add the remaining ones
 * on top. Tween reads and writes its targets through this path.
 */
#include "platform/display/objects/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/objects/Stage.h"
#include "platform/display/rendering/Painter.h"

namespace platform {

namespace {

// Numeric properties shared by every display object.
struct NumberProperty {
  const char* name;
  double (DisplayObject::*get)() const;
  void (DisplayObject::*set)(double);
};

// An entry here makes a property readable and writable by name, and so open to tweens. Setters are
// called through the table, so their limits, such as the clamping of alpha, hold there too.
const NumberProperty kNumbers[] = {
    {"x", &DisplayObject::x, &DisplayObject::setX},
    {"y", &DisplayObject::y, &DisplayObject::setY},
    {"pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX},
    {"pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY},
    {"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
    {"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
    {"skewX", &DisplayObject::skewX, &DisplayObject::setSkewX},
    {"skewY", &DisplayObject::skewY, &DisplayObject::setSkewY},
    {"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
    {"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
    {"width", &DisplayObject::width, &DisplayObject::setWidth},
    {"height", &DisplayObject::height, &DisplayObject::setHeight},
};

const NumberProperty* findNumber(std::string_view name) {
  for (const auto& p : kNumbers)
    if (name == p.name) return &p;
  return nullptr;
}

}  // namespace

std::uint32_t colorFromNumber(double v) {
  if (!std::isfinite(v)) return 0;
  // Converting a double outside the range of the integer type is undefined in C++, so the value is
  // first wrapped to 32 bits. -1 becomes 4294967295, whose low 24 bits are 0xFFFFFF.
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m) & 0xFFFFFF;
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(double r) {
  // Normalise into [-pi, pi] like the rest of the engine expects, with one remainder: stepping
  // by whole turns never ends for a huge or infinite angle. A non-finite one is ignored.
  constexpr double pi = std::numbers::pi;
  if (!std::isfinite(r)) return;
  // An angle of 3.5 becomes 3.5 - 2 * pi, about -2.78; values already in range are stored
  // unchanged.
  if (r < -pi || r > pi) r = std::remainder(r, 2 * pi);
  rotation_ = r;
}

void DisplayObject::setAlpha(double v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

// Without a parent, getBounds(nullptr) is the parent space too (the own transform applies).
double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

// Measures the width at scale 1 or -1 and derives the scale from it. An object 50 wide at scale 1
// gets 2 for a width of 100, or -2 if it was mirrored. If the measured width is 0, the scale stays
// at 1 or -1.
void DisplayObject::setWidth(double w) {
  double sign = scaleX_ < 0 ? -1 : 1;
  scaleX_ = sign;
  double actual = width();
  if (actual != 0) scaleX_ = sign * w / actual;
}

// Works like setWidth, on the vertical scale.
void DisplayObject::setHeight(double h) {
  double sign = scaleY_ < 0 ? -1 : 1;
  scaleY_ = sign;
  double actual = height();
  if (actual != 0) scaleY_ = sign * h / actual;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  // Null when the topmost node is not a Stage, that is, when the object is not on one.
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

DisplayObject* DisplayObject::root() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Matrix DisplayObject::transformationMatrix() const {
  Matrix m;
  // Without skew both axes share one angle, so a single sine and cosine do, and none at all
  // without rotation.
  if (skewX_ == 0 && skewY_ == 0) {
    double cs = 1, sn = 0;
    if (rotation_ != 0) {
      cs = std::cos(rotation_);
      sn = std::sin(rotation_);
    }
    m.a = scaleX_ * cs;
    m.b = scaleX_ * sn;
    m.c = -scaleY_ * sn;
    m.d = scaleY_ * cs;
  } else {
    m.a = scaleX_ * std::cos(skewY_ + rotation_);
    m.b = scaleX_ * std::sin(skewY_ + rotation_);
    m.c = -scaleY_ * std::sin(skewX_ + rotation_);
    m.d = scaleY_ * std::cos(skewX_ + rotation_);
  }
  // Chosen so that the pivot lands on (x, y): with x = 100, pivotX = 10 and scaleX = 2, tx is 80,
  // and local 10 maps to 20 + 80 = 100. The four entries above must be set first.
  m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
  m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
  return m;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* target) const {
  if (target == this) return {};
  // Up to the root, collecting; then, when the target is not an ancestor, back down.
  Matrix toRoot;
  const DisplayObject* o = this;
  while (o) {
    // Tested before the node's own matrix is added, so the result is in the target's inner space,
    // without the target's own transform.
    if (o == target) return toRoot;
    toRoot = toRoot.then(o->transformationMatrix());
    o = o->parent_;
  }
  // A null target means the space outside the root, with the root's own transform included.
  if (!target) return toRoot;
  Matrix targetToRoot;
  for (const DisplayObject* t = target; t; t = t->parent_) targetToRoot = targetToRoot.then(t->transformationMatrix());
  // Goes up to the root and down again to the target, so both objects must belong to the same
  // tree.
  return toRoot.then(targetToRoot.inverted());
}

Rectangle DisplayObject::boundsOfRect(const Rectangle& local, const DisplayObject* targetSpace) const {
  return getTransformationMatrix(targetSpace).transformBounds(local);
}

// An empty rectangle at the object's origin, since this class has no content of its own to
// measure.
Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  Point p = getTransformationMatrix(targetSpace).transform(0, 0);
  return {p.x, p.y, 0, 0};
}

Point DisplayObject::localToGlobal(const Point& local) const {
  return getTransformationMatrix(nullptr).transform(local);
}

Point DisplayObject::globalToLocal(const Point& global) const {
  // Inverts the whole chain up to the root, so many points cost less with one matrix taken by the
  // caller.
  return getTransformationMatrix(nullptr).inverted().transform(global);
}

DisplayObject* DisplayObject::hitTest(const Point& local, bool forTouch) {
  // Visibility and touchability count for touches alone; other hit tests also find hidden objects.
  if (forTouch && (!visible_ || !touchable_)) return nullptr;
  return getBounds(this).contains(local) ? this : nullptr;
}

// With a parent, the dispose flag is handed on to removeChild; without one there is nothing to
// remove, and the object is disposed directly.
void DisplayObject::removeFromParent(bool dispose) {
  if (parent_)
    parent_->removeChild(this, dispose);
  else if (dispose)
    this->dispose();
}

void DisplayObject::dispose() {
  disposed_ = true;
  removeEventListeners();
  filter_.reset();
}

void DisplayObject::render(Painter&, const RenderState&) {}

// Bubbling events climb the display tree through this link.
EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

bool DisplayObject::getNumber(std::string_view name, double& out) const {
  if (const NumberProperty* p = findNumber(name)) {
    out = (this->*(p->get))();
    return true;
  }
  return false;
}

// The result tells whether the name is known, not whether the value was stored. A non-finite value
// is dropped but still gives true, so Tween::writeProperty does not go on to try setProperty.
bool DisplayObject::setNumber(std::string_view name, double value) {
  if (const NumberProperty* p = findNumber(name)) {
    if (!std::isfinite(value)) return true;  // keep the object drawable
    (this->*(p->set))(value);
    return true;
  }
  return false;
}

Value DisplayObject::getProperty(std::string_view name) const {
  // Set by getNumber before it is read, as that returns true just when it has written the value.
  double n;
  if (getNumber(name, n)) return n;
  if (name == "visible") return visible_;
  if (name == "touchable") return touchable_;
  if (name == "name") return name_;
  return {};
}

bool DisplayObject::setProperty(std::string_view name, const Value& value) {
  // Through setNumber, so the numeric properties of every subclass are reachable by name too.
  if (value.isNumber() && setNumber(name, value.asNumber())) return true;
  // Without this a non-number for "x" would go on to the checks below; the result is false either
  // way, and the property is unchanged.
  if (findNumber(name)) return false;  // a number property given something else: left alone
  if (name == "visible") {
    // Takes a value of any type by its truthiness, so a number works as well as a boolean.
    visible_ = value.truthy();
    return true;
  }
  if (name == "touchable") {
    touchable_ = value.truthy();
    return true;
  }
  if (name == "name") {
    name_ = value.toString();
    return true;
  }
  return false;
}

}  // namespace platform
