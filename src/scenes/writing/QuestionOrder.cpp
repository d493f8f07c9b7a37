#include "scenes/writing/QuestionOrder.h"

#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

int QuestionOrder::numberQuestions(std::vector<LessonPart>& parts) {
  int n = 0;
  for (LessonPart& part : parts)
    for (LessonQuestion& q : part.questions()) q.setSerialNo(++n);
  return n;
}

std::vector<std::size_t> QuestionOrder::of(LessonPart& part, bool shuffle) {
  const std::size_t n = part.questions().size();
  if (shuffle) return shuffledIndexes(n);
  part.sortQuestions();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i) order.push_back(i);
  return order;
}

}  // namespace lexoria
