/*
 * Gives the shared board template its list row type and overrides the template's extra pause hook
 * so that it pauses the speech held by SoundManager.
 */
#pragma once
// The result board of part type 8.
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultBoardOf.h"

namespace lexoria {

class AnnouncementResultListTypeDisplay : public ScenePronounceResultBoardOf<AnnouncementResultListTypeParts, true> {
public:
  using ScenePronounceResultBoardOf::ScenePronounceResultBoardOf;

protected:
  void extraPause() override { SoundManager::pauseSpeech(); }
};

}  // namespace lexoria
