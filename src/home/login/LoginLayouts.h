#pragma once
// The three layouts of the login scene (the form, the saved accounts, the log-out list), the
// saved-account buttons they show, and the quit question of the close button.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "home/login/LoginContext.h"
#include "platform/core/Value.h"

namespace lexoria {

class LoginForm;

class LoginLayouts {
public:
  // The tap on a saved account: its entry, and whether the list is the log-out list.
  using AccountTapped = std::function<void(const platform::Value& entry, bool isLogout)>;

  LoginLayouts(LoginContext& context, LoginForm& form, AccountTapped onAccountTapped)
      : ctx_(context), form_(form), onAccountTapped_(std::move(onAccountTapped)) {}

  // A new entry shows no layout yet.
  void reset() { layout_.clear(); }
  void viewLogin(bool viewBack = false);
  void viewAccountLogin();
  void viewLogout();
  // The saved-account buttons, the first two by nickname, for login or for log-out.
  void layoutAccountButton(bool isLogout = false);
  void showQuitQuestion();
  // Lets go of the buttons without removing them: the scene's remove pool disposes of them.
  void forgetAccountButtons() { accountButtons_.clear(); }

  // The content of "qvapp_accounts" as the buttons were last laid out from it.
  const platform::Value& account() const { return account_; }
  const std::vector<ActivatableButtonPtr>& accountButtons() const { return accountButtons_; }
  const std::string& layout() const { return layout_; }

private:
  // Which of the plan's objects a layout shows; one left unset keeps its state.
  struct Shown {
    bool loginForm = false, accountLogin = false, logout = false, btnBack = false;
    std::optional<bool> btnClose, bgSelectAccount;
  };
  void show(const char* layout, const Shown& shown);
  void beginLayout();
  void endLayout();
  void removeAccountButtons();
  // A saved account's button: its nickname, and in the log-out list the log-out badge.
  ActivatableButtonPtr makeAccountButton(const std::string& uid, const std::string& nickname, bool isLogout,
                                         const std::string& font);

  LoginContext& ctx_;
  LoginForm& form_;
  AccountTapped onAccountTapped_;
  std::string layout_;
  platform::Value account_;
  std::vector<ActivatableButtonPtr> accountButtons_;
};

}  // namespace lexoria
