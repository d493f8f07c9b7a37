#pragma once
// Data player of a pattern practice: nothing is queued at first; each key phrase started from the
// rehearsal screen queues the parts of that phrase number. Serial numbers run on across parts;
// the results hold only the part last started.
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"

namespace lexoria {

class LessonDataPlayerPatternPractice : public LessonDataPlayerOf<LessonDataPlayerPatternPractice, IPatternPracticeScene> {
public:
  std::vector<std::string> getResourcesList() override;

  void start() override {}  // started part by part
  void startPart(int partNo);
  Queue queueForPart(int partNo);
  // The question the next result refers to (the scene hands it in before judging).
  void setCurrentQuestion(const LessonQuestion& question);

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  using LessonDataPlayer::setCurrentQuestion;
};

}  // namespace lexoria
