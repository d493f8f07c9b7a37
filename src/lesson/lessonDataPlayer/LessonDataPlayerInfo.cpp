/*
 * Supplies the timed-speaking base with two constants: the key paths at which questions name their
 * sound and image files, and this player's own error code.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"

namespace lexoria {

std::vector<std::string> LessonDataPlayerInfo::mediaKeys() const {
  return {"lessonData.parts.questions.qPart.soundFile", "lessonData.parts.questions.qPart.imageFile",
          "lessonData.parts.questions.commentary.soundFile", "lessonData.parts.questions.commentary.imageFile",
          "lessonData.parts.questions.question.soundFile"};
}

std::string LessonDataPlayerInfo::noPartErrorCode() const { return "QV01E-0017-0001"; }

}  // namespace lexoria
