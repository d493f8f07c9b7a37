/*
 * Keeps a display object and its overlay object in step. Most setters write to both, and the stage
 * listeners from init add or remove the overlay object and then call reset to copy the stored
 * state. The overlay position is global while x and y are local to the parent, so small moves are
 * passed on as differences and resetPosition computes the full position.
 */
#include "content/overlay/NativeOverlayPlaceholder.h"

#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

NativeOverlayPlaceholder::NativeOverlayPlaceholder() {
  // Engine-side visibility starts off and later follows setTouchable; what callers see as visible
  // is visibleFlag_, which starts true.
  DisplayObject::setVisible(false);
  DisplayObject::setTouchable(false);
}

NativeOverlayPlaceholder::~NativeOverlayPlaceholder() {
  // The overlay object is shared and can outlive the placeholder, so it is taken off explicitly.
  if (overlay_) overlay_->removeFromOverlay();
}

void NativeOverlayPlaceholder::init() {
  addEventListener("addedToStage", [this](Event&) {
    added_ = true;
    // A virtual call, so a subclass can start playback here. reset comes after it and applies
    // values set while off the stage.
    if (overlay_) addNativeObject();
    reset();
  });
  addEventListener("removedFromStage", [this](Event&) {
    added_ = false;
    if (overlay_) removeNativeObject();
    reset();
  });
}

void NativeOverlayPlaceholder::setX(double v) {
  // Must run before the base setter, as x() has to be the old value. With x 10 and the overlay
  // object at 110, setX(30) moves it to 130.
  if (overlay_) overlay_->x += v - x();
  DisplayObject::setX(v);
}

void NativeOverlayPlaceholder::setY(double v) {
  if (overlay_) overlay_->y += v - y();
  DisplayObject::setY(v);
}

double NativeOverlayPlaceholder::width() const { return overlay_ ? overlay_->width : width_.value_or(0); }
double NativeOverlayPlaceholder::height() const { return overlay_ ? overlay_->height : height_.value_or(0); }

void NativeOverlayPlaceholder::setWidth(double w) {
  if (overlay_) overlay_->width = w;
  // Kept even without an overlay object, so that reset can apply it once there is one.
  width_ = w;
}

void NativeOverlayPlaceholder::setHeight(double h) {
  if (overlay_) overlay_->height = h;
  height_ = h;
}

void NativeOverlayPlaceholder::setVisible(bool v) {
  // The base visibility is left alone, because setTouchable controls it.
  if (overlay_) overlay_->visible = v;
  visibleFlag_ = v;
}

void NativeOverlayPlaceholder::setTouchable(bool v) {
  DisplayObject::setTouchable(v);
  DisplayObject::setVisible(v);
}

bool NativeOverlayPlaceholder::touchable() const { return DisplayObject::touchable(); }

void NativeOverlayPlaceholder::setAlpha(double v) {
  if (overlay_) overlay_->alpha = v;
  DisplayObject::setAlpha(v);
}

void NativeOverlayPlaceholder::setRotation(double r) {
  if (overlay_) overlay_->rotation = r;
  DisplayObject::setRotation(r);
}

void NativeOverlayPlaceholder::setScaleX(double v) {
  if (overlay_) overlay_->scaleX = v;
  DisplayObject::setScaleX(v);
}

void NativeOverlayPlaceholder::setScaleY(double v) {
  if (overlay_) overlay_->scaleY = v;
  DisplayObject::setScaleY(v);
}

// Rotation, scale and the target space play no part: a 320 by 240 box at 10, 20 gives {10, 20,
// 320, 240}.
Rectangle NativeOverlayPlaceholder::getBounds(const DisplayObject*) const { return {x(), y(), width(), height()}; }

void NativeOverlayPlaceholder::render(Painter&, const RenderState&) {}

void NativeOverlayPlaceholder::dispose() {
  if (overlay_) {
    if (overlay_->onOverlay()) overlay_->removeFromOverlay();
    // Leaves nothing for the destructor to remove.
    overlay_.reset();
  }
  DisplayObject::dispose();
}

bool NativeOverlayPlaceholder::getNumber(std::string_view name, double& out) const {
  if (name == "width") return out = width(), true;
  if (name == "height") return out = height(), true;
  return DisplayObject::getNumber(name, out);
}

// Writes by name go to this class's setters, so the overlay object follows; the base receives just
// the names not listed.
bool NativeOverlayPlaceholder::setNumber(std::string_view name, double v) {
  if (name == "x") return setX(v), true;
  if (name == "y") return setY(v), true;
  if (name == "width") return setWidth(v), true;
  if (name == "height") return setHeight(v), true;
  if (name == "alpha") return setAlpha(v), true;
  if (name == "rotation") return setRotation(v), true;
  if (name == "scaleX") return setScaleX(v), true;
  if (name == "scaleY") return setScaleY(v), true;
  return DisplayObject::setNumber(name, v);
}

bool NativeOverlayPlaceholder::setProperty(std::string_view name, const Value& value) {
  if (name == "visible") return setVisible(value.asBool()), true;
  if (name == "touchable") return setTouchable(value.asBool()), true;
  // Numbers try the named setters first; other values, and names setNumber refuses, go to the
  // base.
  if (value.isNumber() && setNumber(name, value.toNumber())) return true;
  return DisplayObject::setProperty(name, value);
}

void NativeOverlayPlaceholder::resetPosition() {
  if (!overlay_) return;
  Point p = localToGlobal({0, 0});
  overlay_->x = p.x;
  overlay_->y = p.y;
}

void NativeOverlayPlaceholder::reset() {
  resetPosition();
  if (!overlay_) return;
  overlay_->visible = visibleFlag_;
  // A size never set is not written, so the overlay object keeps its own.
  if (width_) overlay_->width = *width_;
  if (height_) overlay_->height = *height_;
  overlay_->alpha = DisplayObject::alpha();
  overlay_->rotation = DisplayObject::rotation();
  overlay_->scaleX = DisplayObject::scaleX();
  overlay_->scaleY = DisplayObject::scaleY();
}

void NativeOverlayPlaceholder::addNativeObject() {
  if (!overlay_) return;
  // Without a current engine the object isn't added, though its position is still updated.
  if (auto* engine = Engine::current()) overlay_->addToOverlay(*engine);
  resetPosition();
}

void NativeOverlayPlaceholder::removeNativeObject() {
  if (overlay_) overlay_->removeFromOverlay();
}

}  // namespace lexoria
