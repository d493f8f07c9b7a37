#pragma once
// Blinks one display object at a time (the button that stops what runs, or the record button
// waiting to be pressed) on the application-wide tween scheduler, so a paused scene does not
// hold it; the speech pause and resume of the pronunciation sound service pause and resume it.
// Class-level state only. The target is held weakly: a released object simply stops blinking.
#include <memory>

#include "platform/display/animation/Tween.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

class PronouncePartsTweenManager {
public:
  static constexpr double BLINK_TIME = 0.5;

  PronouncePartsTweenManager() = delete;

  // Makes the object the blink target; a running cycle only changes its target at the next
  // half-cycle, leaving the old object at the alpha it reached.
  static void blinkAnimation(const std::shared_ptr<platform::DisplayObject>& target);
  static void stopBlinkAnimation(bool setNull = true);
  static void spauseBlinkAnimation();
  static void sresumeBlinkAnimation();

  static bool isBlink();
  static bool isPaused();
  static std::shared_ptr<platform::DisplayObject> target();
  // Forgets everything without touching the juggler (tests).
  static void forTest_reset();

private:
  static void halfCycle(bool fadeOut);
};

}  // namespace lexoria
