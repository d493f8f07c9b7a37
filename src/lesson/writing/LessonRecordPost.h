#pragma once
// Posting a writing or word-sort lesson record by course mode: the regular post for mode 1, the
// short-term post for mode 2, and the member-server error routing of a failed post.
#include <cstdint>
#include <functional>

#include "memberapi/definitions/LessonInfo.h"

namespace lexoria {

class LessonRecordPost {
public:
  struct Target {
    std::uint32_t course = 0, year = 0, month = 0;
  };
  enum class Outcome { Posted, Failed, ErrorCode };

  // The member's current course, year and month from the cached summary's contract.
  static Target contractTarget();
  // Modes other than 1 and 2 are the caller's to refuse. `done` runs once the reply has been
  // handled (its error dialog, if any, is open).
  static void post(std::uint32_t mode, const Target& target, std::uint32_t lessonKind, const LessonInfo& record,
                   std::function<void(Outcome)> done);
};

}  // namespace lexoria
