#pragma once
// The chart row of an announcement opinion part (type 9): its pause holds the speech.
#include "content/sound/PronounceSoundManager.h"
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"

namespace lexoria {

class AnnouncementResultChartTypeParts : public ScenePronounceResultChartTypeBaseParts {
public:
  using ScenePronounceResultChartTypeBaseParts::ScenePronounceResultChartTypeBaseParts;

  void pause() override {
    PronounceSoundManager::pauseSpeech();
    _isPaused = true;
  }
};

}  // namespace lexoria
