#pragma once
// The list row of an announcement list part (type 8).
#include "scenes/speakingPart/results/ScenePronounceResultListTypeBaseParts.h"

namespace lexoria {

class AnnouncementResultListTypeParts : public ScenePronounceResultListTypeBaseParts {
public:
  using ScenePronounceResultListTypeBaseParts::ScenePronounceResultListTypeBaseParts;
};

}  // namespace lexoria
