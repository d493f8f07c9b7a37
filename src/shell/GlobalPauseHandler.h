#pragma once
// Pauses the running screen when the application goes to the background and undoes the speech
// and frame-rate part when it comes back; the pause dialog stays until the user closes it.
#include <optional>

namespace lexoria {

class GlobalPauseHandler {
public:
  static void globalPause();
  static void globalResume();
  // The frame rate saved by the last pause that took effect (none before one).
  static std::optional<double> savedFrameRate();
  static void forTest_reset();
};

}  // namespace lexoria
