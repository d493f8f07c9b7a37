// Validation of the built-in mixtures on held-out speech (synthesisers, voices, sentences and noise
// seeds the training never used) and on held-out non-speech (sound kinds, music pieces and seeds
// the training never used).

#include "VadTestSupport.h"
#include "../../../../tools/vadmodel/Noise.h"
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"
#include "speech/sonarik/vad/SegmenterG4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace lexoria;
using vadmodel::NoiseKind;

namespace {

constexpr int kClips = 8;

// A fixture clip scaled to a peak level, with digital silence padded around it.
std::vector<double> fixtureSamples(const std::string& name, double peakDbfs, size_t padBefore = 0, size_t padAfter = 0) {
    const auto pcm = vadtest::fromBigEndian(vadtest::readFile(std::string(LEXORIA_TEST_DATA) + "/" + name));
    double peak = 0;
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<double>(s)));
    const double gain = peak > 0 ? 32767.0 * std::pow(10.0, peakDbfs / 20.0) / peak : 0;
    std::vector<double> out(padBefore + pcm.size() + padAfter, 0.0);
    for (size_t i = 0; i < pcm.size(); ++i) out[padBefore + i] = pcm[i] * gain;
    return out;
}

std::vector<double> clipSamples(int index, double peakDbfs) {
    return fixtureSamples("heldout" + std::to_string(index) + ".raw", peakDbfs);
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

// Runs a fresh segmenter as the client does over the samples and then a second of digital
// silence, fed in 1600-byte pieces until the end or until something stops it.
std::vector<vadtest::Utterance> segmentAsTheClientDoes(const std::vector<std::int16_t>& pcm) {
    SegmenterG4 seg;
    vadtest::RecordingListener listener;
    startAsTheClientDoes(seg, listener);
    std::vector<std::uint8_t> bytes = vadtest::toBigEndian(pcm);
    bytes.resize(bytes.size() + 3200 * 10, 0);
    std::uint32_t cursor = 0;
    while (cursor + 1600 <= bytes.size() && seg.isActive()) {
        const std::uint32_t before = cursor;
        seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
        if (cursor == before) break;
    }
    seg.suspend();
    return listener.utterances;
}

// The spoken span in ms: the first and last 10 ms of clean speech within 35 dB of its loudest
// frame and above the noise.
std::pair<std::int32_t, std::int32_t> spokenSpan(const Mix& m) {
    double peak = 0;
    for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p) peak = std::max(peak, power(m.clean, p * 160, 160));
    const double floor = std::max(peak * std::pow(10.0, -3.5), m.noisePower);
    std::int32_t onset = -1, offset = -1;
    for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p)
        if (power(m.clean, p * 160, 160) > floor) {
            if (onset < 0) onset = static_cast<std::int32_t>(p) * 10;
            offset = static_cast<std::int32_t>(p + 1) * 10;
        }
    return {onset, offset};
}

// The first speech block comes 300 ms after the start the segmenter reports (its lead-in).
constexpr std::int32_t kLeadIn = 300;
// The end the segmenter reports lies a 300 ms trail after the last speech block.
constexpr std::int32_t kTrail = 300;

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
    // The tables trained on speech alone reached 0.9794 here; those that also hold tones, chimes
    // and music in the silence mixture must not do worse.
    EXPECT_GE(accuracy, 0.9794);
}

