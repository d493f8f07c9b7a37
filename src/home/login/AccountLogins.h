#pragma once
// The member's own logins: with the form's id and password, with a saved account, and the
// log-out of a saved account; each login that succeeds is recorded among the saved accounts
// ("qvapp_accounts") before the post-login fetches start.
#include <cstdint>
#include <optional>
#include <string>

#include "home/login/LoginContext.h"
#include "platform/core/Value.h"

namespace lexoria {

class LoginErrorDialog;
class LoginForm;
class LoginLayouts;
class PostLoginSequence;

class AccountLogins {
public:
  AccountLogins(LoginContext& context, LoginForm& form, LoginLayouts& layouts, LoginErrorDialog& errors,
                PostLoginSequence& postLogin)
      : ctx_(context), form_(form), layouts_(layouts), errors_(errors), postLogin_(postLogin) {}

  void login();
  void accountLogin(const platform::Value& entry);
  void logout(const platform::Value& entry);
  void updateAccountFile();

private:
  using Text = std::optional<std::string>;

  void busy(bool blocking);
  void onLoggedIn(bool ok, std::uint32_t code, const Text& message);
  void onSessionUpdated(const std::string& uid, bool ok, std::uint32_t code, const Text& message);
  void onLoggedOut(const std::string& uid);

  LoginContext& ctx_;
  LoginForm& form_;
  LoginLayouts& layouts_;
  LoginErrorDialog& errors_;
  PostLoginSequence& postLogin_;
};

}  // namespace lexoria
