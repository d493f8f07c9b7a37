/*
 * Serves the speech code's requests by opening dialogs, reporting the device kind and passing
 * microphone calls to the current scene. Both dialog methods remember the dialog weakly in last_
 * and refill buttons_ with one action per label, in label order, which pushButton runs by index.
 * The scene calls look up the current scene each time and do nothing when it is not a speaking
 * task.
 */
#include "scenes/roleplay/LessonSpeechHost.h"

#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "lesson/speakingShared/ISpeakingTaskScene.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

std::string LessonSpeechHost::hardwareType() { return HardwareInfo::getHardwareType(); }
std::string LessonSpeechHost::osType() { return HardwareInfo::getOSType(); }

void LessonSpeechHost::showButtonsModalDialog(const std::string& text, const std::vector<std::string>& labels,
                                              std::function<bool(int)> onButtonPushed, int highlighted) {
  auto dialog = std::make_shared<ButtonsModalDialog>(text, labels, onButtonPushed, highlighted);
  last_ = dialog;
  buttons_.clear();
  ButtonsModalDialog* raw = dialog.get();
  for (std::size_t i = 0; i < labels.size(); ++i)
    buttons_.push_back([raw, onButtonPushed, i] {
      // A second push while the dialog is closing does not run the callback again.
      if (raw->isDismissing() || raw->isDismissed()) return;
      // The callback decides whether the dialog closes: false keeps it open, while true or having
      // no callback dismisses it.
      if (!onButtonPushed || onButtonPushed(static_cast<int>(i))) raw->dismiss();
    });
  dialog->start();
}

void LessonSpeechHost::showScrollableTextFieldModalDialog(const std::string& title, const std::string& text,
                                                          const std::vector<std::string>& labels,
                                                          std::function<void(int)> onButtonPushed) {
  auto dialog = make<ScrollableTextFieldModalDialog>(title, text);
  ModalDialog* raw = dialog.get();
  buttons_.clear();
  const double scale = 0.75, gap = 20;
  std::vector<StandardButtonPtr> row;
  double total = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int index = static_cast<int>(i);
    auto push = [raw, index, onButtonPushed] {
      if (raw->isDismissing() || raw->isDismissed()) return;
      // Holds the dialog through dismiss, which may let go of the last other reference to it.
      auto keep = raw->shared_from_this();
      raw->dismiss();
      if (onButtonPushed) onButtonPushed(index);
    };
    // The same action goes to the button on screen, so pushButton and a tap take the same steps.
    buttons_.push_back(push);
    auto b = make<StandardButton>(labels[i], push);
    // With the pivot at the left edge and half height, x is the button's left side and y its
    // middle line.
    b->setPivot(0, b->height() / 2);
    b->setScale(scale);
    total += b->width() * scale;
    row.push_back(b);
  }
  // Side by side in the heading row, right of the title.
  double x = dialog->options()["width"].toNumber() / 2 - 70 - total - gap * static_cast<double>(row.empty() ? 0 : row.size() - 1);
  const double y = dialog->headingTop() + 50;
  for (auto& b : row) {
    b->setPosition(x, y);
    dialog->contents()->addChild(b);
    b->activate();
    x += b->getBounds(dialog->contents().get()).width + gap;
  }
  // The handler owns the row, so the buttons are still there to be deactivated when the dialog
  // goes.
  dialog->setOnDismiss([row]() -> Value {
    for (auto& b : row) b->deactivate();
    return Value();
  });
  last_ = dialog;
  dialog->start();
}

void LessonSpeechHost::pushButton(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return;
  // Copied first, because the action may open another dialog, and that clears buttons_ while the
  // action is still running.
  auto push = buttons_[static_cast<std::size_t>(index)];
  push();
}

void LessonSpeechHost::commonErrorDialog(const std::string& code) { GlobalErrorHandler::commonErrorDialog(code); }

void LessonSpeechHost::gotoHome() { ScenesPreference::gotoHome(); }

namespace {
// Null when there is no current scene or it is of another kind. The pointer carries no ownership,
// so it is used at once and not stored across a scene change.
ISpeakingTaskScene* currentTask() { return dynamic_cast<ISpeakingTaskScene*>(StoryBoard::getCurrentScene().get()); }
}  // namespace

void LessonSpeechHost::micPauseScene() {
  if (auto* task = currentTask()) task->micPauseScene();
}

void LessonSpeechHost::setMicEnable(bool enabled) {
  if (auto* task = currentTask()) task->setMicEnable(enabled);
}

void LessonSpeechHost::reenterCurrentScene() {
  if (auto* task = currentTask()) task->retryScene();
}

}  // namespace lexoria
