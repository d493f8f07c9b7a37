#pragma once
// "one_time_key/get": a one-time key for opening a member web page.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Base.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"

namespace lexoria {

class clsIf_GetOneTimeKey : public clsIf_Base {
public:
  static constexpr const char* PATH = "one_time_key/get";

  clsIf_GetOneTimeKey(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : clsIf_Base(manager, std::move(vars), "clsIf_GetOneTimeKey") {}
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();

protected:
  void dispatchError(std::uint32_t code) override;
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
