#pragma once
// Reply of "session/update_halven_browser".
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class UpdateSessionHalvenBrowserResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* UPDATE_SESSION_HALVEN_BROWSER = "UpdateSessionHalvenBrowser";

  UpdateSessionHalvenBrowserResultEvent() : LexoriaResultEvent(UPDATE_SESSION_HALVEN_BROWSER) {}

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
