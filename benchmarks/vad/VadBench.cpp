// Cost of the on-device segmentation: front end plus both mixture scores per 10 ms frame,
// addData of one 1600-byte feed, and the scores with the early stop defeated.

#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"
#include "speech/sonarik/vad/SegmenterG4.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lexoria;

namespace {

// 60 s of held-out speech clips back to back, 16-bit big-endian.
const std::vector<std::uint8_t>& minuteOfAudio() {
    // Built on the first call and shared by the benchmarks that follow, so the clips are read from
    // disk once and the returned reference stays valid until the program ends.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> all;
        // The index wraps from 7 to 0, so clips that together last less than a minute are repeated
        // until 1,920,000 bytes are there.
        for (int i = 0; all.size() < 60u * 32000u; i = (i + 1) % 8) {
            std::ifstream in(std::string(VAD_CLIPS) + "/heldout" + std::to_string(i) + ".raw", std::ios::binary);
            all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Without the clips the loop would never fill the minute.
            if (i == 7 && all.empty()) throw std::runtime_error("no held-out clips in " + std::string(VAD_CLIPS));
        }
        // The last clip usually runs past the minute. Cutting it leaves 960,000 samples, which is
        // exactly 6000 frames of 160.
        all.resize(60u * 32000u);
        return all;
    }();
    return bytes;
}

std::vector<std::int32_t> samplesOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int32_t> s(bytes.size() / 2);
    // The high byte comes first, and the cast to 16 bits restores the sign: bytes FF FE give
    // 65534, which becomes -2. An odd byte at the end is dropped by the halved size.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return s;
}

// Takes nanoseconds per call and sorts the caller's vector in place. With no timings it sets no
// counters, which also avoids dividing by zero.
void report(benchmark::State& state, std::vector<double>& ns, double audioSecondsPerSample) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    double sum = 0;
    for (double v : ns) sum += v;
    const double mean = sum / static_cast<double>(ns.size());
    state.counters["mean_us"] = mean / 1e3;
    state.counters["p50_us"] = ns[ns.size() / 2] / 1e3;
    // With 6000 timings this reads index 5940 of the sorted values, and the median above reads
    // index 3000.
    state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1e3;
    // Processing time over audio time, so below 1 is faster than real time: a mean of 100 us for a
    // 10 ms frame gives 0.01.
    state.counters["rtf"] = mean / 1e9 / audioSecondsPerSample;
}

// Front end plus the two scores, timed per frame over a minute of audio.
void frontEndAndScores(benchmark::State& state, const MixtureModel& model) {
    const auto samples = samplesOf(minuteOfAudio());
    std::vector<double> ns;
    ns.reserve(6000);
    for (auto _ : state) {
        // Each pass starts its timings over, so the counters describe the last minute processed,
        // not all the iterations together.
        ns.clear();
        FeatureFrameProducerG4 fe(160, 320, 512, 30, 8000, 125, 7500, 12, 32);
        double acc = 0;
        for (size_t i = 0; i + 160 <= samples.size(); i += 160) {
            const auto t0 = std::chrono::steady_clock::now();
            // A frame for which the front end returns false is not scored, but its time is still
            // recorded below and counts in the mean and percentiles.
            if (fe.processFrame(samples.data(), static_cast<std::int32_t>(i))) {
                acc += model.calculateModelScore(0, fe.getProcessedFrame());
                acc += model.calculateModelScore(1, fe.getProcessedFrame());
            }
            ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(acc);
    }
    report(state, ns, 0.010);
}

void BM_FrontEndAndScores(benchmark::State& state) {
    const MixtureModel model;
    frontEndAndScores(state, model);
}
BENCHMARK(BM_FrontEndAndScores)->Unit(benchmark::kMillisecond)->Iterations(20);

// Tables in which every component beats the one before it, so no chunk is ever skipped.
MixtureModel noEarlyStopModel() {
    std::ostringstream w, g;
    w << '[';
    g << '[';
    for (int k = 0; k < 128; ++k) {
        // Weights fall by one from 1000000 to 999873. The stream's default six significant digits
        // still print each as a distinct number.
        w << (k ? "," : "") << 1e6 - k;
        // Writes 32 pairs for each of the 128 components, 8192 numbers in one flat array. The
        // comma is left out only before the very first pair.
        for (int d = 0; d < 32; ++d) g << (k || d ? "," : "") << "0,0.000001";
    }
    w << ']';
    g << ']';
    return MixtureModel(w.str(), g.str(), w.str(), g.str());
}

void BM_FrontEndAndScoresNoEarlyStop(benchmark::State& state) {
    const MixtureModel model = noEarlyStopModel();
    frontEndAndScores(state, model);
}
BENCHMARK(BM_FrontEndAndScoresNoEarlyStop)->Unit(benchmark::kMillisecond)->Iterations(20);

// The two scores alone, on the frames of the minute of audio.
void scoresOnly(benchmark::State& state, const MixtureModel& model) {
    const auto samples = samplesOf(minuteOfAudio());
    std::vector<std::vector<double>> frames;
    FeatureFrameProducerG4 fe(160, 320, 512, 30, 8000, 125, 7500, 12, 32);
    // The front end runs here, before the timed loop, and each frame's 32 values are copied out,
    // so that only scoring is measured.
    for (size_t i = 0; i + 160 <= samples.size(); i += 160)
        if (fe.processFrame(samples.data(), static_cast<std::int32_t>(i)))
            frames.emplace_back(fe.getProcessedFrame(), fe.getProcessedFrame() + 32);
    size_t next = 0;
    for (auto _ : state) {
        const auto& f = frames[next];
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(model.calculateModelScore(0, f.data()) + model.calculateModelScore(1, f.data()));
    }
}

void BM_BothScores(benchmark::State& state) {
    const MixtureModel model;
    scoresOnly(state, model);
}
BENCHMARK(BM_BothScores)->Unit(benchmark::kMicrosecond);

void BM_BothScoresNoEarlyStop(benchmark::State& state) {
    const MixtureModel model = noEarlyStopModel();
    scoresOnly(state, model);
}
BENCHMARK(BM_BothScoresNoEarlyStop)->Unit(benchmark::kMicrosecond);

// One feed of 1600 bytes (five frames) through a listening segmenter, as the client does.
void BM_AddData1600(benchmark::State& state) {
    const auto& bytes = minuteOfAudio();
    SegmenterG4 seg;
    seg.postTime(800);
    seg.init();
    seg.resume();
    std::uint32_t cursor = 0;
    std::vector<double> ns;
    for (auto _ : state) {
        // The minute holds 1200 feeds. Going back to its start also sends the position passed to
        // addData back to 0, so the segmenter is suspended and resumed first, with the benchmark's
        // clock stopped.
        if (cursor + 1600 > bytes.size()) {
            state.PauseTiming();
            cursor = 0;
            seg.suspend();
            seg.resume();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        // A feed can leave the segmenter inactive. Resuming it here, after the feed's time is
        // taken, lets the next feed meet a listening one.
        if (!seg.isActive()) seg.resume();
    }
    report(state, ns, 0.050);
}
BENCHMARK(BM_AddData1600)->Unit(benchmark::kMicrosecond)->Iterations(24000);

} // namespace
