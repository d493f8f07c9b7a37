/*
 * Keeps two states apart: whether the button is active, which drives the inherited enabled flag,
 * and whether it looks active, which drives a filter or the button's alpha. The two differ after a
 * call with changeLook false. Disposal drops the listener and filter first, then the inherited
 * parts, and last the textures if the button was told to own them.
 */
#include "WyPlatform/button/ActivatableButton.h"

namespace lexoria {

using namespace platform;

const std::shared_ptr<ColorMatrixFilter>& ActivatableButton::disabledFilter() {
  // Every channel becomes the luma, opacity drops to 70 %.
  static const std::shared_ptr<ColorMatrixFilter> filter = std::make_shared<ColorMatrixFilter>(
      std::array<double, 20>{ColorMatrixFilter::LUMA_R, ColorMatrixFilter::LUMA_G, ColorMatrixFilter::LUMA_B, 0, 0,
                             ColorMatrixFilter::LUMA_R, ColorMatrixFilter::LUMA_G, ColorMatrixFilter::LUMA_B, 0, 0,
                             ColorMatrixFilter::LUMA_R, ColorMatrixFilter::LUMA_G, ColorMatrixFilter::LUMA_B, 0, 0,
                             0, 0, 0, 0.7, 0});
  return filter;
}

ActivatableButton::ActivatableButton(TexturePtr upState, const std::string& text, TexturePtr downState,
                                     bool avoidFilter)
    : PushCancelButton(std::move(upState), text, std::move(downState)), avoidFilter_(avoidFilter) {
  disabledFilter();
  // Must come before setEnabled, which applies this alpha at once. With the inherited 0.5, a
  // button avoiding the filter would show its contents at 0.5 * 0.5 = 0.25.
  PushCancelButton::setAlphaWhenDisabled(1);
  PushCancelButton::setEnabled(false);
  showInactiveLook();
}

ActivatableButton::~ActivatableButton() = default;

// The old listener is removed while it is still known; passing null just removes it.
void ActivatableButton::setListener(Listener l) {
  if (listener_) removeEventListener(TRIGGERED, listener_);
  listener_ = std::move(l);
  if (listener_) addEventListener(TRIGGERED, listener_);
}

void ActivatableButton::activate(bool changeLook) {
  if (active_) return;
  active_ = true;
  if (changeLook) activateLook();
  setEnabled(true);
}

void ActivatableButton::deactivate(bool changeLook) {
  if (!active_) return;
  active_ = false;
  if (changeLook) deactivateLook();
  setEnabled(false);
}

void ActivatableButton::showActiveLook() {
  looksActive_ = true;
  if (avoidFilter_) setAlpha(1);
  else setFilter(nullptr);
}

void ActivatableButton::showInactiveLook() {
  looksActive_ = false;
  if (avoidFilter_) setAlpha(0.5);
  else setFilter(disabledFilter());
}

void ActivatableButton::activateLook() { showActiveLook(); }
void ActivatableButton::deactivateLook() { showInactiveLook(); }

void ActivatableButton::setAvoidFilter(bool a) {
  if (a == avoidFilter_) return;
  if (!looksActive_) {
    // Undo the inactive look the old way, then show it the new way.
    showActiveLook();
    avoidFilter_ = a;
    showInactiveLook();
  } else {
    avoidFilter_ = a;
  }
}

void ActivatableButton::dispose() {
  setListener(nullptr);
  setFilter(nullptr);
  PushCancelButton::dispose();
  // A texture is released only by its last holder, so this button lets go of its own first.
  auto [up, down] = takeStates();
  // Without a down texture the base stores the up texture twice; dropping one reference keeps it
  // from being disposed twice.
  if (down == up) down.reset();
  if (disposeTextures_) {
    if (up) up->dispose();
    if (down) down->dispose();
  }
}

}  // namespace lexoria
