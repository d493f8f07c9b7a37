#pragma once
// A queue-fed mixer input (a video's sound): the owner pushes 44.1 kHz stereo frames as it
// decodes them and the mixer plays them in order. Main thread only.
#include <cstddef>
#include <span>
#include <vector>

namespace platform {

class SoundStream {
public:
  void push(std::span<const float> stereo);
  void clear();
  std::size_t queuedFrames() const { return (buf_.size() - read_) / 2; }
  void setPaused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }
  void setVolume(double v) { volume_ = v; }
  double volume() const { return volume_; }

private:
  friend class SoundMixer;
  void mixInto(float* out, std::size_t frames);
  std::vector<float> buf_;
  std::size_t read_ = 0;
  bool paused_ = false;
  double volume_ = 1.0;
};

}  // namespace platform
