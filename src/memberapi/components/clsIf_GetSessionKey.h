#pragma once
// "session/get_key": fetches the member's two session keys.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Base.h"
#include "memberapi/events/SessionKeyResultEvent.h"

namespace lexoria {

class clsIf_GetSessionKey : public clsIf_Base {
public:
  static constexpr const char* PATH = "session/get_key";

  clsIf_GetSessionKey(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : clsIf_Base(manager, std::move(vars), "clsIf_GetSessionKey") {}
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();

protected:
  void dispatchError(std::uint32_t code) override;
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
