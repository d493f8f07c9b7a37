#pragma once
// Data player of a listening-and-reading lesson: every part step is followed by the steps of its
// questions; parts are renumbered in play order, questions numbered over the whole lesson.
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"

namespace lexoria {

class LessonDataPlayerListening : public LessonDataPlayerOf<LessonDataPlayerListening, IListeningScene> {
public:
  std::vector<std::string> getResourcesList() override;

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  Queue queueFromData(LessonDocument& document) override;
};

// The choices shuffled (`choiceOrder` 2) or sorted by `choiceNo`, and the part's recording
// (`part.soundFile`) carried by its first question as `speechForPart`; shared by the listening
// and reading players.
void prepareChoices(LessonQuestion& question);
void carryPartSound(LessonPart& part);
// The media of the parts and questions of a listening document, as key paths.
std::vector<std::string> listeningMediaKeyPaths();

}  // namespace lexoria
