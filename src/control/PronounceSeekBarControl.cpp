#include "control/PronounceSeekBarControl.h"

#include "content/sound/SoundManager.h"

namespace lexoria {

void PronounceSeekBarControl::play() {
  try {
    SoundManager::stopSpeech();
  } catch (const std::exception&) {
    // The judge's voice may already be gone; nothing to stop then.
  }
  CommonSeekBarControl::play();
}

}  // namespace lexoria
