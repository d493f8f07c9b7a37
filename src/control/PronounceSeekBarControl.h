#pragma once
// The seek bar of the speaking tasks' result screens: before it plays it silences the
// pronouncing judge's voice playback (the speech on the sound service).
#include "content/sound/PronounceSeekableSpeechPlayer.h"
#include "control/CommonSeekBarControl.h"

namespace lexoria {

class PronounceSeekBarControl : public CommonSeekBarControl {
public:
  PronounceSeekBarControl(double width, std::shared_ptr<PronounceSeekableSpeechPlayer> player,
                          ActivationCallback onActivation)
      : CommonSeekBarControl(width, std::move(player), std::move(onActivation)) {}

  void play() override;
};

}  // namespace lexoria
