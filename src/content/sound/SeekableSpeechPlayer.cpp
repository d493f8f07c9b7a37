/*
 * Plays one sound from a stored position by opening a new mixer channel for each start. While a
 * channel is held it supplies the position; otherwise current_ does. play and seekTo both start
 * through _play, and _stop saves the position before the channel ends.
 */
#include "content/sound/SeekableSpeechPlayer.h"

#include <algorithm>

namespace lexoria {

namespace {
constexpr double kEndToleranceMs = 1.0;
}

SeekableSpeechPlayer::SeekableSpeechPlayer(std::shared_ptr<platform::Sound> sound,
                                           const std::optional<SoundInfo>& entry, double baseVolume,
                                           platform::SoundMixer* mixer)
    : sound_(std::move(sound)),
      entry_(entry.value_or(SoundInfo{})),
      channelVolume_(baseVolume * entry_.volume),
      mixer_(mixer ? mixer : &platform::SoundMixer::shared()) {}

SeekableSpeechPlayer::~SeekableSpeechPlayer() {
  // A channel must not call back into a player that is gone.
  if (channel_) {
    if (completeListener_) channel_->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, completeListener_);
    channel_->stop();
  }
}

double SeekableSpeechPlayer::positionMs() const { return channel_ ? channel_->position() : current_; }

void SeekableSpeechPlayer::play() {
  // With a length of 2000 ms and 1999.5 stored, 0.5 ms is left, so playback restarts at 0.
  if (lengthMs() - current_ < kEndToleranceMs) current_ = 0;
  _play();
}

void SeekableSpeechPlayer::stop(bool isPause) {
  if (!channel_) return;
  _stop();
  if (isPause) channel_.reset();
}

void SeekableSpeechPlayer::seekTo(double ratio) {
  if (channel_) {
    // _stop overwrites current_ with the old position, so the target is set after it: ratio 0.25
    // of 8000 ms gives 2000.
    _stop();
    current_ = ratio * lengthMs();
    _play();
  } else {
    current_ = ratio * lengthMs();
  }
}

void SeekableSpeechPlayer::_play() {
  // A channel can still be held here, playing or already stopped by _stop. Its listener goes
  // first, so the old channel can't report an end for the new one.
  if (channel_) {
    if (completeListener_) channel_->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, completeListener_);
    channel_->stop();
    channel_.reset();
  }
  if (!sound_) return;
  channel_ = mixer_->play(sound_, current_, 0, platform::SoundTransform{channelVolume_, 0});
  if (!channel_) return;  // no channel: stays stopped, no end is reported
  // The destructor and _stop remove the listener, so it never outlives the player.
  completeListener_ = channel_->addEventListener(platform::SoundChannel::SOUND_COMPLETE,
                                                 [this](platform::Event&) { onPlayCompleted(); });
}

void SeekableSpeechPlayer::_stop() {
  // Requires a held channel; stop and seekTo check for one first.
  current_ = channel_->position();
  if (completeListener_) channel_->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, completeListener_);
  completeListener_.reset();
  channel_->stop();
}

void SeekableSpeechPlayer::onPlayCompleted() {
  stop(true);
  // Replaces the position that stop just stored with the exact length, so the next play begins at
  // 0.
  current_ = lengthMs();
}

double SeekableSpeechPlayer::currentRatio() const {
  const double len = lengthMs();
  // A missing or empty sound gives 0 instead of a division by zero.
  return len > 0 ? positionMs() / len : 0;
}

double SeekableSpeechPlayer::elapsedTime() const { return positionMs() / 1000.0; }

double SeekableSpeechPlayer::remainingTime() const {
  const double left = lengthMs() - positionMs();
  return left < kEndToleranceMs ? 0 : left / 1000.0;
}

}  // namespace lexoria
