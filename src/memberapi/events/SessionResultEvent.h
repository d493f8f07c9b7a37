#pragma once
// Base of the replies that open or renew a session: each body carries the content server's login
// cookie and the server's date.
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class SessionResultEvent : public LexoriaResultEvent {
public:
  const std::string& cookie() const { return cookie_; }
  std::optional<double> serverDate() const { return serverDate_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;

protected:
  explicit SessionResultEvent(std::string type) : LexoriaResultEvent(std::move(type)) {}

private:
  std::string cookie_;
  std::optional<double> serverDate_;
};

}  // namespace lexoria
