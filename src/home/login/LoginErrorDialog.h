#pragma once
// Where every failure of the login ends: the form again (102, 103), the maintenance scene (400),
// or the scene's own error dialog with the member server's text, whose OK enters the login again
// (or ends the application for 109); for 504 and 505 a second button hands over to the member
// page, signed on with a one-time key.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/login/LoginContext.h"
#include "platform/core/Value.h"

namespace lexoria {

class LXQVServerAPIClient;
class LoginForm;
class LoginLayouts;
class ModalDialog;

class LoginErrorDialog {
public:
  LoginErrorDialog(LoginContext& context, LoginForm& form, LoginLayouts& layouts)
      : ctx_(context), form_(form), layouts_(layouts) {}

  // A new entry has no dialog yet.
  void reset();
  void onApiError(std::uint32_t resultCode, const std::optional<std::string>& errorText);
  void displayError(std::uint32_t resultCode, const std::optional<std::string>& errorText);
  void openDialog(std::uint32_t resultCode);
  void openMyPage();

  // The member page: the device's home-loading page where it has one, else the sign-on page with
  // a one-time key in the browser; `onFailure` gets a failed key request.
  static void openMemberPage(LXQVServerAPIClient& client,
                             std::function<void(std::uint32_t, const std::optional<std::string>&)> onFailure);
  // The member-page address: escaped application id and portal page, the key as it comes.
  static std::string memberPageAddress(const std::string& ssoUrl, const std::string& oneTimeKey,
                                       const std::string& ssoAppId, const std::string& topPortalUrl);
  // The dialog's text for a code; a code outside the facade's table gives the general message
  // with the code.
  static std::string messageForResultCode(const LXQVServerAPIClient& client, std::uint32_t code);

  const std::shared_ptr<ModalDialog>& dialog() const { return dialog_; }
  const std::vector<ActivatableButtonPtr>& buttons() const { return buttons_; }

private:
  void dialogDue(std::uint32_t resultCode);
  void showDialog(std::uint32_t resultCode, const platform::Value& reentry, const std::string& message);

  LoginContext& ctx_;
  LoginForm& form_;
  LoginLayouts& layouts_;
  std::shared_ptr<ModalDialog> dialog_;
  std::vector<ActivatableButtonPtr> buttons_;
};

}  // namespace lexoria
