/*
 * Declares two independent reply events about study pace. Each holds one public record,
 * StepClearPace or Advice, that starts out default-built and is filled by its Parse. Neither adds
 * an error code field, so a caller has just the base's result fields to judge the reply by.
 */
#pragma once
// Replies of "step_clear_pace/get" ("stepClearPace") and "mastery_traning/get"
// ("mastery_traning").
#include "memberapi/definitions/StudyPace.h"
#include "memberapi/events/LexoriaResultEvent.h"

namespace lexoria {

class StepClearPaceResultEvent : public LexoriaResultEvent {
public:
  static constexpr const char* STEP_CLEAR_PACE = "stepClearPace";
  StepClearPaceResultEvent() : LexoriaResultEvent(STEP_CLEAR_PACE) {}
  StepClearPace stepClearPace;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("StepClearPaceResultEvent"); }
};

class MasteryTraningResultEvent : public LexoriaResultEvent {
public:
  // The spelling is part of the type text and must stay as it is, since changing it changes the
  // event type.
  static constexpr const char* MASTERY_TRANING = "mastery_traning";
  MasteryTraningResultEvent() : LexoriaResultEvent(MASTERY_TRANING) {}
  Advice advice;
  using LexoriaResultEvent::Parse;
  void Parse(const pugi::xml_document& reply) override;
  std::string toString() const override { return printed("MasteryTraningResultEvent"); }
};

}  // namespace lexoria
