#include "scenes/writing/QuestionOrder.h"

#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

int QuestionOrder::numberQuestions(platform::Array& parts) {
  int n = 0;
  for (auto& part : parts)
    if (part["questions"].isArray())
      for (auto& q : part["questions"].arr()) q.set("__serialNo", ++n);
  return n;
}

std::vector<std::size_t> QuestionOrder::of(platform::Value& part, bool shuffle) {
  const std::size_t n = std::as_const(part)["questions"].size();
  if (shuffle) return shuffledIndexes(n);
  if (n) sortByNumber(part["questions"], "questionNo");
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < n; ++i) order.push_back(i);
  return order;
}

}  // namespace lexoria
