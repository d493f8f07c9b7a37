/*
 * Declares the requests that read a member's study history, records and progress, each bound to
 * its path and reply event. The two history requests are filtered by course, year, month and kind,
 * but treat a zero differently, so their arguments are not interchangeable. The other three take
 * nothing and depend on the member data held in the shared variables.
 */
#pragma once
// "study_history/get", "short_term_doors/get", "study_record/detail", "step_clear_pace/get" and
// "mastery_traning/get".
#include <cstdint>
#include <optional>
#include <string_view>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/events/StepClearPaceResultEvent.h"
#include "memberapi/events/StudyHistoryResultEvent.h"
#include "memberapi/events/StudyRecordResultEvent.h"

namespace lexoria {

class clsIf_GetStudyHistory : public clsIf_Service<StudyHistoryResultEvent> {
  using Base = clsIf_Service<StudyHistoryResultEvent>;
public:
  static constexpr const char* PATH = "study_history/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetStudyHistory)
  // 200 when course, year or kind is 0; month 0 is sent as an empty element.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind);
};

// The screen id is a view that is read only while sendRequest runs, so the caller's text need not
// outlive the call.
class clsIf_GetShortTermStudyHistory : public clsIf_Service<ShortTermStudyHistoryResultEvent> {
  using Base = clsIf_Service<ShortTermStudyHistoryResultEvent>;
public:
  // The path does not follow the class name, so look for this text when matching a logged request
  // to its class.
  static constexpr const char* PATH = "short_term_doors/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetShortTermStudyHistory)
  // 200 when course or year is 0 or the screen id is missing or empty; kind 0 is left out.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                            std::optional<std::string_view> screenId);
};

class clsIf_GetStudyRecord : public clsIf_Service<StudyRecordResultEvent> {
  using Base = clsIf_Service<StudyRecordResultEvent>;
public:
  static constexpr const char* PATH = "study_record/detail";
  LEXORIA_REQUEST_CTOR(clsIf_GetStudyRecord)
  std::uint32_t sendRequest();
};

class clsIf_GetStepClearPace : public clsIf_Service<StepClearPaceResultEvent> {
  using Base = clsIf_Service<StepClearPaceResultEvent>;
public:
  static constexpr const char* PATH = "step_clear_pace/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetStepClearPace)
  std::uint32_t sendRequest();
};

class clsIf_GetMasteryTraning : public clsIf_Service<MasteryTraningResultEvent> {
  using Base = clsIf_Service<MasteryTraningResultEvent>;
public:
  // This text goes to the server as it stands, so it must not change along with a renaming of the
  // class.
  static constexpr const char* PATH = "mastery_traning/get";
  LEXORIA_REQUEST_CTOR(clsIf_GetMasteryTraning)
  std::uint32_t sendRequest();
};

}  // namespace lexoria
