#pragma once
// "session/update_halven_browser": renews the session with a session key of the learning tablet.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Base.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"

namespace lexoria {

class clsIf_UpdateSessionHalvenBrowser : public clsIf_Base {
public:
  static constexpr const char* PATH = "session/update_halven_browser";

  clsIf_UpdateSessionHalvenBrowser(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : clsIf_Base(manager, std::move(vars), "clsIf_UpdateSessionHalvenBrowser") {}
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest(std::optional<std::string_view> sessionKey);

protected:
  void dispatchError(std::uint32_t code) override;
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
