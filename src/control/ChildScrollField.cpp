/*
 * Passes each touch event to ScrollField first and then reports its phases to the two callbacks,
 * so a callback sees the field after it has scrolled. The content and both knobs share report,
 * which differs for them only in whether a resting finger counts as movement.
 */
#include "control/ChildScrollField.h"

#include "platform/display/input/TouchEvent.h"

namespace lexoria {

using namespace platform;

void ChildScrollField::setCallBacks(std::function<void()> callBackOnMove, std::function<void()> callBackOnEnded) {
  _callBackOnMove = std::move(callBackOnMove);
  _callBackOnEnded = std::move(callBackOnEnded);
}

void ChildScrollField::setKnobVisible(bool visible) {
  // The casts give the list one pointer type; bars that do not exist are null and are skipped.
  for (ScrollBar* bar : {static_cast<ScrollBar*>(scrollKnobVertical.get()),
                         static_cast<ScrollBar*>(scrollKnobVerticalBackground.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontal.get()),
                         static_cast<ScrollBar*>(scrollKnobHorizontalBackground.get())})
    if (bar) bar->setVisible(visible);
}

void ChildScrollField::report(Event& e, const DisplayObject* target, bool withStationary) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !target) return;
  // Callbacks run once per touch, so two moving fingers in one event give two move calls.
  for (const auto& touch : te->getTouches(target)) {
    const std::string& phase = touch->phase();
    bool moving = phase == TouchPhase::BEGAN || phase == TouchPhase::MOVED ||
                  (withStationary && phase == TouchPhase::STATIONARY);
    if (moving && _callBackOnMove) _callBackOnMove();
    if (phase == TouchPhase::ENDED && _callBackOnEnded) _callBackOnEnded();
  }
}

void ChildScrollField::onTouch(Event& e) {
  ScrollField::onTouch(e);
  // Checked after the base handler, so a lock set during this very event already silences the
  // report.
  if (_isScrollLock) return;
  report(e, _content.get(), true);
}

void ChildScrollField::onTouchKnobVertical(Event& e) {
  // This copy keeps the knob alive and the target unchanged even if the base handler replaces the
  // member.
  auto knob = scrollKnobVertical;
  ScrollField::onTouchKnobVertical(e);
  report(e, knob.get(), false);
}

void ChildScrollField::onTouchKnobHorizontal(Event& e) {
  auto knob = scrollKnobHorizontal;
  ScrollField::onTouchKnobHorizontal(e);
  report(e, knob.get(), false);
}

}  // namespace lexoria
