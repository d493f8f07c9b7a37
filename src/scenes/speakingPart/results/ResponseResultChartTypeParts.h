#pragma once
// The chart row of a response chart part (type 7): marks a question to try again.
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"

namespace lexoria {

class ResponseResultChartTypeParts : public ScenePronounceResultChartTypeBaseParts {
public:
  using ScenePronounceResultChartTypeBaseParts::ScenePronounceResultChartTypeBaseParts;

protected:
  bool showsRetryMark() const override { return true; }
};

}  // namespace lexoria
