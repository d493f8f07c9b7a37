/*
 * Declares the two history events. Each creates its record on construction, fills it in Parse and
 * hands it out through a shared pointer, so the record can live on after the event is gone.
 */
#pragma once
// Replies of "study_history/get" ("studyHistory") and "short_term_doors/get"
// ("shortTermStudyHistory"). The records are shared so that a door's list wrapper can keep them.
#include <memory>
#include <optional>
#include <string>

#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class StudyHistoryResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* STUDY_HISTORY = "studyHistory";
  StudyHistoryResultEvent() : LexoriaResultEvent(STUDY_HISTORY) {}
  // Gives the shared pointer itself: a holder that copies it sees the same record as the event,
  // and changes made through it show up on both sides.
  const std::shared_ptr<StudyHistory>& studyHistoryList() const { return history_; }
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("StudyHistoryResultEvent"); }

private:
  // Created up front so that Parse can write through the pointer, and callers can read an empty
  // history before any reply.
  std::shared_ptr<StudyHistory> history_ = std::make_shared<StudyHistory>();
};

class ShortTermStudyHistoryResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SHORT_TERM_STUDY_HISTORY = "shortTermStudyHistory";
  ShortTermStudyHistoryResultEvent() : LexoriaResultEvent(SHORT_TERM_STUDY_HISTORY) {}
  std::optional<std::string> errorCode;
  const std::shared_ptr<ShortTermStudyHistory>& shortTermStudyHistoryList() const { return history_; }
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("ShortTermStudyHistoryResultEvent"); }

private:
  std::shared_ptr<ShortTermStudyHistory> history_ = std::make_shared<ShortTermStudyHistory>();
};

}  // namespace lexoria
