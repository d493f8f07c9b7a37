#pragma once
// The serial numbers the writing and word-sort players give questions: over the whole lesson, in
// document order (the play order of each part is the base player's questionOrder).
#include <cstddef>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDocument.h"

namespace lexoria {

class QuestionOrder {
public:
  // Sets `__serialNo` 1, 2, ... on every question, parts and questions in document order; returns
// the count.
  static int numberQuestions(std::vector<LessonPart>& parts);
};

}  // namespace lexoria
