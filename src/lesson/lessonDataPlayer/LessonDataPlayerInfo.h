#pragma once
// Player of the announcement and response scenes.
#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"

namespace lexoria {

class LessonDataPlayerInfo : public LessonDataPlayerTimedSpeaking {
protected:
  friend LessonDataPlayerTimedSpeaking;
  using LessonDataPlayerTimedSpeaking::LessonDataPlayerTimedSpeaking;
  std::vector<std::string> mediaKeys() const override;
  std::string noPartErrorCode() const override;
};

}  // namespace lexoria
