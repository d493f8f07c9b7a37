/*
 * Declares a session reply that adds no fields: cookie, date and Parse come from
 * SessionResultEvent, and just the type name and printed name differ.
 */
#pragma once
// Reply of "session/update_halven_browser".
#include <string>

#include "memberapi/events/SessionResultEvent.h"

namespace lexoria {

class UpdateSessionHalvenBrowserResultEvent : public SessionResultEvent {
public:
  static constexpr const char* UPDATE_SESSION_HALVEN_BROWSER = "UpdateSessionHalvenBrowser";

  UpdateSessionHalvenBrowserResultEvent() : SessionResultEvent(UPDATE_SESSION_HALVEN_BROWSER) {}

  std::string toString() const override;
};

}  // namespace lexoria
