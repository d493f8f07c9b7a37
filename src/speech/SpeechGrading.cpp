/*
 * Turns a confidence into a grade, and the grade into a pass, a rank or a result-board key. The
 * three verdicts share one band lookup, so they agree as long as the source gives the same bands.
 */
#include "speech/SpeechGrading.h"

namespace lexoria {

namespace {
std::function<std::vector<ConfidenceBand>()>& source() {
  static std::function<std::vector<ConfidenceBand>()> s;
  return s;
}
}  // namespace

const std::vector<ConfidenceBand>& SpeechGrading::builtInBands() {
  static const std::vector<ConfidenceBand> bands{{4, 0.7, 1}, {3, 0.5, 0.7}, {2, 0.3, 0.5}, {1, 0, 0.3}};
  return bands;
}

void SpeechGrading::setBandsSource(std::function<std::vector<ConfidenceBand>()> s) { source() = std::move(s); }
bool SpeechGrading::hasBandsSource() { return static_cast<bool>(source()); }

int SpeechGrading::gradeOf(double confidence) {
  std::vector<ConfidenceBand> bands;
  // Asked anew on each grading, so changed bands take effect without installing the source again.
  if (source()) bands = source()();
  const auto& use = bands.empty() ? builtInBands() : bands;
  // List order settles shared bounds: with the built-in bands 0.7 fits grades 4 and 3 and gets 4.
  // A value in no band, such as 1.2 or NaN, falls through to 0 and ranks as NotGood.
  for (const auto& b : use)
    if (confidence >= b.min && confidence <= b.max) return b.grade;
  return 0;
}

bool SpeechGrading::isOK(double confidence) { return gradeOf(confidence) >= 2; }

Rank SpeechGrading::rankOf(double confidence) {
  switch (gradeOf(confidence)) {
    case 4: return Rank::Super;
    case 3: return Rank::Good;
    case 2: return Rank::Ok;
    default: return Rank::NotGood;
  }
}

std::string SpeechGrading::resultBoardResult(double confidence) {
  switch (rankOf(confidence)) {
    case Rank::Super: return "RESULT_SPEECH_SUPER";
    case Rank::Good: return "RESULT_SPEECH_GOOD";
    case Rank::Ok: return "RESULT_SPEECH_OK";
    default: return "RESULT_SPEECH_NG";
  }
}

}  // namespace lexoria
