#pragma once
// A finished 16-bit mono recording, amplified and resampled to a 44.1 kHz sound for replay.
#include <cstdint>
#include <memory>

#include "platform/audio/Sound.h"
#include "platform/data/ByteArray.h"

namespace lexoria {

class SoundRecorder {
public:
  static constexpr double NORMALIZE_AMPLIFIER_LIMIT = 10;
  static constexpr int SAMPLE_VALUE_MAX = 32767;

  // A given buffer (16-bit signed samples in its byte order) stays the caller's and is not
  // cleared by dispose; without one the recorder makes its own, big-endian.
  explicit SoundRecorder(std::shared_ptr<platform::ByteArray> buffer = nullptr);

  double rate() const { return rate_; }
  void setRate(double r) { rate_ = r; }
  double length() const;  // seconds
  double amplification() const { return amplification_; }

  // Amplification from the loudest sample: full scale, at most NORMALIZE_AMPLIFIER_LIMIT.
  void normalize();
  // The span [start, end) in seconds as a 44.1 kHz mono sound; null for an empty span or a
  // start at or past the end.
  std::shared_ptr<platform::Sound> getSound(double start, double end);
  // Writes all of `bytes`, from its first byte, at the buffer's position.
  void addData(const platform::ByteArray& bytes);
  const std::shared_ptr<platform::ByteArray>& getBuffer() const { return buffer_; }
  void dispose();

private:
  bool ownsBuffer_;  // declared first: set before the buffer is taken over
  std::shared_ptr<platform::ByteArray> buffer_;
  double rate_ = 44100;
  double amplification_ = 1;
};

}  // namespace lexoria
