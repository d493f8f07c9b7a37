// Cost of mixing a second of output with several channels playing (the main thread's share of
// sound output each frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"

using namespace platform;

static void BM_MixOneSecond(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  useManualClock();
  RunLoop loop;
  SoundMixer mixer({.openDevice = false, .loop = &loop});
  // Ten seconds of a tone, looped far beyond the benchmark's run.
  std::vector<float> tone(Sound::kRate * 10 * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * static_cast<float>(std::sin(static_cast<double>(i) * 0.0313));
  auto sound = Sound::fromSamples(tone, 2);
  std::vector<std::shared_ptr<SoundChannel>> playing;
  for (int c = 0; c < channels; ++c) playing.push_back(mixer.play(sound, c * 100.0, 1000, {0.5, c % 2 ? 0.5 : -0.5}));
  // Mixed in blocks of one 60 Hz frame, as the run loop does.
  constexpr std::size_t kBlock = Sound::kRate / 60;
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (std::size_t done = 0; done < static_cast<std::size_t>(Sound::kRate); done += kBlock) {
      mixer.renderFrames(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["channels"] = channels;
  setMonotonicClock(nullptr);
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
