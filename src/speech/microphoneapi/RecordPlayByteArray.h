#pragma once
// A recording buffer with separate record and play cursors: samples are written at the record
// cursor and read (fed) from the play cursor. Reading never removes bytes, so the whole
// recording stays for playback and level analysis.
#include <cstdint>

#include "platform/data/ByteArray.h"

namespace lexoria {

class RecordPlayByteArray : public platform::ByteArray {
public:
  // Moves the position to the record cursor; the play cursor keeps where reading stood.
  void record();
  // Moves the position to the play cursor; the record cursor keeps where writing stood.
  void play();
  bool isRecording() const { return isRecording_; }
  // Written and not yet read.
  std::uint32_t bytesAvailableForPlay() const;

  std::uint32_t position_record() const { return position_record_; }
  std::uint32_t position_play() const { return position_play_; }

private:
  std::uint32_t position_record_ = 0;
  std::uint32_t position_play_ = 0;
  bool isRecording_ = false;
};

}  // namespace lexoria
