#pragma once
// "account/logout".
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"

namespace lexoria {

class clsIf_Logout : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;

public:
  static constexpr const char* PATH = "account/logout";

  LEXORIA_REQUEST_CTOR(clsIf_Logout)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();

protected:
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
