/*
 * Gives the shared board template its chart row type and extends the hook run before a retry: the
 * template's own step comes first, then SoundManager's speeches are reset.
 */
#pragma once
// The result board of part type 7.
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/results/ResponseResultChartTypeParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultBoardOf.h"

namespace lexoria {

class ResponseResultChartTypeDisplay : public ScenePronounceResultBoardOf<ResponseResultChartTypeParts, true> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;

protected:
  void beforeRetry() override {
    ScenePronounceResultBoardOf::beforeRetry();
    SoundManager::resetSpeeches(true);
  }
};

}  // namespace lexoria
