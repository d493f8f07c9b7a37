#pragma once
// "account/login": logs in with member id and password.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Base.h"
#include "memberapi/events/LoginResultEvent.h"

namespace lexoria {

class clsIf_Login : public clsIf_Base {
public:
  static constexpr const char* PATH = "account/login";

  clsIf_Login(LexoriaQvManager& manager, std::shared_ptr<Variables> vars) : clsIf_Base(manager, std::move(vars), "clsIf_Login") {}
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest(std::optional<std::string_view> userId, std::optional<std::string_view> password);

protected:
  void dispatchError(std::uint32_t code) override;
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
