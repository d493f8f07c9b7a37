#pragma once
// Whether the member wants push notifications: one check stored at once in the member's push
// record. The dialog does not close itself: its close callback posts the stored setting and then
// closes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ActivatableToggleButton.h"
#include "dialog/ModalDialog.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class PushNotificationSettingDialog : public ModalDialog, public OwnedCallbacks<PushNotificationSettingDialog> {
public:
  static constexpr const char* TEXT =
      "●受講前日、開始直前2時間前と15分前に、\nライブ授業およびオンラインスピーキングのリマインド通知をお届けします。\n●通知設定をオンにしていても、お使いの端末の通知設定がオフになっていれば、\n通知はされませんのでご注意ください。";
  static constexpr const char* CHECK_OFF = "push_popup_check_off";
  static constexpr const char* CHECK_ON = "push_popup_check_on";
  static constexpr double NO_TOKEN_CLOSE_SECONDS = 1.0;

  // Called with the function that closes the dialog.
  using CloseHandler = std::function<void(std::function<void()> closeDialog)>;

  static std::shared_ptr<PushNotificationSettingDialog> create(const std::string& uniqueId, CloseHandler onClose);
  PushNotificationSettingDialog(std::string uniqueId, CloseHandler onClose);
  ~PushNotificationSettingDialog() override;
  // The dialog made last, while it lives (tests and the screens tour).
  static std::shared_ptr<PushNotificationSettingDialog> lastMade();

  // The close handling both homes attach: the content hidden under the busy indicator, then
  // with a stored token the setting is posted and the dialog closed; without one it closes after
  // a second. A failed post shows the simple dialog.
  static CloseHandler homeCloseHandler(std::string uniqueId);

  const ActivatableToggleButtonPtr& check() const { return check_; }
  const platform::TextFieldPtr& textField() const { return text_; }
  const std::string& uniqueId() const { return uniqueId_; }

private:
  void init();
  void onCheckChanged();
  platform::Value closePushed();

  std::string uniqueId_;
  CloseHandler onClose_;
  ActivatableToggleButtonPtr check_;
  platform::TextFieldPtr text_;
};

}  // namespace lexoria
