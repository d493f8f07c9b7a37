// Validation of the built-in mixtures on held-out synthetic speech (voices, sentences and noise
// seeds the training never used) and on held-out noise.

#include "VadTestSupport.h"
#include "../../../../tools/vadmodel/Noise.h"
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"
#include "speech/sonarik/vad/SegmenterG4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace lexoria;
using vadmodel::NoiseKind;

namespace {

constexpr int kClips = 8;

std::vector<double> clipSamples(int index, double peakDbfs) {
    const auto pcm = vadtest::fromBigEndian(vadtest::readFile(std::string(LEXORIA_TEST_DATA) + "/heldout" +
                                                             std::to_string(index) + ".raw"));
    double peak = 0;
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<double>(s)));
    const double gain = 32767.0 * std::pow(10.0, peakDbfs / 20.0) / peak;
    std::vector<double> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = pcm[i] * gain;
    return out;
}

double power(const std::vector<double>& v, size_t from, size_t n) {
    double s = 0;
    for (size_t i = from; i < from + n && i < v.size(); ++i) s += v[i] * v[i];
    return s / static_cast<double>(n);
}

struct Mix {
    std::vector<std::int16_t> pcm;
    std::vector<double> clean;
    double noisePower = 0;
};

// Noise scaled to the SNR against the speech's active frames (those within 30 dB of the loudest).
Mix mix(const std::vector<double>& clean, NoiseKind kind, double snrDb, std::uint64_t seed) {
    vadmodel::Rng rng(seed);
    std::vector<double> noise = vadmodel::makeNoise(kind, clean.size(), rng);
    double peak = 0, activeSum = 0;
    size_t active = 0;
    for (size_t p = 0; p * 160 < clean.size(); ++p) peak = std::max(peak, power(clean, p * 160, 160));
    for (size_t p = 0; p * 160 < clean.size(); ++p) {
        const double w = power(clean, p * 160, 160);
        if (w > peak * 1e-3) activeSum += w, ++active;
    }
    if (kind != NoiseKind::Zero && kind != NoiseKind::Dither) {
        const double g = std::sqrt(activeSum / static_cast<double>(active)) / std::pow(10.0, snrDb / 20.0);
        for (auto& v : noise) v *= g;
    }
    Mix m;
    m.clean = clean;
    m.noisePower = power(noise, 0, noise.size());
    m.pcm.resize(clean.size());
    for (size_t i = 0; i < clean.size(); ++i) m.pcm[i] = vadmodel::toSample(clean[i] + noise[i]);
    return m;
}

struct Condition {
    NoiseKind kind;
    double snrDb;
};

const Condition kConditions[] = {
    {NoiseKind::Dither, 0}, {NoiseKind::White, 30}, {NoiseKind::Pink, 30}, {NoiseKind::Brown, 30},
    {NoiseKind::White, 20}, {NoiseKind::Pink, 20},  {NoiseKind::Brown, 20}, {NoiseKind::Hum, 20},
};

// The segmenter as the recognition client runs it: 800 ms of post time, then listening.
void startAsTheClientDoes(SegmenterG4& seg, vadtest::RecordingListener& listener) {
    seg.postTime(800);
    seg.init();
    seg.setListener(&listener);
    seg.resume();
}

// A held-out clip, odd ones loud and even ones quiet, under a condition's noise; each test seeds
// its own noise so the two never see the same mixes.
Mix heldOutMix(int clip, const Condition& c, int seedBase, int seedPerClip) {
    const double level = clip % 2 ? -6.0 : -26.0;
    return mix(clipSamples(clip, level), c.kind, c.snrDb,
               static_cast<std::uint64_t>(seedBase + clip * seedPerClip + static_cast<int>(c.kind)));
}

} // namespace

TEST(HeldOutClips, FrameDecisionsOfTheMixturesMatchTheSpeech) {
    const MixtureModel model;
    size_t right = 0, total = 0;
    for (int clip = 0; clip < kClips; ++clip) {
        for (const Condition& c : kConditions) {
            const Mix m = heldOutMix(clip, c, 9000, 31);
            double peak = 0;
            for (size_t k = 0; 160 * k + 320 <= m.clean.size(); ++k) peak = std::max(peak, power(m.clean, 160 * k, 320));
            FeatureFrameProducerG4 fe(160, 320, 512, 30, 8000, 125, 7500, 12, 32);
            std::vector<std::int32_t> step(160);
            size_t k = 0;
            for (size_t i = 0; i + 160 <= m.pcm.size(); i += 160) {
                std::copy_n(m.pcm.begin() + static_cast<std::ptrdiff_t>(i), 160, step.begin());
                if (!fe.processFrame(step.data(), 0)) continue;
                // Truth from the clean speech in the frame's window; weak tails between speech and
                // the noise floor count for neither side.
                const double w = power(m.clean, 160 * k, 320);
                ++k;
                const bool isSpeech = w > peak * 1e-3 && w > m.noisePower;
                const bool isSilence = w <= m.noisePower * 0.1 || w == 0;
                if (!isSpeech && !isSilence) continue;
                const double* f = fe.getProcessedFrame();
                const bool saidSpeech = model.calculateModelScore(0, f) > model.calculateModelScore(1, f);
                right += saidSpeech == isSpeech;
                ++total;
            }
        }
    }
    const double accuracy = static_cast<double>(right) / static_cast<double>(total);
    std::printf("frame accuracy %.4f over %zu frames\n", accuracy, total);
    RecordProperty("frame_accuracy", std::to_string(accuracy));
    EXPECT_GE(accuracy, 0.90);
}

