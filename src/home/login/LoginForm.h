#pragma once
// The form's two text inputs, member id and password: made on each entry inside the plan's form,
// Tab moving between them and Enter pressing the login button while it could be tapped.
#include <string>
#include <vector>

#include "home/login/LoginContext.h"
#include "platform/uikit/TextInput.h"

namespace lexoria {

class LoginForm {
public:
  explicit LoginForm(LoginContext& context) : ctx_(context) {}

  // Both inputs inside the plan's "loginForm", in the scene's remove pool.
  void makeInputs();
  // The typed id, and the password, which leaves its input as it is taken.
  std::string memberId() const;
  std::string takePassword();
  void clear();
  void clearFocus();
  // The scene has left: the inputs go with its remove pool.
  void release();

  const platform::TextInputPtr& inputId() const { return inputId_; }
  const platform::TextInputPtr& inputPass() const { return inputPass_; }

private:
  void tabFrom(bool fromId);
  void submitFromKeyboard();

  LoginContext& ctx_;
  platform::TextInputPtr inputId_, inputPass_;
  std::vector<platform::Listener> inputListeners_;
};

}  // namespace lexoria
