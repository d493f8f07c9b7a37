/*
 * One counter runs across all parts, so parts of 3 and 2 questions return 5.
 */
#include "scenes/writing/QuestionOrder.h"

namespace lexoria {

int QuestionOrder::numberQuestions(std::vector<LessonPart>& parts) {
  int n = 0;
  for (LessonPart& part : parts)
    for (LessonQuestion& q : part.questions()) q.setSerialNo(++n);
  return n;
}

}  // namespace lexoria
