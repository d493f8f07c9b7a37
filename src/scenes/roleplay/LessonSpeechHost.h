#pragma once
// What the speech judges ask of the application, given by its dialog family: the microphone
// and recognition-error dialogs, the common error dialog, the device kind and the way home.
#include <memory>
#include <string>
#include <vector>

#include "dialog/ModalDialog.h"
#include "speech/SpeechHost.h"

namespace lexoria {

class LessonSpeechHost : public SpeechHost {
public:
  std::string hardwareType() override;
  std::string osType() override;
  void showButtonsModalDialog(const std::string& text, const std::vector<std::string>& labels,
                              std::function<bool(int index)> onButtonPushed, int highlighted) override;
  void showScrollableTextFieldModalDialog(const std::string& title, const std::string& text,
                                          const std::vector<std::string>& labels,
                                          std::function<void(int index)> onButtonPushed) override;
  void commonErrorDialog(const std::string& code) override;
  void gotoHome() override;
  // The speaking-task scene on screen, when there is one.
  void micPauseScene() override;
  void setMicEnable(bool enabled) override;
  void reenterCurrentScene() override;

  // The dialog opened last (tests).
  std::shared_ptr<ModalDialog> lastDialog() const { return last_.lock(); }
  // Pushes a button of the dialog opened last, as a tap does (tests and the screens tour).
  void pushButton(int index);

private:
  std::weak_ptr<ModalDialog> last_;
  std::vector<std::function<void()>> buttons_;
};

}  // namespace lexoria
