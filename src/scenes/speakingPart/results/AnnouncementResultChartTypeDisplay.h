#pragma once
// The result board of part type 9.
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/results/AnnouncementResultChartTypeParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultBoardOf.h"

namespace lexoria {

class AnnouncementResultChartTypeDisplay : public ScenePronounceResultBoardOf<AnnouncementResultChartTypeParts, false> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;

protected:
  // The read-aloud recording flag, which would skip this, is never set in the timed tasks.
  void extraPause() override { SoundManager::pauseSpeech(); }
};

}  // namespace lexoria
