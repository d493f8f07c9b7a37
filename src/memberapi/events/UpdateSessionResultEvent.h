/*
 * Declares the session renewal event, which extends the common session reply with one number.
 * isTrial reads 0 until Parse has run, and the cookie and date come from the base.
 */
#pragma once
// Reply of "session/update".
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/SessionResultEvent.h"

namespace lexoria {

class UpdateSessionResultEvent : public SessionResultEvent {
public:
  static constexpr const char* UPDATE_SESSION = "updatesession";

  UpdateSessionResultEvent() : SessionResultEvent(UPDATE_SESSION) {}

  std::uint32_t isTrial() const { return isTrial_; }

  using SessionResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::uint32_t isTrial_ = 0;
};

}  // namespace lexoria
