/*
 * Tracks one playing sound in two separate ways. The reported position and the natural end are
 * computed from the time since the start, while mixing moves a frame cursor and never reads the
 * clock. Both begin at the same clamped start and repeat the stretch from there to the end.
 */
#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"

namespace platform {

SoundChannel::SoundChannel(std::shared_ptr<Sound> sound, double startMs, int loops, SoundTransform t, double clockNow)
    : sound_(std::move(sound)),
      startMs_(std::clamp(startMs, 0.0, sound_->lengthMs())),
      loops_(std::max(1, loops)),
      transform_(t),
      startClock_(clockNow),
      startFrame_(std::min(sound_->frames(), static_cast<std::size_t>(startMs_ * Sound::kRate / 1000.0))),
      loopsLeft_(loops_) {
  // Set here and not in the initializer list because cursor_ is declared before startFrame_, so it
  // would be initialized first.
  cursor_ = startFrame_;
}

double SoundChannel::positionAt(double now) const {
  if (state_ == State::Stopped) return frozenMs_;
  const double length = sound_->lengthMs();
  if (state_ == State::Ended) return length;
  const double segment = length - startMs_;
  const double elapsed = std::max(0.0, (now - startClock_) * 1000.0);
  // With a length of 1000 ms, a start at 200 and 2 loops, the segment is 800: 900 ms elapsed gives
  // 200 + 100 = 300, and from 1600 on the result is 1000.
  if (segment <= 0 || elapsed >= segment * loops_) return length;
  return startMs_ + std::fmod(elapsed, segment);
}

bool SoundChannel::endedAt(double now) const {
  const double segment = sound_->lengthMs() - startMs_;
  return segment <= 0 || (now - startClock_) * 1000.0 >= segment * loops_;
}

double SoundChannel::position() const { return positionAt(monotonicClock().now()); }

void SoundChannel::stop() {
  if (state_ != State::Playing) return;
  // The position must be taken before the state changes, since positionAt returns frozenMs_ once
  // stopped.
  frozenMs_ = positionAt(monotonicClock().now());
  state_ = State::Stopped;
}

bool SoundChannel::mixInto(float* out, std::size_t frames) {
  const std::size_t total = sound_->frames();
  const float* src = sound_->samples().data();
  const float vol = static_cast<float>(std::clamp(transform_.volume, 0.0, 1.0));
  const double pan = std::clamp(transform_.pan, -1.0, 1.0);
  // Panning only lowers the opposite side: pan 0.5 halves the left gain and leaves the right at
  // full volume.
  const float gl = vol * static_cast<float>(pan > 0 ? 1.0 - pan : 1.0);
  const float gr = vol * static_cast<float>(pan < 0 ? 1.0 + pan : 1.0);
  while (frames > 0 && loopsLeft_ > 0) {
    if (cursor_ >= total) {
      if (--loopsLeft_ == 0) break;
      cursor_ = startFrame_;
      if (cursor_ >= total) {
        loopsLeft_ = 0;
        break;
      }
    }
    const std::size_t n = std::min(frames, total - cursor_);
    if (out) {
      const float* s = src + cursor_ * 2;
      for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] += s[2 * i] * gl;
        out[2 * i + 1] += s[2 * i + 1] * gr;
      }
      out += n * 2;
    }
    cursor_ += n;
    frames -= n;
  }
  return loopsLeft_ > 0;
}

}  // namespace platform
