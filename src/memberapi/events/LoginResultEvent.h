#pragma once
// Reply of "account/login". A non-zero isTrial marks a mock-exam user.
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class LoginResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* LOGIN = "login";

  LoginResultEvent() : LexoriaResultEvent(LOGIN) {}

  const std::string& uniqueId() const { return uniqueId_; }
  const std::string& cookie() const { return cookie_; }
  std::optional<double> serverDate() const { return serverDate_; }
  std::uint32_t isTrial() const { return isTrial_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string uniqueId_;
  std::string cookie_;
  std::optional<double> serverDate_;
  std::uint32_t isTrial_ = 0;
};

}  // namespace lexoria
