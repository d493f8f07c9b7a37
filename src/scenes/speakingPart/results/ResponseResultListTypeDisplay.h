#pragma once
// The result board of part types 5 and 6.
#include "scenes/speakingPart/results/ResponseResultListTypeParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultBoardOf.h"

namespace lexoria {

class ResponseResultListTypeDisplay : public ScenePronounceResultBoardOf<ResponseResultListTypeParts, true> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;
};

}  // namespace lexoria
