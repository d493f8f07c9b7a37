#pragma once
// The result board of part types 5 and 6.
#include "scenes/speakingPart/ResponseResultListTypeParts.h"
#include "scenes/speakingPart/ScenePronounceResultBoardOf.h"

namespace lexoria {

class ResponseResultListTypeDisplay : public ScenePronounceResultBoardOf<ResponseResultListTypeParts, true> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;
};

}  // namespace lexoria
