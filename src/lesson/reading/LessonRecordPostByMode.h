#pragma once
// The post of a finished lesson's record by the member's course mode: mode 1 to the regular
// course's current issue (the cached contract), mode 2 to the short-term course named by the
// scene's parameters, and the member-server error dialogs of each. Shared by the lesson scenes.
#include <cstdint>
#include <functional>
#include <string>

#include "memberapi/definitions/LessonInfo.h"
#include "platform/core/Value.h"

namespace lexoria {

class LessonRecordPostByMode {
public:
  using Done = std::function<void(bool posted)>;

  // Any other mode shows the common error dialog with `modeErrorCode`; `done` is not called.
  static void postByMode(std::uint32_t modeId, const platform::Value& sceneParams, const LessonInfo& record,
                         const std::string& modeErrorCode, Done done);
  // "lesson/post" to the regular course's current issue; a failure shows the member-server
  // dialog with the regular home to go back to.
  static void postRegular(const platform::Value& sceneParams, const LessonInfo& record, Done done);

  // A parameter as a whole number (a number or its decimal text); 0 otherwise.
  static std::uint32_t unsignedOf(const platform::Value& v);
};

}  // namespace lexoria
