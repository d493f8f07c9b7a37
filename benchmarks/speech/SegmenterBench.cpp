// The segmenter over a held-out spoken clip and a recorded alert sound, as the recognition client
// feeds it: the mixtures alone (the anchor) against the mixtures with the onset check. Each run
// reports seconds of audio per second of one core; their ratio is what the check costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "speech/sonarik/vad/OnsetCheck.h"
#include "speech/sonarik/vad/SegmenterG4.h"

namespace {

class CountingListener : public lexoria::SegmenterListenerG4 {
public:
  void audioStarted(std::int32_t) override { ++started; }
  void audioProvided(const std::uint8_t*, std::int32_t, std::int32_t) override {}
  void audioEnded(std::int32_t, std::int32_t) override {}
  int started = 0;
};

std::vector<std::uint8_t> readClip(const std::string& name) {
  std::ifstream in(std::string(SPEECH_CLIPS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Half a second of quiet, the voice, a second of quiet, the alert sound, a second of quiet.
const std::vector<std::uint8_t>& stream() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out(16000, 0);
    const auto voice = readClip("voice0.raw"), alert = readClip("effect4.raw");
    out.insert(out.end(), voice.begin(), voice.end());
    out.resize(out.size() + 32000, 0);
    out.insert(out.end(), alert.begin(), alert.end());
    out.resize(out.size() + 32000, 0);
    out.resize(out.size() / 1600 * 1600);
    return out;
  }();
  return bytes;
}

void segment(benchmark::State& state, bool checked) {
  const auto& bytes = stream();
  const lexoria::OnsetCheck check;
  int started = 0;
  for (auto _ : state) {
    lexoria::SegmenterG4 seg;
    CountingListener listener;
    seg.setOnsetCheck(checked ? &check : nullptr);
    seg.postTime(800);
    seg.init();
    seg.setListener(&listener);
    seg.resume();
    std::uint32_t cursor = 0;
    while (cursor + 1600 <= bytes.size()) seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
    seg.suspend();
    started = listener.started;
    benchmark::DoNotOptimize(started);
  }
  const double audioSeconds = static_cast<double>(bytes.size()) / 32000.0;
  state.counters["audio_s_per_s"] =
      benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["utterances"] = started;
}

void BM_SegmenterMixturesAlone(benchmark::State& state) { segment(state, false); }
void BM_SegmenterWithOnsetCheck(benchmark::State& state) { segment(state, true); }

}  // namespace

BENCHMARK(BM_SegmenterMixturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmenterWithOnsetCheck)->Unit(benchmark::kMillisecond);
