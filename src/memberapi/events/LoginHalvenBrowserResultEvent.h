#pragma once
// Reply of "account/login_halven_browser" (login with the tablet's session key).
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class LoginHalvenBrowserResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* LOGIN_HALVEN_BROWSER = "LoginHalvenBrowser";

  LoginHalvenBrowserResultEvent() : LexoriaResultEvent(LOGIN_HALVEN_BROWSER) {}

  const std::string& uniqueId() const { return uniqueId_; }
  std::optional<double> serverDate() const { return serverDate_; }
  const std::string& cookie() const { return cookie_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string uniqueId_;
  std::optional<double> serverDate_;
  std::string cookie_;
};

}  // namespace lexoria
