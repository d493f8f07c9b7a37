/*
 * Turns taps into selection changes and reports them. A touch reaches onTap, which calls
 * setIsSelected; that stores the flag, swaps the texture and dispatches CHANGE, and the button's
 * own listener hands the event to the change listener. Changes made from code take the same path,
 * apart from the silent setter.
 */
#include "control/ActivatableToggleButton.h"

#include "platform/display/input/TouchEvent.h"

namespace lexoria {

using namespace platform;

ActivatableToggleButton::ActivatableToggleButton(TexturePtr offTexture, TexturePtr onTexture, const std::string& text,
                                                 ChangeListener onChangeListener, TexturePtr downState, bool avoidFilter)
    : ActivatableButton(offTexture, text, std::move(downState), avoidFilter), offTexture_(offTexture),
      onTexture_(std::move(onTexture)), changeListener_(std::move(onChangeListener)) {
  // Added after the press handling of the base, so a tap's "triggered" comes before "change".
  addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTap(e); });
  addEventListener(CHANGE, [this](Event& e) { onChange(e); });
}

ActivatableToggleButton::~ActivatableToggleButton() = default;

void ActivatableToggleButton::onTap(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te) return;
  // A touch that began on the button counts wherever it ends.
  TouchPtr touch = te->getTouch(this, TouchPhase::ENDED);
  if (!touch || !isActive()) return;
  if (selected_ && ignoreDeselect_) {
    // With ignoreDeselect set, a tap cannot turn the button off; it only notifies the reselect
    // listener.
    if (reselectListener_) reselectListener_();
    return;
  }
  setIsSelected(!selected_);
}

void ActivatableToggleButton::onChange(Event& e) {
  if (changeListener_) {
    ChangeListener l = changeListener_;  // the listener may replace itself
    l(e);
  }
}

void ActivatableToggleButton::store(bool s) {
  selected_ = s;
  setUpState(s ? onTexture_ : offTexture_);
}

void ActivatableToggleButton::setIsSelected(bool s) {
  // An unchanged value sends no event, so a listener may set the same state again without a loop.
  if (s == selected_) return;
  store(s);
  dispatchEventWith(CHANGE, false);
}

void ActivatableToggleButton::setSelectedWithIgnoreEvent(bool s) {
  if (s == selected_) return;
  store(s);
}

void ActivatableToggleButton::dispose() {
  ActivatableButton::dispose();
  changeListener_ = nullptr;
  reselectListener_ = nullptr;
  // Both textures may be one object, which must be disposed of only once.
  TexturePtr on = std::move(onTexture_), off = std::move(offTexture_);
  if (on) on->dispose();
  if (off && off != on) off->dispose();
}

}  // namespace lexoria
