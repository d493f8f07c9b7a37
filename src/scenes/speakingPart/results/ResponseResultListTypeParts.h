#pragma once
// The list row of a response list part (types 5 and 6).
#include "scenes/speakingPart/results/ScenePronounceResultListTypeBaseParts.h"

namespace lexoria {

class ResponseResultListTypeParts : public ScenePronounceResultListTypeBaseParts {
public:
  using ScenePronounceResultListTypeBaseParts::ScenePronounceResultListTypeBaseParts;
};

}  // namespace lexoria
