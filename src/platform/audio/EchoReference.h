#pragma once
// What the sound output plays, as 16 kHz mono, kept for about a second so that the microphone's
// echo canceller can subtract it from the capture. The mixer writes it as it mixes (ahead of
// the clock) and moves the heard position with the clock; the microphone reads it. Both run on
// the main thread. Positions count 16 kHz samples of the mixer's timeline.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SpeexResamplerState_;

namespace platform {

class EchoReference {
public:
  static constexpr int kRate = 16000;
  static constexpr std::size_t kHistory = 16384;  // a power of two

  EchoReference();
  ~EchoReference();
  EchoReference(const EchoReference&) = delete;
  EchoReference& operator=(const EchoReference&) = delete;

  // Someone reads the reference: the mixer only resamples its output while this is true.
  bool wanted() const { return readers_ > 0; }
  void addReader() { ++readers_; }
  void removeReader() {
    if (readers_ > 0) --readers_;
  }

  // Appends 44.1 kHz stereo output frames whose first frame has the mixer position frame44k.
  // A gap (frames skipped while nobody read) starts the timeline again there.
  void write(const float* stereo, std::size_t frames, std::uint64_t frame44k);
  // The output position now being heard, in 44.1 kHz frames.
  void setHeard(std::uint64_t frame44k) { heard_ = toRate(frame44k); }
  std::uint64_t heard() const { return heard_; }
  std::uint64_t written() const { return written_; }
  // Copies n samples from position `from`; positions not held (negative ones too) are zero. True when any copied
  // sample is not zero.
  bool read(std::int64_t from, std::size_t n, float* out) const;

private:
  static std::uint64_t toRate(std::uint64_t frame44k);

  int readers_ = 0;
  SpeexResamplerState_* resampler_ = nullptr;
  std::vector<float> history_ = std::vector<float>(kHistory);
  std::vector<float> mono_;
  std::vector<float> resampled_;
  std::uint64_t written_ = 0;
  std::uint64_t heard_ = 0;
  std::uint64_t nextFrame44k_ = 0;
  bool anchored_ = false;
};

}  // namespace platform
