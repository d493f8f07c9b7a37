#pragma once
// A decoded sound: 44.1 kHz interleaved stereo float samples, shared by every channel that
// plays it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class SoundChannel;
struct SoundTransform;

class Sound : public std::enable_shared_from_this<Sound> {
public:
  static constexpr int kRate = 44100;

  // Decodes MP3 bytes once (resampled to 44.1 kHz stereo). Throws std::runtime_error with the
  // decoder's reason when the bytes hold no decodable audio.
  static std::shared_ptr<Sound> fromMp3(std::span<const std::uint8_t> bytes);
  // Samples at 44.1 kHz, mono (channels 1) or interleaved stereo (channels 2).
  static std::shared_ptr<Sound> fromSamples(std::span<const float> samples, int channels = 1);

  std::size_t frames() const { return samples_.size() / 2; }
  double lengthMs() const { return static_cast<double>(frames()) * 1000.0 / kRate; }
  const std::vector<float>& samples() const { return samples_; }  // L, R, L, R, ...

  // Plays through SoundMixer::shared(); null when no channel is free.
  std::shared_ptr<SoundChannel> play(double startMs, int loops, const SoundTransform& transform);
  std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0);

private:
  explicit Sound(std::vector<float> stereo) : samples_(std::move(stereo)) {}
  std::vector<float> samples_;
};

}  // namespace platform