TEST(HeldOutClips, OneUtteranceWithStartAndEndNearTheSpeech) {
    int cases = 0, endsInTrail = 0;
    for (int clip = 0; clip < kClips; ++clip) {
        for (const Condition& c : kConditions) {
            const Mix m = heldOutMix(clip, c, 7000, 17);
            const auto [onset, offset] = spokenSpan(m);
            const std::vector<vadtest::Utterance> utterances = segmentAsTheClientDoes(m.pcm);

            SCOPED_TRACE("clip " + std::to_string(clip) + " " + vadmodel::noiseName(c.kind) + " " +
                         std::to_string(c.snrDb) + " dB");
            ASSERT_EQ(utterances.size(), 1u);
            const auto& u = utterances[0];
            const std::int32_t detectedOnset = u.startMs + kLeadIn;
            std::printf("clip %d %-6s %2.0f dB: onset %+5d ms, end - offset %+5d ms, state %d\n", clip,
                        vadmodel::noiseName(c.kind), c.snrDb, detectedOnset - onset, u.endMs - offset, u.state);
            EXPECT_LE(std::abs(detectedOnset - onset), 150);
            // The end lies in the 300 ms trail +-100 ms; a faint decaying tail may hold a few
            // utterances open one block longer, never more than 200 ms past the trail.
            EXPECT_GE(u.endMs - offset, kTrail - 100);
            EXPECT_LE(u.endMs - offset, kTrail + 200);
            ++cases;
            endsInTrail += std::abs(u.endMs - offset - kTrail) <= 100;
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

// Voices of other synthesisers than the training's and sentences it never saw, clean and under
// noise at 20 dB SNR, quiet and loud: one utterance each, starting and ending near the speech,
// and its audio holds the whole spoken span.
TEST(HeldOutClips, OtherVoicesOneUtteranceCoveringTheSpeech) {
    const Condition conditions[] = {{NoiseKind::Dither, 0}, {NoiseKind::White, 20}, {NoiseKind::Pink, 20}};
    for (int clip = 0; clip < 4; ++clip) {
        for (const Condition& c : conditions) {
            for (double level : {-6.0, -26.0}) {
                const std::vector<double> clean =
                    fixtureSamples("voice" + std::to_string(clip) + ".raw", level, 12800, 24000);
                const Mix m = mix(clean, c.kind, c.snrDb, 5100 + static_cast<std::uint64_t>(clip) * 13 +
                                                             static_cast<std::uint64_t>(c.kind) * 3 + (level < -10 ? 1 : 0));
                const auto [onset, offset] = spokenSpan(m);
                const std::vector<vadtest::Utterance> utterances = segmentAsTheClientDoes(m.pcm);

                SCOPED_TRACE("voice " + std::to_string(clip) + " " + vadmodel::noiseName(c.kind) + " " +
                             std::to_string(c.snrDb) + " dB at " + std::to_string(level) + " dBFS");
                ASSERT_EQ(utterances.size(), 1u);
                const auto& u = utterances[0];
                std::printf("voice %d %-6s %2.0f dB %3.0f dBFS: onset %+5d ms, end - offset - trail %+5d ms\n", clip,
                            vadmodel::noiseName(c.kind), c.snrDb, level, u.startMs + kLeadIn - onset,
                            u.endMs - offset - kTrail);
                EXPECT_LE(std::abs(u.startMs + kLeadIn - onset), 150);
                EXPECT_LE(std::abs(u.endMs - offset - kTrail), 150);
                EXPECT_LE(u.startMs, onset);
                EXPECT_GE(u.endMs, offset);
                EXPECT_EQ(u.state, SegmenterG4::UTTERANCE_STATE_NORMAL);
                EXPECT_EQ(static_cast<std::int32_t>(u.audio.size()), (u.endMs - u.startMs) * 32);
            }
        }
    }
}

// Words of recorded human speakers the onset check never heard (data/recorded.txt), clean, 30 dB
// lower and in 20 dB of white and pink noise: each must be found, and the audio sent must hold
// the word from its start.
TEST(HeldOutClips, RecordedSpeakersEachWordFoundInEveryCondition) {
    struct RecordedCondition {
        const char* name;
        NoiseKind kind;
        double level, snrDb;
    };
    const RecordedCondition conditions[] = {{"clean", NoiseKind::Dither, -6, 0},
                                            {"30 dB lower", NoiseKind::Dither, -36, 0},
                                            {"white 20 dB", NoiseKind::White, -6, 20},
                                            {"pink 20 dB", NoiseKind::Pink, -6, 20}};
    for (int clip = 0; clip < 4; ++clip) {
        for (const RecordedCondition& c : conditions) {
            const std::vector<double> clean =
                fixtureSamples("recorded" + std::to_string(clip) + ".raw", c.level, 12800, 24000);
            const Mix m = mix(clean, c.kind, c.snrDb, 8800 + static_cast<std::uint64_t>(clip) * 7 +
                                                          static_cast<std::uint64_t>(c.kind));
            const auto [onset, offset] = spokenSpan(m);
            const std::vector<vadtest::Utterance> utterances = segmentAsTheClientDoes(m.pcm);

            SCOPED_TRACE("recorded " + std::to_string(clip) + " " + c.name);
            ASSERT_GE(utterances.size(), 1u);
            const auto& u = utterances[0];
            std::printf("recorded %d %-12s: onset %+5d ms, end - offset - trail %+5d ms\n", clip, c.name,
                        u.startMs + kLeadIn - onset, u.endMs - offset - kTrail);
            EXPECT_LE(u.startMs, onset);
            EXPECT_LE(std::abs(u.startMs + kLeadIn - onset), 150);
            EXPECT_GT(u.endMs, onset + (offset - onset) / 2);
        }
    }
}

namespace {

// Held-out non-speech: sound kinds the training never heard (bells, ringtones, alarms, footsteps),
// trained kinds with new seeds, two excerpts of held-out music pieces, and noise.
struct NonSpeechCase {
    const char* name;
    std::function<std::vector<double>(vadmodel::Rng&)> make;  // peak 1
    int allowed;  // utterances tolerated over the three levels; see the table
};

std::vector<double> peakOne(std::vector<double> v) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::abs(x));
    if (peak > 0)
        for (auto& x : v) x /= peak;
    return v;
}

std::function<std::vector<double>(vadmodel::Rng&)> sound(vadmodel::SoundKind kind) {
    return [kind](vadmodel::Rng& rng) { return vadmodel::makeSound(kind, 20 * 16000, rng); };
}

std::function<std::vector<double>(vadmodel::Rng&)> noise(NoiseKind kind) {
    return [kind](vadmodel::Rng& rng) { return peakOne(vadmodel::makeNoise(kind, 20 * 16000, rng)); };
}

std::function<std::vector<double>(vadmodel::Rng&)> music(const char* name) {
    return [name](vadmodel::Rng&) { return fixtureSamples(name, 0.0, 8000, 8000); };
}

} // namespace

TEST(HeldOutClips, HeldOutNonSpeechStartsNoUtterance) {
    using vadmodel::SoundKind;
    // Allowed: utterances over one minute (20 s at each of three levels). The mixtures alone
    // overlap speech frame by frame for several kinds (bell partials a minor third and a fifth
    // apart sound like a held vowel, knocks and heel thumps like plosive onsets, loud tone, chime
    // and ringtone attacks like a syllable start; the figures allowed before the onset check were
    // tone 1, chime 1, bell 8, ringtone 1, alarm 2, knock 12, footsteps 13). The check is set to
    // keep all but a few in a thousand recorded words, short ones in noise too, and so leaves some
    // bells and knocks.
    const NonSpeechCase cases[] = {
        {"tone", sound(SoundKind::Tone), 0},       {"chime", sound(SoundKind::Chime), 0},
        {"bell", sound(SoundKind::Bell), 6},       {"ringtone", sound(SoundKind::Ringtone), 0},
        {"alarm", sound(SoundKind::Alarm), 0},     {"knock", sound(SoundKind::Knock), 7},
        {"footsteps", sound(SoundKind::Footsteps), 1}, {"clicks", noise(NoiseKind::Clicks), 0},
        {"white", noise(NoiseKind::White), 0},     {"pink", noise(NoiseKind::Pink), 0},
        {"music0", music("music0.raw"), 0},        {"music1", music("music1.raw"), 0},
    };
    std::uint64_t seed = 777000;
    for (const NonSpeechCase& c : cases) {
        int found = 0;
        for (double level : {-6.0, -18.0, -30.0}) {
            vadmodel::Rng rng(seed++);
            std::vector<double> v = c.make(rng);
            vadmodel::scaleToDbfs(v, level);
            std::vector<std::int16_t> pcm(v.size());
            for (size_t i = 0; i < v.size(); ++i) pcm[i] = vadmodel::toSample(v[i]);
            const std::vector<vadtest::Utterance> utterances = segmentAsTheClientDoes(pcm);
            std::printf("%-10s at %3.0f dBFS peak: %zu utterances in %.1f s\n", c.name, level, utterances.size(),
                        static_cast<double>(pcm.size()) / 16000.0);
            found += static_cast<int>(utterances.size());
        }
        EXPECT_LE(found, c.allowed) << c.name;
    }
}

// Recorded alert sounds of Debian's desktop sound themes that neither the mixtures nor the onset
// check were trained on (data/effects.txt): each alone at four peak levels between a second of
// faint room floor. Without the onset check the mixtures start an utterance on most of them; with
// it, set to keep all but a few in a thousand recorded words, at most 10 of the 32 cases may.
TEST(HeldOutClips, HeldOutRecordedAlertSoundsRarelyStartAnUtterance) {
    int triggered = 0, cases = 0;
    std::uint64_t seed = 991000;
    for (int clip = 0; clip < 8; ++clip) {
        const std::string name = "effect" + std::to_string(clip) + ".raw";
        for (double level : {-6.0, -12.0, -20.0, -30.0}) {
            std::vector<double> v = fixtureSamples(name, level, 16000, 16000);
            ASSERT_GT(v.size(), 32000u) << name;
            vadmodel::Rng rng(seed++);
            std::vector<double> floor = vadmodel::makeNoise(NoiseKind::Pink, v.size(), rng);
            vadmodel::scaleToDbfs(floor, -65.0);
            std::vector<std::int16_t> pcm(v.size());
            for (size_t i = 0; i < v.size(); ++i) pcm[i] = vadmodel::toSample(v[i] + floor[i]);
            const size_t n = segmentAsTheClientDoes(pcm).size();
            std::printf("%s at %3.0f dBFS peak: %zu utterances\n", name.c_str(), level, n);
            triggered += n > 0;
            ++cases;
        }
    }
    std::printf("alert sounds that started an utterance: %d of %d\n", triggered, cases);
    EXPECT_LE(triggered * 16, cases * 5);
}
