#pragma once
// The speaking judge's verdict on a recognition confidence: the confidence bands of the member's
// current course when the member summary has them, otherwise the built-in bands (grade 4 from 0.7,
// 3 from 0.5, 2 from 0.3, 1 from 0; bounds inclusive, the first band holding the value wins). The
// lesson data players record spoken answers by it, through the rules the start-up installs.
#include <functional>
#include <string>
#include <vector>

#include "speech/Rank.h"

namespace lexoria {

struct ConfidenceBand {
  int grade = 0;
  double min = 0;
  double max = 0;
};

class SpeechGrading {
public:
  static const std::vector<ConfidenceBand>& builtInBands();
  // The course's bands; an empty answer falls back to the built-in ones. Installed by the speaking
  // judge once the member summary is known.
  static void setBandsSource(std::function<std::vector<ConfidenceBand>()> source);
  static bool hasBandsSource();

  // True when the first band holding the confidence has grade 2 or higher.
  static bool isOK(double confidence);
  // Super, Good or Ok for grades 4, 3 and 2; NotGood otherwise.
  static Rank rankOf(double confidence);
  // The result-board row of a spoken answer: Super, Good and Ok have their own, any other rank
  // fails ("RESULT_SPEECH_NG").
  static std::string resultBoardResult(double confidence);

private:
  static int gradeOf(double confidence);
};

}  // namespace lexoria
