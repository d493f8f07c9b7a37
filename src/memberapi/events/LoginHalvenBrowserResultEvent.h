/*
 * Extends the session reply with a member id that only Parse writes, so an unparsed event has an
 * empty one.
 */
#pragma once
// Reply of "account/login_halven_browser" (login with the tablet's session key).
#include <string>

#include "memberapi/events/SessionResultEvent.h"

namespace lexoria {

class LoginHalvenBrowserResultEvent : public SessionResultEvent {
public:
  static constexpr const char* LOGIN_HALVEN_BROWSER = "LoginHalvenBrowser";

  LoginHalvenBrowserResultEvent() : SessionResultEvent(LOGIN_HALVEN_BROWSER) {}

  // The reference ends with the event; a listener copies the text to keep it.
  const std::string& uniqueId() const { return uniqueId_; }

  using SessionResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string uniqueId_;
};

}  // namespace lexoria
