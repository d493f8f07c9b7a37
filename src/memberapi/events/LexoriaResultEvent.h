#pragma once
// The generic result event "result" and the base of every service's result event.
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/core/Event.h"

namespace lexoria {

class LexoriaResultEvent : public platform::Event {
public:
  static constexpr const char* RESULT = "result";

  explicit LexoriaResultEvent(std::string type = RESULT) : platform::Event(std::move(type)) {}

  std::uint32_t resultCode = 0;

  // Fills the fields from a reply document; the text form parses first (an unreadable text
  // leaves every field at its default).
  virtual void Parse(const pugi::xml_document& reply);
  void Parse(std::string_view replyText);

  // The debug form: class name, type, bubbles, cancelable and event phase.
  virtual std::string toString() const;

protected:
  std::string printed(const char* className) const;
};

}  // namespace lexoria
