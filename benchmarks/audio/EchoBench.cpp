// Cost of the "halfDuplex" echo suppression per 10 ms capture frame, beside the same-run anchor
// of what every capture frame costs anyway (the gain and the activity peak of "headset").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/audio/EchoCanceller.h"

using namespace platform;

namespace {
using Clock = std::chrono::steady_clock;

float gainAndPeak(std::vector<float>& frame) {
  float peak = 0;
  for (float& s : frame) {
    s = std::clamp(s * 1.6f, -1.0f, 1.0f);
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}
}  // namespace

static void BM_EchoSuppressionPerFrame(benchmark::State& state) {
  constexpr std::size_t n = EchoCanceller::kFrame;
  EchoCanceller canceller(nullptr);
  // A second of a voice-like mix as the output and its echo plus a near talker as the capture.
  std::vector<float> reference(16000), capture(16000);
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double t = static_cast<double>(i) / 16000;
    reference[i] = static_cast<float>(0.3 * std::sin(2 * 3.14159 * 220 * t) + 0.1 * std::sin(2 * 3.14159 * 1330 * t));
    const double echo = i >= 480 ? 0.5 * reference[i - 480] : 0.0;
    capture[i] = static_cast<float>(echo + 0.2 * std::sin(2 * 3.14159 * 180 * t + std::sin(7 * t)));
  }
  std::vector<float> frame(n), out(n);
  double anchorSeconds = 0, echoSeconds = 0;
  std::size_t frames = 0, at = 0;
  for (auto _ : state) {
    frame.assign(capture.begin() + static_cast<long>(at), capture.begin() + static_cast<long>(at + n));
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(gainAndPeak(frame));
    const auto t1 = Clock::now();
    canceller.cancelFrame(frame.data(), reference.data() + at, out.data());
    benchmark::DoNotOptimize(out.data());
    const auto t2 = Clock::now();
    anchorSeconds += std::chrono::duration<double>(t1 - t0).count();
    echoSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++frames;
    at = (at + n) % (capture.size() - n);
  }
  const double f = static_cast<double>(frames);
  state.counters["anchor_us_per_frame"] = anchorSeconds / f * 1e6;
  state.counters["halfDuplex_us_per_frame"] = echoSeconds / f * 1e6;
  state.counters["halfDuplex_over_anchor"] = echoSeconds / std::max(anchorSeconds, 1e-12);
  // The share of the frame's own 10 ms that the canceller takes.
  state.counters["halfDuplex_share_of_10ms"] = echoSeconds / f / 0.010;
}
BENCHMARK(BM_EchoSuppressionPerFrame)->Unit(benchmark::kMicrosecond);
