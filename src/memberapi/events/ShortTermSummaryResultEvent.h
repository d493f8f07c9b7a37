/*
 * Declares the event that carries a whole ShortTermSummary plus an optional error code, both
 * public and filled by Parse. The type name given to the base is the same text as the constant, so
 * code that compares event types should use the constant.
 */
#pragma once
// Reply of "short_term_summary/get" ("shortTermSummary").
#include <optional>
#include <string>

#include "memberapi/definitions/ShortTermSummary.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class ShortTermSummaryResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SHORT_TERM_SUMMARY = "shortTermSummary";
  ShortTermSummaryResultEvent() : LexoriaResultEvent(SHORT_TERM_SUMMARY) {}
  std::optional<std::string> errorCode;
  ShortTermSummary shortTermSummary;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("ShortTermSummaryResultEvent"); }
};

}  // namespace lexoria
