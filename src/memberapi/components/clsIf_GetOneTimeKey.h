#pragma once
// "one_time_key/get": a one-time key for opening a member web page.
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"

namespace lexoria {

class clsIf_GetOneTimeKey : public clsIf_Service<OneTimeKeyResultEvent> {
  using Base = clsIf_Service<OneTimeKeyResultEvent>;

public:
  static constexpr const char* PATH = "one_time_key/get";

  LEXORIA_REQUEST_CTOR(clsIf_GetOneTimeKey)
  // 0 when sent, 1 when a guard refused it (its event has then been raised already).
  std::uint32_t sendRequest();
};

}  // namespace lexoria
