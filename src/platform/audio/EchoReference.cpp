/*
 * Converts the mixer's stereo output to 16 kHz mono and keeps the latest 16384 samples in a ring
 * addressed by absolute position. write() mixes down, resamples and appends; read() copies a
 * window and puts zeros where nothing is held.
 */
#include "platform/audio/EchoReference.h"

#include <speex/speex_resampler.h>

#include <algorithm>

#include "platform/audio/Sound.h"

namespace platform {

EchoReference::EchoReference() {
  int err = 0;
  // Quality 3: the reference only has to correlate with the echo, not sound good.
  resampler_ = speex_resampler_init(1, Sound::kRate, kRate, 3, &err);
}

EchoReference::~EchoReference() {
  if (resampler_) speex_resampler_destroy(resampler_);
}

// Integer division rounds down: frame 44100 maps to 16000, frame 100 to 36.
std::uint64_t EchoReference::toRate(std::uint64_t frame44k) {
  return frame44k * static_cast<std::uint64_t>(kRate) / static_cast<std::uint64_t>(Sound::kRate);
}

void EchoReference::write(const float* stereo, std::size_t frames, std::uint64_t frame44k) {
  if (!resampler_ || frames == 0) return;
  // After a jump the old samples belong to other positions, yet read() would count them as held,
  // because it derives its window from written_ alone. Hence the history is zeroed.
  if (!anchored_ || frame44k != nextFrame44k_) {
    speex_resampler_reset_mem(resampler_);
    std::fill(history_.begin(), history_.end(), 0.0f);
    written_ = toRate(frame44k);
    anchored_ = true;
  }
  nextFrame44k_ = frame44k + frames;
  mono_.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) mono_[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  // 441 frames give 160 samples plus 16 spare; outLen returns how many were really produced.
  resampled_.resize(frames * kRate / Sound::kRate + 16);
  auto inLen = static_cast<spx_uint32_t>(frames);
  auto outLen = static_cast<spx_uint32_t>(resampled_.size());
  speex_resampler_process_float(resampler_, 0, mono_.data(), &inLen, resampled_.data(), &outLen);
  // The mask acts as a modulo: position 16385 lands in slot 1.
  for (spx_uint32_t i = 0; i < outLen; ++i, ++written_) history_[written_ & (kHistory - 1)] = resampled_[i];
}

bool EchoReference::read(std::int64_t from, std::size_t n, float* out) const {
  const auto written = static_cast<std::int64_t>(written_);
  const std::int64_t oldest = std::max<std::int64_t>(0, written - static_cast<std::int64_t>(kHistory));
  bool loud = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t at = from + static_cast<std::int64_t>(i);
    const float v = (anchored_ && at >= oldest && at < written) ? history_[static_cast<std::size_t>(at) & (kHistory - 1)] : 0.0f;
    out[i] = v;
    loud = loud || v != 0.0f;
  }
  return loud;
}

}  // namespace platform
