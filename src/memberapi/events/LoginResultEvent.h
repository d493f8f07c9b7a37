/*
 * Extends the session reply with the member id and the trial mark, both set by Parse and read-only
 * to listeners.
 */
#pragma once
// Reply of "account/login". A non-zero isTrial marks a mock-exam user.
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/SessionResultEvent.h"

namespace lexoria {

class LoginResultEvent : public SessionResultEvent {
public:
  static constexpr const char* LOGIN = "login";

  LoginResultEvent() : SessionResultEvent(LOGIN) {}

  const std::string& uniqueId() const { return uniqueId_; }
  // Kept as a number rather than a bool: a test is against 0, not 1.
  std::uint32_t isTrial() const { return isTrial_; }

  using SessionResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string uniqueId_;
  std::uint32_t isTrial_ = 0;
};

}  // namespace lexoria
