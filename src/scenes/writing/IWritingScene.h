#pragma once
// The step methods of the writing lesson scene that its data player calls.
#include <string>

#include "lesson/constant/SubType.h"
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "platform/core/Value.h"

namespace lexoria {

class IWritingScene {
public:
  virtual ~IWritingScene() = default;
  virtual void startPart(SubType subType, platform::Value& part, Continuation next) = 0;
  virtual void startQuestion(SubType subType, platform::Value& question, double limitTime,
                             Continuation next) = 0;
  virtual void performFinish() = 0;
};

}  // namespace lexoria
