/*
 * Sets up a two-button question on top of the buttons dialog: index 0 quits, index 1 continues and
 * is the highlighted one. The button callback's return value decides whether the dialog closes,
 * and isExitable false disables the quit button once the dialog has opened.
 */
#include "dialog/PauseModalDialog.h"

#include "WyPlatform/Util.h"

namespace lexoria {

using namespace platform;

namespace {

Value pauseOptions(const Value& options) {
  Value o = Value::object({{"isExitable", true}});
  if (options.isObject()) Util::extend(o, options);
  return o;
}

}  // namespace

std::string PauseModalDialog::messageFor(bool isLesson) {
  return std::string(isLesson ? "トレーニングを" : "アプリを") + "終了しますか？";
}

PauseModalDialog::PauseModalDialog(const Value& options, std::function<void()> onResume,
                                   std::function<void()> onYesButtonPushed, bool isLesson)
    : ButtonsModalDialog(
          messageFor(isLesson), {LABEL_QUIT, LABEL_CONTINUE},
          [onResume, onYesButtonPushed](int index) {
            // Either function may be empty; its button then keeps only its effect on the dialog.
            if (index == 0) {
              if (onYesButtonPushed) onYesButtonPushed();
              return false;
            }
            if (onResume) onResume();
            return true;
          },
          1, pauseOptions(options)) {
  bool exitable = this->options()["isExitable"].truthy();
  // There is one onStarted slot, so this hook must activate the buttons itself, and a later
  // setOnStarted() would replace it. Deactivating comes second, or activateButtons() would undo
  // it.
  setOnStarted([this, exitable] {
    activateButtons();
    if (!exitable && !buttons().empty()) buttons().front()->deactivate();
  });
}

}  // namespace lexoria
