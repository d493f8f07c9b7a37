#pragma once
// Reply event of a session-key post. No request sends such a post, so it is never dispatched.
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class PostSessionKeyResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SET_SESSIONKEY = "setsessionkey";

  PostSessionKeyResultEvent() : LexoriaResultEvent(SET_SESSIONKEY) {}

  const std::string& cookie() const { return cookie_; }
  std::optional<double> serverDate() const { return serverDate_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string cookie_;
  std::optional<double> serverDate_;
};

}  // namespace lexoria
