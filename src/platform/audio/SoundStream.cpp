/*
 * Queues stereo floats in one vector, where pushing appends at the back and mixing adds samples to
 * the output while a read index, counted in floats, moves on.
 */
#include "platform/audio/SoundStream.h"

#include <algorithm>

namespace platform {

void SoundStream::push(std::span<const float> stereo) {
  // Waiting until half is consumed keeps each shift no larger than what was already played.
  if (read_ > 0 && read_ * 2 >= buf_.size()) {  // keep the queue compact
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(read_));
    read_ = 0;
  }
  const auto whole = stereo.first(stereo.size() / 2 * 2);
  buf_.insert(buf_.end(), whole.begin(), whole.end());
}

void SoundStream::clear() {
  buf_.clear();
  read_ = 0;
}

void SoundStream::mixInto(float* out, std::size_t frames) {
  if (paused_) return;
  const std::size_t n = std::min(frames, queuedFrames());
  if (out) {
    const float vol = static_cast<float>(std::clamp(volume_, 0.0, 1.0));
    const float* s = buf_.data() + read_;
    for (std::size_t i = 0; i < n * 2; ++i) out[i] += s[i] * vol;
  }
  read_ += n * 2;
}

}  // namespace platform
