#pragma once
// The "halfDuplex" echo suppression of the microphone: an adaptive echo canceller (speexdsp)
// that subtracts what the sound output played from the capture, followed by the residual echo
// suppressor. While the output has been silent for a whole filter length the capture passes
// unchanged, so recordings made without sound playing are exactly what was captured.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/EchoReference.h"

struct SpeexEchoState_;
struct SpeexPreprocessState_;

namespace platform {

class EchoCanceller {
public:
  static constexpr std::size_t kFrame = 160;  // 10 ms at 16 kHz
  static constexpr int kTail = 4096;          // 256 ms of echo path and output latency
  // The reference is read this far behind the heard position, so that the output reaches the
  // canceller before its echo reaches the microphone.
  static constexpr std::int64_t kReferenceLead = 1600;

  explicit EchoCanceller(std::shared_ptr<EchoReference> reference);
  ~EchoCanceller();
  EchoCanceller(const EchoCanceller&) = delete;
  EchoCanceller& operator=(const EchoCanceller&) = delete;

  // Replaces `samples` (the batch just captured) with the cancelled capture. A partial 10 ms
  // frame waits for the next batch while the output plays.
  void process(std::vector<float>& samples);
  // Cancels one 10 ms frame against its reference frame (the benchmark's unit of work).
  void cancelFrame(const float* capture, const float* reference, float* out);

private:
  void restart();

  std::shared_ptr<EchoReference> reference_;
  SpeexEchoState_* echo_ = nullptr;
  SpeexPreprocessState_* residual_ = nullptr;
  std::vector<float> pending_;
  std::vector<float> out_;
  std::vector<float> refFrame_ = std::vector<float>(kFrame);
  std::int64_t cursor_ = 0;
  std::int64_t lastLoud_ = 0;
  bool anchored_ = false;
  bool heardOutput_ = false;
};

}  // namespace platform
