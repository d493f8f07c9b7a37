#pragma once
// "account/login": logs in with member id and password.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/LoginResultEvent.h"

namespace lexoria {

class clsIf_Login : public clsIf_Service<LoginResultEvent> {
  using Base = clsIf_Service<LoginResultEvent>;

public:
  static constexpr const char* PATH = "account/login";

  LEXORIA_REQUEST_CTOR(clsIf_Login)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest(std::optional<std::string_view> userId, std::optional<std::string_view> password);

protected:
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
