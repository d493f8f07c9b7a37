/*
 * Shares the single ByteArray position between writing and reading by saving one cursor and
 * restoring the other at each switch. Calling record or play again in the same mode changes
 * nothing, which protects the saved cursor.
 */
#include "speech/microphoneapi/RecordPlayByteArray.h"

namespace lexoria {

void RecordPlayByteArray::record() {
  if (isRecording_) return;
  position_play_ = static_cast<std::uint32_t>(position());
  setPosition(position_record_);
  isRecording_ = true;
}

void RecordPlayByteArray::play() {
  if (!isRecording_) return;
  position_record_ = static_cast<std::uint32_t>(position());
  setPosition(position_play_);
  isRecording_ = false;
}

std::uint32_t RecordPlayByteArray::bytesAvailableForPlay() const {
  const auto pos = static_cast<std::uint32_t>(position());
  // The saved cursor of the active mode is stale until the next switch, so the live position
  // stands in for it.
  if (isRecording_) return pos >= position_play_ ? pos - position_play_ : 0;
  return position_record_ >= pos ? position_record_ - pos : 0;
}

}  // namespace lexoria
