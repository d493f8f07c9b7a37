#pragma once
// Keeps the saved recording level suited to the member's voice: measures the peak and a coarse
// histogram of an attempt's recording and moves the level toward a peak of 0.6 of full scale,
// by less the more the saved confidence in the level has grown.
#include <cstdint>

#include "platform/data/ByteArray.h"

namespace lexoria {

class PreferenceSaved;

class SoundInputNormalizer {
public:
  static constexpr int HISTGRAM_BINS = 10;
  static constexpr int HISTGRAM_LOUD_BINS = 3;
  static constexpr double SAMPLE_MAX = 32768;
  static constexpr double CLIPPING_THRESHOLD = 0.33;
  static constexpr double BEL_PER_GAIN = 2;
  static constexpr double adjustPeakTarget = 0.6;
  static constexpr double adjustPeakCapacity = 0.2;

  explicit SoundInputNormalizer(PreferenceSaved& saved);

  // 16-bit signed samples, most significant byte first, from the buffer's start. False for an
  // empty buffer; the previous analysis then stays.
  bool analyze(platform::ByteArray& input);
  // Updates the saved level and confidence; answers the change applied to the level.
  double adjustMicrophoneGain();
  bool isClipping() const { return analyzedClipping > CLIPPING_THRESHOLD; }

  bool verbose = true;
  double analyzedPeak = 0;
  double analyzedClipping = 0;

private:
  void log(const char* what, double level, double confidence) const;

  PreferenceSaved& saved_;
};

}  // namespace lexoria
