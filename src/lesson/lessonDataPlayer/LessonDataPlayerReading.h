#pragma once
// Data player of a reading lesson: parts in document order, each followed by its questions
// (shuffled within the part when the lesson asks for it), numbered over the whole lesson in the
// order they are played, so that the record's item ids follow the played order.
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"

namespace lexoria {

// The reading scene's steps are those of the listening scene.
using IReadingScene = IListeningScene;

class LessonDataPlayerReading : public LessonDataPlayerOf<LessonDataPlayerReading, IReadingScene> {
public:
  std::vector<std::string> getResourcesList() override;

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  Queue queueFromData(LessonDocument& document) override;
};

}  // namespace lexoria
