#pragma once
// The result board of part types 10 and 11.
#include "scenes/speakingPart/DescriptionResultChartTypeParts.h"
#include "scenes/speakingPart/ScenePronounceResultBoardOf.h"

namespace lexoria {

class DescriptionResultChartTypeDisplay : public ScenePronounceResultBoardOf<DescriptionResultChartTypeParts, false> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;
};

}  // namespace lexoria
