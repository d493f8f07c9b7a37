#pragma once
// The process's sound output: one system audio device fed by our own mixer. Mixing runs on the
// main thread in the run loop; the device callback only copies from a lock-free ring. Channel
// positions and natural ends follow the monotonic clock, so they behave the same with a real
// device, the dummy driver, no device at all, or a manual clock in tests.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/Audio.h"

#include "platform/audio/EchoReference.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundStream.h"
#include "platform/core/RunLoop.h"

namespace platform {

class SoundMixer {
public:
  static constexpr int kRate = Sound::kRate;

  struct Options {
    bool openDevice = true;
    std::size_t channelLimit = 32;
    RunLoop* loop = nullptr;  // RunLoop::main() when null
  };

  // The mixer the application plays through (opened on first use).
  static SoundMixer& shared();
  // The shared mixer when something has made it already, else null (nothing plays).
  static SoundMixer* sharedIfMade();

  SoundMixer() : SoundMixer(Options{}) {}
  explicit SoundMixer(Options options);
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // False when no audio device could be opened; sounds then still "play" by the clock.
  bool available() const { return device_ != nullptr; }
  const std::string& unavailableReason() const { return reason_; }

  // Null when every channel is taken. loops counts plays (0 and 1 both play once); every loop
  // starts at startMs.
  std::shared_ptr<SoundChannel> play(const std::shared_ptr<Sound>& sound, double startMs = 0, int loops = 0,
                                     SoundTransform transform = {});
  std::shared_ptr<SoundStream> openStream();
  std::size_t activeChannels() const;
  std::size_t channelLimit() const { return limit_; }

  // Mixes the next `frames` stereo frames of every channel and stream into out (2 floats per
  // frame). The run loop's step calls it; benchmarks call it directly.
  void renderFrames(float* out, std::size_t frames);
  // Runs one mixer step now (the run loop does this every frame).
  void update();
  // What this mixer plays, for the microphone's echo canceller.
  const std::shared_ptr<EchoReference>& echoReference() const { return echo_; }

private:
  struct Ring;
  static void deviceFill(void* ring, float* out, std::size_t frames);
  void advance(float* out, std::size_t frames);

  std::size_t limit_;
  RunLoop& loop_;
  std::unique_ptr<backend::AudioSubsystem> audio_;
  std::unique_ptr<backend::AudioOutput> device_;
  std::string reason_;
  std::unique_ptr<Ring> ring_;
  std::shared_ptr<EchoReference> echo_ = std::make_shared<EchoReference>();
  std::vector<std::shared_ptr<SoundChannel>> channels_;
  std::vector<std::weak_ptr<SoundStream>> streams_;
  std::vector<float> scratch_;
  bool started_ = false;
  double lastNow_ = 0;
  double fraction_ = 0;
  std::uint64_t clockFrames_ = 0;
  std::uint64_t mixedFrames_ = 0;
  LoopToken token_;
  LoopToken waitToken_;  // while anything sounds, mixing and its natural ends need every frame
};

}  // namespace platform
