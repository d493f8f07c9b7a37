#pragma once
// The seekable player of the speaking-task result screens; the speaking-task seek bar takes
// only this kind. It behaves as the base: every start drops the channel it holds and opens a
// new one at the stored position.
#include "content/sound/SeekableSpeechPlayer.h"

namespace lexoria {

class PronounceSeekableSpeechPlayer : public SeekableSpeechPlayer {
public:
  using SeekableSpeechPlayer::SeekableSpeechPlayer;
};

}  // namespace lexoria
