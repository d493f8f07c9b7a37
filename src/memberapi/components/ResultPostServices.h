#pragma once
// "lesson/post", "short_term_lesson/post", "checktest/post" and "error_information/post". Each
// builds its whole document inside sendRequest: the caller may drop the record on return.
#include <cstdint>

#include "memberapi/components/clsIf_Service.h"
#include "memberapi/definitions/CheckTest.h"
#include "memberapi/definitions/ErrorInfo.h"
#include "memberapi/definitions/LessonInfo.h"
#include "memberapi/events/PostShortTermLessonResultEvent.h"

namespace lexoria {

class clsIf_PostLesson : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;
public:
  static constexpr const char* PATH = "lesson/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostLesson)
  // 200 when the record is missing, holds no content group, or a lesson has no items.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                            const LessonInfo* record);
};

class clsIf_PostShortTermLesson : public clsIf_Service<PostShortTermLessonResultEvent> {
  using Base = clsIf_Service<PostShortTermLessonResultEvent>;
public:
  static constexpr const char* PATH = "short_term_lesson/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostShortTermLesson)
  // 200 when a lesson has no items; an empty content list is sent without `contents`.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                            const LessonInfo& record);
};

class clsIf_PostChecktest : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;
public:
  static constexpr const char* PATH = "checktest/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostChecktest)
  // 200 when the record is missing or holds no test; `itemNum` is sent as stored.
  std::uint32_t sendRequest(std::uint32_t course, std::uint32_t year, std::uint32_t month, const CheckTest* record);
};

// Reports go out before login too: no member guard.
class clsIf_PostErrorInfo : public clsIf_Service<LexoriaResultEvent> {
  using Base = clsIf_Service<LexoriaResultEvent>;
public:
  static constexpr const char* PATH = "error_information/post";
  LEXORIA_REQUEST_CTOR(clsIf_PostErrorInfo)
  // 200 when the time, stack trace or version is absent.
  std::uint32_t sendRequest(const ErrorInfo& report);
};

}  // namespace lexoria
