#pragma once
// Pauses the running screen when the application goes to the background and undoes the speech
// and frame-rate part when it comes back; the pause dialog stays until the user closes it. The
// window's close button in a lesson asks the lesson's own quit question.
#include <optional>

namespace lexoria {

class GlobalPauseHandler {
public:
  static void globalPause();
  static void globalResume();
  // The window's close button: in a lesson or speaking task that can be paused it pushes the
  // lesson's close button (its quit question, which leaves the lesson as that button does) and
  // answers true; elsewhere false, and the application ends.
  static bool windowCloseRequested();
  // The frame rate saved by the last pause that took effect (none before one).
  static std::optional<double> savedFrameRate();
  static void forTest_reset();
};

}  // namespace lexoria
