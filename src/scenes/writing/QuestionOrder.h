#pragma once
// The order the writing and word-sort players give questions: serials over the whole lesson in
// document order, and per part a shuffled order or the order of question numbers.
#include <cstddef>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDocument.h"

namespace lexoria {

class QuestionOrder {
public:
  // Sets `__serialNo` 1, 2, ... on every question, parts and questions in document order; returns
// the count.
  static int numberQuestions(std::vector<LessonPart>& parts);
  // Indexes into the part's questions: shuffled, or (sorting the part's list) by `questionNo`.
  static std::vector<std::size_t> of(LessonPart& part, bool shuffle);
};

}  // namespace lexoria
