#pragma once
// One playing instance of a Sound. Made by SoundMixer::play; dispatches "soundComplete" on the
// main thread once when it plays to its natural end (never after stop()).
#include <memory>

#include "platform/audio/Sound.h"
#include "platform/core/Event.h"

namespace platform {

struct SoundTransform {
  double volume = 1.0;  // 0 to 1
  double pan = 0.0;     // -1 (left) to 1 (right)
};

class SoundChannel : public EventDispatcher {
public:
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  // Position in the sound in milliseconds; frozen after stop(), the sound's length after the end.
  double position() const;
  void stop();
  bool isPlaying() const { return state_ == State::Playing; }
  const SoundTransform& soundTransform() const { return transform_; }
  void setSoundTransform(const SoundTransform& t) { transform_ = t; }
  void setVolume(double v) { transform_.volume = v; }
  const std::shared_ptr<Sound>& sound() const { return sound_; }

  // Use SoundMixer::play.
  SoundChannel(std::shared_ptr<Sound> sound, double startMs, int loops, SoundTransform t, double clockNow);

private:
  friend class SoundMixer;
  enum class State { Playing, Stopped, Ended };
  double positionAt(double now) const;
  bool endedAt(double now) const;
  // Mixes up to `frames` frames into out (null: only advances); false once nothing is left.
  bool mixInto(float* out, std::size_t frames);

  std::shared_ptr<Sound> sound_;
  double startMs_;
  int loops_;
  SoundTransform transform_;
  double startClock_;
  State state_ = State::Playing;
  double frozenMs_ = 0;
  // Mixing cursor, independent of the clock-driven position.
  std::size_t cursor_;
  std::size_t startFrame_;
  int loopsLeft_;
};

}  // namespace platform
