#pragma once
// The error event "error": transport failures (501), unusable replies (1000) and maintenance (400).
#include <cstdint>
#include <string>

#include "platform/core/Event.h"

namespace lexoria {

class LexoriaErrorEvent : public platform::Event {
public:
  static constexpr const char* ERROR = "error";

  // The message is the code's detail text.
  explicit LexoriaErrorEvent(std::uint32_t code);
  LexoriaErrorEvent(std::uint32_t errorCode, std::string text)
      : platform::Event(ERROR), code(errorCode), message(std::move(text)) {}

  std::uint32_t code;
  std::string message;

  std::string toString() const;
};

}  // namespace lexoria
