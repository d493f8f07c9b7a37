#pragma once
// The quit-or-continue question of the pause button. "終了" calls the quit function and leaves
// the dialog open (its owner closes it once it has left); "つづける" resumes and closes.
#include <functional>

#include "dialog/ButtonsModalDialog.h"

namespace lexoria {

class PauseModalDialog : public ButtonsModalDialog {
public:
  static constexpr const char* LABEL_QUIT = "終了";
  static constexpr const char* LABEL_CONTINUE = "つづける";

  // Further option: isExitable (true).
  explicit PauseModalDialog(const platform::Value& options = platform::Value(), std::function<void()> onResume = {},
                            std::function<void()> onYesButtonPushed = {}, bool isLesson = true);

  static std::string messageFor(bool isLesson);
};

}  // namespace lexoria
