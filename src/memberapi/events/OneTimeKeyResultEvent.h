#pragma once
// Reply of "one_time_key/get": the key that opens a member web page.
#include <cstdint>
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class OneTimeKeyResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* ONETIMEKEY = "onetimekey";

  OneTimeKeyResultEvent() : LexoriaResultEvent(ONETIMEKEY) {}

  const std::string& onetimekey() const { return onetimekey_; }

  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override;

private:
  std::string onetimekey_;
};

}  // namespace lexoria
