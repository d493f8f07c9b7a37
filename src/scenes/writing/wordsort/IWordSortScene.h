#pragma once
// The step methods of the word-sort and fill-in-the-blank scene that its data player calls.
#include "lesson/lessonDataPlayer/LessonScenes.h"
#include "platform/core/Value.h"

namespace lexoria {

class IWordSortScene {
public:
  virtual ~IWordSortScene() = default;
  virtual void startPart(platform::Value& part, Continuation next) = 0;
  virtual void performQuestionIntro(platform::Value& part, platform::Value& question, Continuation next) = 0;
  virtual void performQuestion(platform::Value& question, double timeLimit, Continuation next) = 0;
  virtual void performFinish() = 0;
};

}  // namespace lexoria
