#pragma once
// "session/update_halven_browser": renews the session with a session key of the learning tablet.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"

namespace lexoria {

class clsIf_UpdateSessionHalvenBrowser : public clsIf_Service<UpdateSessionHalvenBrowserResultEvent> {
  using Base = clsIf_Service<UpdateSessionHalvenBrowserResultEvent>;

public:
  static constexpr const char* PATH = "session/update_halven_browser";

  LEXORIA_REQUEST_CTOR(clsIf_UpdateSessionHalvenBrowser)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest(std::optional<std::string_view> sessionKey);
};

}  // namespace lexoria
