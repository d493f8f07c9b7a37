#pragma once
// One error report. An absent time, version or stack trace refuses the report; empty texts are
// sent as empty elements.
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

struct ErrorInfo {
  std::optional<double> happenDateTime;  // ms since the epoch
  std::string os;                        // device or OS kind text; left out when empty
  std::uint32_t speakerEnable = 0;
  std::uint32_t microphoneEnable = 0;
  std::optional<std::string> version;
  std::int32_t errorId = 0;
  std::optional<std::string> stackTrace;
};

}  // namespace lexoria
