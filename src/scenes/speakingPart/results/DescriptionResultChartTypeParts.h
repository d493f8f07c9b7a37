#pragma once
// The chart row of a description part (types 10 and 11).
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"

namespace lexoria {

class DescriptionResultChartTypeParts : public ScenePronounceResultChartTypeBaseParts {
public:
  using ScenePronounceResultChartTypeBaseParts::ScenePronounceResultChartTypeBaseParts;
};

}  // namespace lexoria
