/*
 * Keeps one process-wide set of grading rules, which install replaces and the two grading calls
 * look up afresh each time, falling back to a failing grade when their rule is empty.
 */
#include "lesson/lessonDataPlayer/SpokenAnswerGrading.h"

#include <utility>

#include "platform/core/Trace.h"

namespace lexoria {

namespace {
SpokenAnswerGrading::Rules& rules() {
  static SpokenAnswerGrading::Rules r;
  return r;
}

// Both grading calls share this flag, so only the first miss of the run is traced.
void traceMissing() {
  static bool traced = false;
  if (traced) return;
  traced = true;
  platform::trace("[SpokenAnswerGrading] no grading installed: spoken answers fail");
}
}  // namespace

void SpokenAnswerGrading::install(Rules r) { rules() = std::move(r); }
bool SpokenAnswerGrading::installed() { return rules().isOK && rules().resultBoardResult; }

bool SpokenAnswerGrading::isOK(double confidence) {
  if (const auto& f = rules().isOK) return f(confidence);
  traceMissing();
  return false;
}

std::string SpokenAnswerGrading::resultBoardResult(double confidence) {
  if (const auto& f = rules().resultBoardResult) return f(confidence);
  traceMissing();
  return "RESULT_SPEECH_NG";
}

}  // namespace lexoria
