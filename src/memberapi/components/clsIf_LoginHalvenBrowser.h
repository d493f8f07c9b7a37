#pragma once
// "account/login_halven_browser": logs in with a session key of the learning tablet.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"

namespace lexoria {

class clsIf_LoginHalvenBrowser : public clsIf_Service<LoginHalvenBrowserResultEvent> {
  using Base = clsIf_Service<LoginHalvenBrowserResultEvent>;

public:
  static constexpr const char* PATH = "account/login_halven_browser";

  LEXORIA_REQUEST_CTOR(clsIf_LoginHalvenBrowser)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest(std::optional<std::string_view> sessionKey);

protected:
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
