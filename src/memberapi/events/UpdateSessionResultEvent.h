#pragma once
// Reply of "session/update".
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class UpdateSessionResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* UPDATE_SESSION = "updatesession";

  UpdateSessionResultEvent() : LexoriaResultEvent(UPDATE_SESSION) {}

  const std::string& cookie() const { return cookie_; }
  std::optional<double> serverDate() const { return serverDate_; }
  std::uint32_t isTrial() const { return isTrial_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string cookie_;
  std::optional<double> serverDate_;
  std::uint32_t isTrial_ = 0;
};

}  // namespace lexoria
