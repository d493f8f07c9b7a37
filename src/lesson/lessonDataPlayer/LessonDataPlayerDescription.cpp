#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"

namespace lexoria {

std::vector<std::string> LessonDataPlayerDescription::mediaKeys() const {
  return {"lessonData.parts.questions.soundFile", "lessonData.parts.questions.qPart.soundFile",
          "lessonData.parts.questions.qPart.imageFile", "lessonData.parts.questions.commentary.soundFile",
          "lessonData.parts.questions.commentary.imageFile"};
}

// The read-aloud task's outlier-questions code, shared by this player.
std::string LessonDataPlayerDescription::noPartErrorCode() const { return "QV01E-0007-0001"; }

}  // namespace lexoria
