/*
 * Shows a button whose skin and icon depend on its enabled and selected state, with an optional
 * label. Setters store values and invalidate; draw then picks the pieces for the state, swaps them
 * in the display tree, works out the size and places them. A touch released inside dispatches
 * "triggered" and, for a toggling button, flips the selection, which dispatches "change".
 */
#include "platform/uikit/ToggleButton.h"

#include <algorithm>

#include "platform/display/input/TouchEvent.h"
#include "platform/uikit/Theme.h"

namespace platform {

ToggleButton::ToggleButton() {
  addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(e); });
}

void ToggleButton::setLabel(const std::string& l) {
  if (l == label_) return;
  label_ = l;
  invalidate(InvalidationFlag::DATA);
}

void ToggleButton::setIsSelected(bool s) {
  if (s == isSelected_) return;
  isSelected_ = s;
  invalidate(InvalidationFlag::SELECTED);
  dispatchEventWith("change");
}

void ToggleButton::setGap(double g) {
  if (g == gap_) return;
  gap_ = g;
  invalidate(InvalidationFlag::STYLES);
}

// The old object leaves the tree at once, unless it has meanwhile moved to another parent. The new
// one is added only when draw picks it.
void ToggleButton::replace(DisplayObjectPtr& slot, DisplayObjectPtr value) {
  if (slot == value) return;
  if (slot && slot->parent() == this) slot->removeFromParent();
  slot = std::move(value);
  invalidate(InvalidationFlag::STYLES);
}

void ToggleButton::setDefaultSkin(DisplayObjectPtr s) { replace(defaultSkin_, std::move(s)); }
void ToggleButton::setSelectedSkin(DisplayObjectPtr s) { replace(selectedSkin_, std::move(s)); }
void ToggleButton::setDisabledSkin(DisplayObjectPtr s) { replace(disabledSkin_, std::move(s)); }
void ToggleButton::setDefaultIcon(DisplayObjectPtr s) { replace(defaultIcon_, std::move(s)); }
void ToggleButton::setSelectedIcon(DisplayObjectPtr s) { replace(selectedIcon_, std::move(s)); }

void ToggleButton::onTouch(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !isEnabled()) return;
  TouchPtr t = te->getTouch(this, TouchPhase::ENDED);
  if (!t) return;
  // Released outside the button: no tap.
  if (!Rectangle{0, 0, actualWidth(), actualHeight()}.contains(t->getLocation(this))) return;
  auto keep = shared_from_this();  // a listener may remove the button
  // Comes before the flip, so listeners still see the old isSelected_ value.
  dispatchEventWith("triggered");
  if (isToggle_) setIsSelected(!isSelected_);
}

void ToggleButton::draw() {
  // Disabled wins over selected, and a missing skin falls through: a disabled, selected button
  // without a disabled skin shows the selected one.
  DisplayObject* skin = !isEnabled() && disabledSkin_ ? disabledSkin_.get()
                        : isSelected_ && selectedSkin_ ? selectedSkin_.get()
                                                       : defaultSkin_.get();
  DisplayObject* icon = isSelected_ && selectedIcon_ ? selectedIcon_.get() : defaultIcon_.get();
  // Unused pieces leave the tree but stay owned by their slots, ready for the next state change.
  // Comparing pointers keeps an object that serves in several slots.
  for (DisplayObject* s : {defaultSkin_.get(), selectedSkin_.get(), disabledSkin_.get(),
                           defaultIcon_.get(), selectedIcon_.get()}) {
    if (s && s != skin && s != icon && s->parent() == this) removeChild(s);
  }
  // Index 0 keeps the skin behind the icon and label.
  if (skin && skin->parent() != this) addChildAt(skin->self(), 0);
  if (icon && icon->parent() != this) addChild(icon->self());
  currentSkin_ = skin;
  currentIcon_ = icon;

  // Created at the first non-empty label, then kept; an empty label only takes it out of the tree.
  if (!label_.empty() && !labelRenderer_) {
    labelRenderer_ = Theme::createTextRenderer();
    labelRenderer_->setTouchable(false);
  }
  if (labelRenderer_) {
    labelRenderer_->setText(label_);
    if (label_.empty()) labelRenderer_->removeFromParent();
    else if (labelRenderer_->parent() != this) addChild(labelRenderer_);
  }

  // Size: as set, else the skin's, else icon, gap and label side by side.
  double iconW = icon ? icon->width() : 0, iconH = icon ? icon->height() : 0;
  bool hasLabel = labelRenderer_ && !label_.empty();
  double labelW = hasLabel ? labelRenderer_->width() : 0, labelH = hasLabel ? labelRenderer_->height() : 0;
  // The gap counts only between an icon and a label: 30, 10 and 80 make 120, while an icon alone
  // stays 30.
  double contentW = iconW + (icon && hasLabel ? gap_ : 0) + labelW;
  double contentH = std::max(iconH, labelH);
  double w = actualWidth(), h = actualHeight();
  // Width and height are settled separately, so a button with only its width set still gets a
  // measured height. The skin is measured here, before it is stretched below.
  if (w <= 0) w = skin ? std::max(skin->width(), contentW) : contentW;
  if (h <= 0) h = skin ? std::max(skin->height(), contentH) : contentH;
  setActualSize(w, h);
  if (skin) {
    skin->setPosition(0, 0);
    skin->setWidth(w);
    skin->setHeight(h);
  }
  // Centres a lone icon or label: a label 80 wide in a button of 200 starts at 60. With an icon 30
  // wide and gap 10, the icon sits at 0 and the label at 40.
  double x = (w - contentW) / 2;
  if (icon) {
    if (hasLabel) x = 0;  // a check box: the icon on the left, the label beside it
    icon->setPosition(x, (h - iconH) / 2);
    x += iconW + (hasLabel ? gap_ : 0);
  }
  if (hasLabel) labelRenderer_->setPosition(x, (h - labelH) / 2);
}

Value ToggleButton::getProperty(std::string_view name) const {
  if (name == "label") return label_;
  if (name == "isSelected") return isSelected_;
  if (name == "isEnabled") return isEnabled();
  return Control::getProperty(name);
}

bool ToggleButton::setProperty(std::string_view name, const Value& value) {
  if (name == "label") setLabel(value.asString());
  else if (name == "isSelected") setIsSelected(value.asBool());
  else if (name == "isEnabled") setIsEnabled(value.asBool());
  else return Control::setProperty(name, value);
  return true;
}

}  // namespace platform
