#pragma once
// The result board of part types 10 and 11.
#include "scenes/speakingPart/results/DescriptionResultChartTypeParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultBoardOf.h"

namespace lexoria {

class DescriptionResultChartTypeDisplay : public ScenePronounceResultBoardOf<DescriptionResultChartTypeParts, false> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;
};

}  // namespace lexoria
