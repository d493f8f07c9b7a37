#pragma once
// Player of the description scene; start() does nothing, the scene begins with next().
#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"

namespace lexoria {

class LessonDataPlayerDescription : public LessonDataPlayerTimedSpeaking {
public:
  void start() override {}

protected:
  friend LessonDataPlayerTimedSpeaking;
  using LessonDataPlayerTimedSpeaking::LessonDataPlayerTimedSpeaking;
  std::vector<std::string> mediaKeys() const override;
  std::string noPartErrorCode() const override;
};

}  // namespace lexoria
