#pragma once
// What the speech judges need of the application around them: the device and OS kind, the
// modal dialog family, the common error dialog, and the current speaking-task scene (pause it
// without the pause menu, hold back its timed questions, enter it again, or go home). The shell
// installs the real one; without it every dialog and scene step is traced and skipped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lexoria {

class SpeechHost {
public:
  virtual ~SpeechHost() = default;

  static SpeechHost& current();
  // Null restores the stand-in.
  static void install(std::shared_ptr<SpeechHost> host);

  // "iOS", "Android", "Tavimo", "Desktop", ... and "OS_Windows", "OS_Mac" or "OS_Unknown".
  virtual std::string hardwareType();
  virtual std::string osType();

  // A message with a row of standard buttons; onButtonPushed (index from 0) answers whether
  // the dialog closes. highlighted -1: none.
  virtual void showButtonsModalDialog(const std::string& text, const std::vector<std::string>& labels,
                                      std::function<bool(int index)> onButtonPushed, int highlighted);
  // A titled long text with standard buttons side by side at three quarters of their size; a
  // button closes the dialog and then calls onButtonPushed.
  virtual void showScrollableTextFieldModalDialog(const std::string& title, const std::string& text,
                                                  const std::vector<std::string>& labels,
                                                  std::function<void(int index)> onButtonPushed);
  // The application error dialog with "エラーが発生しました。" and the code; its OK goes to login.
  virtual void commonErrorDialog(const std::string& code);

  // The current speaking-task scene: its speech and visible display paused, no pause dialog.
  virtual void micPauseScene();
  // Gates the start of the timed questions of the speaking tasks.
  virtual void setMicEnable(bool enabled);
  // The current scene entered again through the pass-through scene with its own parameters.
  virtual void reenterCurrentScene();
  // The home of the member's stored course mode.
  virtual void gotoHome();
};

}  // namespace lexoria
