/*
 * Declares the event for a posted short-term lesson, which adds an optional error code to what the
 * base event holds. Parse fills that field, and toString prints through the inherited printed
 * helper.
 */
#pragma once
// Reply of "short_term_lesson/post" ("SHLesson"); the body is not read.
#include <optional>
#include <string>

#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class PostShortTermLessonResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* SHORTTERM_LESSON = "SHLesson";
  PostShortTermLessonResultEvent() : LexoriaResultEvent(SHORTTERM_LESSON) {}
  std::optional<std::string> errorCode;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("PostShortTermLessonResultEvent"); }
};

}  // namespace lexoria
