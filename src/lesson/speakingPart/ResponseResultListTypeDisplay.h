#pragma once
// The result board of part types 5 and 6.
#include "lesson/speakingPart/ResponseResultListTypeParts.h"
#include "lesson/speakingPart/ScenePronounceResultBoardOf.h"

namespace lexoria {

class ResponseResultListTypeDisplay : public ScenePronounceResultBoardOf<ResponseResultListTypeParts, true> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;
};

}  // namespace lexoria
