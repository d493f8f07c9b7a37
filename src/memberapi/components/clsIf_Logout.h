#pragma once
// "account/logout".
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Base.h"

namespace lexoria {

class clsIf_Logout : public clsIf_Base {
public:
  static constexpr const char* PATH = "account/logout";

  clsIf_Logout(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : clsIf_Base(manager, std::move(vars), "clsIf_Logout") {}
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();

protected:
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
