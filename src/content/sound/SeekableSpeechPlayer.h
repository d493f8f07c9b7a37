#pragma once
// One speech sound with play, stop and seek, its position and the time left. Made and
// registered by the sound service, which pauses, resumes and resets it with the speech.
#include <memory>
#include <optional>

#include "content/sound/SoundInfo.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Event.h"

namespace lexoria {

class SeekableSpeechPlayer {
public:
  // The sound is shared, not owned. No entry means the defaults. The channel volume is
  // baseVolume × entry volume for the player's life. mixer null: the shared mixer.
  SeekableSpeechPlayer(std::shared_ptr<platform::Sound> sound, const std::optional<SoundInfo>& entry,
                       double baseVolume, platform::SoundMixer* mixer = nullptr);
  virtual ~SeekableSpeechPlayer();
  SeekableSpeechPlayer(const SeekableSpeechPlayer&) = delete;
  SeekableSpeechPlayer& operator=(const SeekableSpeechPlayer&) = delete;

  // From the stored position; from the beginning when less than 1 ms is left.
  virtual void play();
  // Stores the position. isPause true forgets the channel; false keeps the stopped channel
  // held, so the player still counts as playing with its position frozen.
  virtual void stop(bool isPause = true);
  // Moves to ratio × length; playback goes on from there when a channel is held.
  virtual void seekTo(double ratio);

  virtual double currentRatio() const;
  virtual bool isPlaying() const { return channel_ != nullptr; }
  virtual double elapsedTime() const;    // seconds
  virtual double remainingTime() const;  // seconds; 0 when less than 1 ms is left

  double channelVolume() const { return channelVolume_; }
  const std::shared_ptr<platform::Sound>& sound() const { return sound_; }

protected:
  virtual void _play();
  virtual void _stop();
  virtual void onPlayCompleted();

  double positionMs() const;
  double lengthMs() const { return sound_ ? sound_->lengthMs() : 0; }

  std::shared_ptr<platform::Sound> sound_;
  std::shared_ptr<platform::SoundChannel> channel_;
  double current_ = 0;  // stored position, ms
  SoundInfo entry_;
  double channelVolume_;
  platform::SoundMixer* mixer_;
  platform::Listener completeListener_;
};

}  // namespace lexoria
