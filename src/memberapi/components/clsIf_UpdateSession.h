#pragma once
// "session/update": renews the member's session.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/UpdateSessionResultEvent.h"

namespace lexoria {

class clsIf_UpdateSession : public clsIf_Service<UpdateSessionResultEvent> {
  using Base = clsIf_Service<UpdateSessionResultEvent>;

public:
  static constexpr const char* PATH = "session/update";

  LEXORIA_REQUEST_CTOR(clsIf_UpdateSession)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();

protected:
  std::unique_ptr<LexoriaResultEvent> completeXMLParse(const pugi::xml_document& reply) override;
};

}  // namespace lexoria