TEST(HeldOutClips, OneUtteranceWithStartAndEndNearTheSpeech) {
    int cases = 0, endsInTrail = 0;
    for (int clip = 0; clip < kClips; ++clip) {
        for (const Condition& c : kConditions) {
            const Mix m = heldOutMix(clip, c, 7000, 17);
            // Truth: the first and last 10 ms of clean speech within 35 dB of its loudest frame and
            // above the noise.
            double peak = 0;
            for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p) peak = std::max(peak, power(m.clean, p * 160, 160));
            const double floor = std::max(peak * std::pow(10.0, -3.5), m.noisePower);
            std::int32_t onset = -1, offset = -1;
            for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p)
                if (power(m.clean, p * 160, 160) > floor) {
                    if (onset < 0) onset = static_cast<std::int32_t>(p) * 10;
                    offset = static_cast<std::int32_t>(p + 1) * 10;
                }

            SegmenterG4 seg;
            vadtest::RecordingListener listener;
            startAsTheClientDoes(seg, listener);
            std::vector<std::uint8_t> bytes = vadtest::toBigEndian(m.pcm);
            bytes.resize(bytes.size() + 3200 * 10, 0);  // a second of digital silence after the clip
            std::uint32_t cursor = 0;
            while (cursor + 1600 <= bytes.size() && seg.isActive()) {
                const std::uint32_t before = cursor;
                seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
                if (cursor == before) break;
            }
            seg.suspend();

            SCOPED_TRACE("clip " + std::to_string(clip) + " " + vadmodel::noiseName(c.kind) + " " +
                         std::to_string(c.snrDb) + " dB");
            ASSERT_EQ(listener.utterances.size(), 1u);
            const auto& u = listener.utterances[0];
            const std::int32_t detectedOnset = u.startMs + 300;  // the lead-in precedes the first speech block
            std::printf("clip %d %-6s %2.0f dB: onset %+5d ms, end - offset %+5d ms, state %d\n", clip,
                        vadmodel::noiseName(c.kind), c.snrDb, detectedOnset - onset, u.endMs - offset, u.state);
            EXPECT_LE(std::abs(detectedOnset - onset), 150);
            // The end lies in the 300 ms trail +-100 ms; a faint decaying tail may hold a few
            // utterances open one block longer, never more than 200 ms past the trail.
            EXPECT_GE(u.endMs - offset, 300 - 100);
            EXPECT_LE(u.endMs - offset, 300 + 200);
            ++cases;
            endsInTrail += std::abs(u.endMs - offset - 300) <= 100;
            EXPECT_EQ(u.state, 0);
            EXPECT_EQ(static_cast<std::int32_t>(u.audio.size()), (u.endMs - u.startMs) * 32);
        }
    }
    std::printf("ends within the trail +-100 ms: %d of %d\n", endsInTrail, cases);
    EXPECT_GE(endsInTrail * 10, cases * 9);
}

TEST(HeldOutClips, NoUtteranceInAMinuteOfQuietNoise) {
    const NoiseKind kinds[] = {NoiseKind::Zero, NoiseKind::Dither, NoiseKind::White, NoiseKind::Pink,
                               NoiseKind::Brown, NoiseKind::Hum, NoiseKind::Clicks};
    const double levels[] = {-40, -50, -65};
    for (NoiseKind kind : kinds) {
        for (double level : levels) {
            vadmodel::Rng rng(424242 + static_cast<std::uint64_t>(kind) * 7 + static_cast<std::uint64_t>(-level));
            std::vector<double> noise = vadmodel::makeNoise(kind, 60 * 16000, rng);
            if (kind != NoiseKind::Zero && kind != NoiseKind::Dither) vadmodel::scaleToDbfs(noise, level);
            std::vector<std::int16_t> pcm(noise.size());
            for (size_t i = 0; i < noise.size(); ++i) pcm[i] = vadmodel::toSample(noise[i]);
            const std::vector<std::uint8_t> bytes = vadtest::toBigEndian(pcm);

            SegmenterG4 seg;
            vadtest::RecordingListener listener;
            startAsTheClientDoes(seg, listener);
            std::uint32_t cursor = 0;
            while (cursor + 1600 <= bytes.size()) seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
            EXPECT_TRUE(listener.events.empty()) << vadmodel::noiseName(kind) << " at " << level << " dBFS: "
                                                 << listener.events.front();
            if (kind == NoiseKind::Zero || kind == NoiseKind::Dither) break;
        }
    }
}
