/*
 * Declares the event that carries one StudyRecord and an optional error code, both filled by
 * Parse. The record's field is spelled studyRecode, and users of the event must reach it by that
 * name.
 */
#pragma once
// Reply of "study_record/detail" ("studyRecord").
#include <optional>
#include <string>

#include "memberapi/definitions/StudyRecord.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class StudyRecordResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* STUDY_RECORD = "studyRecord";
  StudyRecordResultEvent() : LexoriaResultEvent(STUDY_RECORD) {}
  std::optional<std::string> errorCode;
  StudyRecord studyRecode;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("StudyRecordResultEvent"); }
};

}  // namespace lexoria
