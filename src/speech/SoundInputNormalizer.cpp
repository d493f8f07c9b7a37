/*
 * Measures how loud a recording is and nudges the saved recording level from that measurement.
 * analyze leaves its findings in analyzedPeak and analyzedClipping, and adjustMicrophoneGain works
 * from the former, so analyze has to succeed first. The level and its confidence live in the
 * PreferenceSaved held by reference, which must outlive this object.
 */
#include "speech/SoundInputNormalizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "config/PreferenceSaved.h"
#include "platform/core/Trace.h"
#include "platform/core/Value.h"

namespace lexoria {

SoundInputNormalizer::SoundInputNormalizer(PreferenceSaved& saved) : saved_(saved) {}

bool SoundInputNormalizer::analyze(platform::ByteArray& input) {
  const auto& bytes = input.bytes();
  const std::size_t n = bytes.size() / 2;
  if (n == 0) {
    if (verbose) platform::trace("[SoundInputNormalizer] no sound recorded.");
    return false;
  }
  auto sample = [&](std::size_t i) {
    return std::abs(static_cast<int>(static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1])));
  };
  int peak = 0;
  for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, sample(i));
  std::array<std::size_t, HISTGRAM_BINS> bins{};
  for (std::size_t i = 0; i < n; ++i) {
    // The 2 in the divisor keeps a silent recording from dividing by zero. With peak 998, a sample
    // of 998 lands in bin 9980 / 1000 = 9 and one of 500 in bin 5.
    const int bin = std::min(sample(i) * HISTGRAM_BINS / (peak + 2), HISTGRAM_BINS - 1);
    ++bins[static_cast<std::size_t>(bin)];
  }
  analyzedPeak = peak / SAMPLE_MAX;
  std::size_t loud = 0;
  for (int b = HISTGRAM_BINS - HISTGRAM_LOUD_BINS; b < HISTGRAM_BINS; ++b) loud += bins[static_cast<std::size_t>(b)];
  analyzedClipping = loud > 0 ? static_cast<double>(bins[HISTGRAM_BINS - 1]) / static_cast<double>(loud) : 0;
  input.setPosition(0);
  return true;
}

double SoundInputNormalizer::adjustMicrophoneGain() {
  const double L = saved_.recordingLevel();
  const double C = saved_.recordingLevelConfidence();
  const double P = analyzedPeak;
  if (P >= adjustPeakTarget - adjustPeakCapacity && P < adjustPeakTarget + adjustPeakCapacity) {
    saved_.setRecordingLevelConfidence(std::min(1.0, C + 0.1));
    log("in the target window", L, std::min(1.0, C + 0.1));
    return 0;
  }
  // At full confidence one miss costs only confidence (1 to 0.9); a second miss in a row moves the
  // level.
  if (C == 1) {
    saved_.setRecordingLevelConfidence(std::max(0.0, C - 0.1));
    log("outside the window, level kept", L, std::max(0.0, C - 0.1));
    return 0;
  }
  // Half the base-10 logarithm of target over peak: P 0.06 gives 0.5, of which a C of 0.6 later
  // applies 0.4, so 0.2. Silence has no logarithm and asks for a full step up.
  double d = P == 0 ? 1 : (std::log(adjustPeakTarget) - std::log(P)) / std::log(10.0) / BEL_PER_GAIN;
  if (L + d > 1) d = 1 - L;
  if (L + d < 0.01) d = 0.01 - L;
  const double r = std::clamp(1 - C, 0.1, 0.5);
  const double change = r * d;
  saved_.setRecordingLevel(L + change);
  saved_.setRecordingLevelConfidence(std::max(0.0, C - 0.1));
  log("level corrected", L + change, std::max(0.0, C - 0.1));
  return change;
}

void SoundInputNormalizer::log(const char* what, double level, double confidence) const {
  if (!verbose) return;
  platform::trace(std::string("[SoundInputNormalizer] ") + what + ": peak=" + platform::Value(analyzedPeak).toString() +
                  " level=" + platform::Value(level).toString() + " confidence=" + platform::Value(confidence).toString());
}

}  // namespace lexoria
