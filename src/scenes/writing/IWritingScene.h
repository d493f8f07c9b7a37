#pragma once
// The step methods of the writing lesson scene that its data player calls.
#include <string>

#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "platform/core/Value.h"

namespace lexoria {

class IWritingScene {
public:
  virtual ~IWritingScene() = default;
  virtual void startPart(const std::string& subType, platform::Value& part, Continuation next) = 0;
  virtual void startQuestion(const std::string& subType, platform::Value& question, double limitTime,
                             Continuation next) = 0;
  virtual void performFinish() = 0;
};

}  // namespace lexoria
