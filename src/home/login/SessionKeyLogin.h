#pragma once
// The learning tablet's login without a form: the integration's HTTPS key, then its session key,
// then the member's unique id from the member server; each step only after the one before
// succeeded, a failure going to the error routing.
#include <cstdint>
#include <optional>
#include <string>

#include "home/login/LoginContext.h"

namespace lexoria {

class LoginErrorDialog;
class PostLoginSequence;

class SessionKeyLogin {
public:
  SessionKeyLogin(LoginContext& context, LoginErrorDialog& errors, PostLoginSequence& postLogin)
      : ctx_(context), errors_(errors), postLogin_(postLogin) {}

  void start();

private:
  using Text = std::optional<std::string>;

  void onHttpsSessionKey(const std::optional<std::string>& key, int code, const std::string& message);
  void onSessionKey(const std::optional<std::string>& key, int code, const std::string& message);
  void onUniqueId(bool ok, std::uint32_t code, const Text& message);
  void failed(std::uint32_t code, const std::optional<std::string>& message);

  LoginContext& ctx_;
  LoginErrorDialog& errors_;
  PostLoginSequence& postLogin_;
};

}  // namespace lexoria
