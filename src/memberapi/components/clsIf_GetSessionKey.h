#pragma once
// "session/get_key": fetches the member's two session keys.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/SessionKeyResultEvent.h"

namespace lexoria {

class clsIf_GetSessionKey : public clsIf_Service<SessionKeyResultEvent> {
  using Base = clsIf_Service<SessionKeyResultEvent>;

public:
  static constexpr const char* PATH = "session/get_key";

  LEXORIA_REQUEST_CTOR(clsIf_GetSessionKey)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();
};

}  // namespace lexoria
