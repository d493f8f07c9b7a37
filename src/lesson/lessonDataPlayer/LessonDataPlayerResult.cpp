/*
 * Turns the result enums into their fixed texts, which the stream operators print. The texts are
 * literals, so the returned views stay valid for the whole run.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerResult.h"

#include <ostream>

namespace lexoria {

std::string_view nameOf(QuestionResult result) {
  switch (result) {
    case QuestionResult::Incorrect: return "RESULT_INCORRECT";
    case QuestionResult::Correct: return "RESULT_CORRECT";
    case QuestionResult::None: return "RESULT_NONE";
  }
  // Reached by a value outside the enumerators, such as one cast from a number; the switch has no
  // default, so compilers can warn about an unhandled enumerator.
  return "RESULT_NONE";
}

std::string_view nameOf(TotalResult result) {
  switch (result) {
    case TotalResult::Incorrect: return "TOTALRESULT_INCORRECT";
    case TotalResult::Cleared: return "TOTALRESULT_CLEARED";
    case TotalResult::Perfect: return "TOTALRESULT_PERFECT";
    case TotalResult::TryAgain: return "TOTALRESULT_TRYAGAIN";
  }
  return "TOTALRESULT_TRYAGAIN";
}

std::ostream& operator<<(std::ostream& out, QuestionResult result) { return out << nameOf(result); }
std::ostream& operator<<(std::ostream& out, TotalResult result) { return out << nameOf(result); }

}  // namespace lexoria
