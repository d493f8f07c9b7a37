#pragma once
// The post of a finished lesson's record by the member's course mode: mode 1 ("lesson/post") to
// the regular course's current issue (the cached contract), mode 2 to the short-term course
// named by the scene's parameters, and the member-server error dialogs of a failed post, each
// with the home its course goes back to. Shared by the lesson scenes.
#include <cstdint>
#include <functional>
#include <string>

#include "memberapi/definitions/LessonInfo.h"
#include "platform/core/Value.h"

namespace lexoria {

class LessonRecordPost {
public:
  struct Target {
    std::uint32_t course = 0, year = 0, month = 0;
  };
  // Failed: the member-server dialog is open; ErrorCode: the server's own error code is shown.
  enum class Outcome { Posted, Failed, ErrorCode };
  using Done = std::function<void(Outcome)>;

  // The member's current course, year and month from the cached summary's contract.
  static Target contractTarget();
  // The short-term course of the scene's parameters ("courseId", "year", "monthId").
  static Target shortTermTarget(const platform::Value& sceneParams);
  // The target by mode, `contract` for mode 1 and the parameters' for 2, except that a staged
  // lesson (kind 10 or 11) names its course and month by "selectLevel" and "selectedStage".
  static Target targetFor(std::uint32_t mode, const platform::Value& sceneParams, const Target& contract);
  // Mode 1 posts the regular record, mode 2 the short-term one; other modes are the caller's to
  // refuse. `done` runs once the reply has been handled (its error dialog, if any, is open).
  static void post(std::uint32_t mode, const Target& target, std::uint32_t lessonKind, const LessonInfo& record,
                   Done done);
  // The target by mode (the contract's for 1, the parameters' for 2) and the parameters'
  // "lessonKind"; any other mode shows the common error dialog with `modeErrorCode` and `done`
  // is not called.
  static void postByMode(std::uint32_t modeId, const platform::Value& sceneParams, const LessonInfo& record,
                         const std::string& modeErrorCode, Done done);
  // The regular post to the contract's current issue.
  static void postRegular(const platform::Value& sceneParams, const LessonInfo& record, Done done);

  // A parameter as a whole number (a number or its decimal text); 0 otherwise.
  static std::uint32_t unsignedOf(const platform::Value& v);
};

}  // namespace lexoria
