#pragma once
// Reply of "summary/get" ("summary"), with the readers the short-term summary and the notice
// list share.
#include <optional>
#include <string>
#include <vector>

#include "memberapi/definitions/Summary.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class SummaryResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SUMMARY = "summary";
  SummaryResultEvent() : LexoriaResultEvent(SUMMARY) {}
  // The server's error code, for the result codes 200 and 1000 only.
  std::optional<std::string> errorCode;
  Summary summary;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("SummaryResultEvent"); }
};

namespace summaryreader {
// `confidence`/`course` elements of `contract`, each with its own bands.
std::vector<Confidence> confidence(const pugi::xml_node& contract);
// One praise message or notice from its entry element (summary form: no title, time or flag).
Homehage homehage(const pugi::xml_node& entry);
Notice notice(const pugi::xml_node& entry);
}  // namespace summaryreader

}  // namespace lexoria
