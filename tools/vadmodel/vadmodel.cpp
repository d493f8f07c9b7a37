// Trains the silence and speech mixtures of the voice-activity segmenter, using the segmenter's
// own front end, and reports how the segmenter does with a set of tables on held-out material.
//
// usage: vadmodel train <speech list> <music list> <output folder> [<effects list>]
//        vadmodel report <tables folder> <held-out speech list> <held-out music list> [<effects list>
//                        [<held-out recorded speech list>]]
//        vadmodel onset <speech list> <music list> <effects list> <tables folder> [<recorded speech list>
//                       [<validation effects list> [<validation recorded speech list>]]]
//   speech list: per line a path to a headerless 16 kHz mono 16-bit little-endian clip, then
//   optionally a space and a label (the voice) used by the report.
//   music list: the same for music; the trainer cuts the pieces into excerpts.
//   effects list: the same for recorded sound effects (each a short non-speech sound).
//
// onset fits the segmenter's onset check (onset_check.json in the tables folder) with the
// folder's mixtures; report gives the figures of the mixtures alone and, when the folder holds a
// check, with it.
//
// Speech is mixed with seeded noise, non-speech sounds and music at varied levels and SNRs; the
// silence class gets the pauses, the noises, the sounds and the music on their own. Everything is
// seeded and the parallel sums are split and added in a fixed order, so the same inputs give the
// same tables byte for byte.

#include "Noise.h"
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"
#include "speech/sonarik/vad/OnsetCheck.h"
#include "speech/sonarik/vad/SegmenterG4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vadmodel;

namespace {

constexpr int kDim = 32;
constexpr int kComponents = 128;
constexpr std::uint64_t kSeed = 0x5eed0002;
constexpr size_t kThreads = 3;
constexpr size_t kReportThreads = 6;
constexpr size_t kMaxFrames = 400000;
constexpr double kSpeechBias = 2.0;

using Frame = std::array<double, kDim>;

const NoiseKind kNoiseKinds[] = {NoiseKind::Zero, NoiseKind::Dither, NoiseKind::White, NoiseKind::Pink,
                                 NoiseKind::Brown, NoiseKind::Hum, NoiseKind::Clicks};
const SoundKind kTrainSounds[] = {SoundKind::Tone,  SoundKind::Harmonic, SoundKind::Chord,   SoundKind::Chime,
                                  SoundKind::Sweep, SoundKind::Dtmf,     SoundKind::Keyboard, SoundKind::Knock};
const SoundKind kAllSounds[] = {SoundKind::Tone,     SoundKind::Harmonic, SoundKind::Chord,    SoundKind::Chime,
                                SoundKind::Sweep,    SoundKind::Dtmf,     SoundKind::Keyboard, SoundKind::Knock,
                                SoundKind::Bell,     SoundKind::Ringtone, SoundKind::Alarm,    SoundKind::Footsteps};

struct Clip {
    std::string path;
    std::string label;
    std::vector<double> samples;
};

std::vector<double> readClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
}

std::vector<Clip> readList(const std::string& path) {
    std::vector<Clip> clips;
    std::ifstream list(path);
    for (std::string line; std::getline(list, line);) {
        if (line.empty()) continue;
        Clip c;
        const auto space = line.find(' ');
        c.path = line.substr(0, space);
        c.label = space == std::string::npos ? "" : line.substr(space + 1);
        c.samples = readClip(c.path);
        if (!c.samples.empty()) clips.push_back(std::move(c));
    }
    return clips;
}

// Feature frame k of the stream is centred on the window of samples 160k to 160k + 319.
std::vector<Frame> features(const std::vector<std::int16_t>& pcm) {
    lexoria::FeatureFrameProducerG4 fe(160, 320, 512, 30, 8000, 125, 7500, 12, 32);
    std::vector<Frame> out;
    std::array<std::int32_t, 160> step{};
    for (size_t i = 0; i + 160 <= pcm.size(); i += 160) {
        for (int j = 0; j < 160; ++j) step[static_cast<size_t>(j)] = pcm[i + static_cast<size_t>(j)];
        if (fe.processFrame(step.data(), 0)) {
            Frame f;
            std::copy_n(fe.getProcessedFrame(), kDim, f.begin());
            out.push_back(f);
        }
    }
    return out;
}

double windowPower(const std::vector<double>& v, size_t k) {
    double s = 0;
    for (size_t i = 160 * k; i < 160 * k + 320 && i < v.size(); ++i) s += v[i] * v[i];
    return s / 320.0;
}

size_t frameCount(size_t samples) { return samples / 160 >= 2 ? samples / 160 - 1 : 0; }

// RMS over the 10 ms frames within 30 dB of the loudest: the level of a sound while it sounds.
double activeRms(const std::vector<double>& v) {
    double peak = 0;
    std::vector<double> p(v.size() / 160);
    for (size_t k = 0; k < p.size(); ++k) {
        double s = 0;
        for (size_t i = 160 * k; i < 160 * k + 160; ++i) s += v[i] * v[i];
        peak = std::max(peak, p[k] = s / 160.0);
    }
    double sum = 0;
    size_t n = 0;
    for (double w : p)
        if (w > peak * 1e-3) sum += w, ++n;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(n, 1)));
}

void scaleToPeak(std::vector<double>& v, double dbfs) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::abs(x));
    if (peak == 0) return;
    const double g = 32767.0 * std::pow(10.0, dbfs / 20.0) / peak;
    for (auto& x : v) x *= g;
}

std::vector<std::int16_t> toPcm(const std::vector<double>& v) {
    std::vector<std::int16_t> pcm(v.size());
    for (size_t i = 0; i < v.size(); ++i) pcm[i] = toSample(v[i]);
    return pcm;
}

// What goes under (or on its own into) a training or report signal.
struct Background {
    enum class Type { Noise, Sound, Music } type = Type::Noise;
    NoiseKind noise = NoiseKind::Zero;
    SoundKind sound = SoundKind::Tone;
    const Clip* music = nullptr;

    std::string name() const {
        if (type == Type::Noise) return noiseName(noise);
        if (type == Type::Sound) return soundName(sound);
        return music->label.empty() ? music->path : music->label;
    }
    bool stationaryFloor() const { return type == Type::Noise && (noise == NoiseKind::Zero || noise == NoiseKind::Dither); }

    // n samples; unit RMS for noise, peak 1 for sounds and music (an excerpt from a seeded offset).
    std::vector<double> make(size_t n, Rng& rng) const {
        if (type == Type::Noise) return makeNoise(noise, n, rng);
        if (type == Type::Sound) return makeSound(sound, n, rng);
        std::vector<double> out(n, 0.0);
        const auto& s = music->samples;
        const size_t from = s.size() > n ? static_cast<size_t>(rng.uniform() * static_cast<double>(s.size() - n)) : 0;
        for (size_t i = 0; i < n && from + i < s.size(); ++i) out[i] = s[from + i];
        double peak = 0;
        for (double v : out) peak = std::max(peak, std::abs(v));
        if (peak > 0)
            for (auto& v : out) v /= peak;
        return out;
    }
};

// A clip of speech with padding and a background, and the frame truth that goes with it.
struct Mix {
    std::vector<std::int16_t> pcm;
    std::vector<double> clean;
    std::vector<double> speechPower;      // per feature frame, of the clean speech
    std::vector<double> backgroundPower;  // per feature frame, of the background as mixed
    double peakPower = 0;
};

Mix mixSpeech(const std::vector<double>& speechIn, size_t lead, size_t trail, double levelDb, const Background& bg,
              double snrDb, Rng& rng) {
    Mix m;
    m.clean.assign(lead + speechIn.size() + trail, 0.0);
    std::copy(speechIn.begin(), speechIn.end(), m.clean.begin() + static_cast<std::ptrdiff_t>(lead));
    scaleToPeak(m.clean, levelDb);
    std::vector<double> back = bg.make(m.clean.size(), rng);
    if (!bg.stationaryFloor()) {
        const double ar = activeRms(back);
        const double g = ar > 0 ? activeRms(m.clean) / std::pow(10.0, snrDb / 20.0) / ar : 0;
        for (auto& v : back) v *= g;
    }
    const size_t frames = frameCount(m.clean.size());
    m.speechPower.resize(frames);
    m.backgroundPower.resize(frames);
    for (size_t k = 0; k < frames; ++k) {
        m.peakPower = std::max(m.peakPower, m.speechPower[k] = windowPower(m.clean, k));
        m.backgroundPower[k] = windowPower(back, k);
    }
    std::vector<double> sum(m.clean.size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = m.clean[i] + back[i];
    m.pcm = toPcm(sum);
    return m;
}

// Frame truth: speech within 30 dB of the clip's loudest window and above the background;
// silence where the speech is more than 45 dB down or well under the background, away from
// speech so that decaying ends do not hold an utterance open. Next to speech, frames where it lies
// 13 dB under the background are silence too: their deltas still carry the neighbouring word, and
// unless the silence mixture learns them the speech one claims the noise at every word's edges.
// Frames in between count for neither.
enum class Truth { Speech, Silence, Neither };

// Speech power over background power below which a frame next to speech counts as silence.
constexpr double kMaskedSpeech = 0.05;

std::vector<Truth> truth(const Mix& m) {
    const size_t frames = m.speechPower.size();
    std::vector<double> quiet(frames);
    for (size_t k = 0; k < frames; ++k)
        quiet[k] = std::max(m.peakPower * std::pow(10.0, -4.5), m.backgroundPower[k] * 0.1);
    std::vector<Truth> t(frames, Truth::Neither);
    for (size_t k = 0; k < frames; ++k) {
        const double p = m.speechPower[k];
        const bool nearSpeech = (k >= 2 && m.speechPower[k - 2] > quiet[k - 2]) ||
                                (k + 2 < frames && m.speechPower[k + 2] > quiet[k + 2]);
        if (p > m.peakPower * 1e-3 && p > m.backgroundPower[k])
            t[k] = Truth::Speech;
        else if (p < quiet[k] && (!nearSpeech || p < m.backgroundPower[k] * kMaskedSpeech))
            t[k] = Truth::Silence;
    }
    return t;
}

struct Data {
    std::vector<Frame> speech;
    std::vector<double> speechWeight;  // in the weight tuning
    std::vector<Frame> silence;
};

// Weak speech, less than 10 dB over what lies under it, decides where utterances end and counts
// more in the weight tuning.
constexpr double kWeakSpeechWeight = 3.0;

void addMix(const Mix& m, Data& data) {
    const std::vector<Frame> f = features(m.pcm);
    const std::vector<Truth> t = truth(m);
    for (size_t k = 0; k < f.size() && k < t.size(); ++k) {
        if (t[k] == Truth::Speech) {
            data.speech.push_back(f[k]);
            data.speechWeight.push_back(m.speechPower[k] < 10.0 * m.backgroundPower[k] ? kWeakSpeechWeight : 1.0);
        }
        else if (t[k] == Truth::Silence) data.silence.push_back(f[k]);
    }
}

// Non-speech on its own at a level (RMS for noise, peak otherwise), over a faint seeded floor.
std::vector<std::int16_t> nonSpeech(const Background& bg, double levelDb, size_t n, Rng& rng, bool floor) {
    std::vector<double> v = bg.make(n, rng);
    if (!bg.stationaryFloor()) scaleToDbfs(v, levelDb);
    if (floor) {
        const NoiseKind floorKind = kNoiseKinds[rng.next() % 4];
        std::vector<double> f = makeNoise(floorKind, n, rng);
        if (floorKind != NoiseKind::Zero && floorKind != NoiseKind::Dither) scaleToDbfs(f, -75.0 + 20.0 * rng.uniform());
        for (size_t i = 0; i < n; ++i) v[i] += f[i];
    }
    return toPcm(v);
}

// The frames of a non-speech signal within 30 dB of its loudest window: faint tails and quiet
// passages look like weak speech in noise and train neither model.
void addLoudFrames(const std::vector<std::int16_t>& pcm, std::vector<Frame>& out) {
    std::vector<double> v(pcm.begin(), pcm.end());
    const size_t frames = frameCount(v.size());
    std::vector<double> power(frames);
    double peak = 0;
    for (size_t k = 0; k < frames; ++k) peak = std::max(peak, power[k] = windowPower(v, k));
    const std::vector<Frame> f = features(pcm);
    for (size_t k = 0; k < f.size() && k < frames; ++k)
        if (power[k] > peak * 1e-3) out.push_back(f[k]);
}

struct Mixture {
    std::vector<double> weight;  // mixing proportions
    std::vector<Frame> mean;
    std::vector<Frame> var;
};

struct Accumulator {
    std::vector<double> acc0 = std::vector<double>(kComponents, 0.0);
    std::vector<Frame> acc1 = std::vector<Frame>(kComponents, Frame{});
    std::vector<Frame> acc2 = std::vector<Frame>(kComponents, Frame{});
    double total = 0;
};

// The E step over frames [from, to).
void expectation(const std::vector<Frame>& frames, size_t from, size_t to, const Mixture& m,
                 const std::vector<double>& logNorm, Accumulator& a) {
    std::vector<double> logp(kComponents);
    for (size_t i = from; i < to; ++i) {
        const Frame& f = frames[i];
        double best = -std::numeric_limits<double>::infinity();
        for (int k = 0; k < kComponents; ++k) {
            double s = logNorm[k];
            for (int d = 0; d < kDim; ++d) {
                const double dev = f[d] - m.mean[k][d];
                s -= 0.5 * dev * dev / m.var[k][d];
            }
            logp[k] = s;
            best = std::max(best, s);
        }
        double z = 0;
        for (int k = 0; k < kComponents; ++k) z += std::exp(logp[k] - best);
        a.total += best + std::log(z);
        for (int k = 0; k < kComponents; ++k) {
            const double r = std::exp(logp[k] - best) / z;
            if (r < 1e-8) continue;
            a.acc0[k] += r;
            for (int d = 0; d < kDim; ++d) {
                a.acc1[k][d] += r * f[d];
                a.acc2[k][d] += r * f[d] * f[d];
            }
        }
    }
}

Mixture trainEm(std::vector<Frame> frames, Rng& rng, const char* name) {
    // Shuffle and cap, so both models see a comparable amount of data.
    for (size_t i = frames.size(); i > 1; --i) std::swap(frames[i - 1], frames[rng.next() % i]);
    if (frames.size() > kMaxFrames) frames.resize(kMaxFrames);
    const size_t n = frames.size();

    Frame gmean{}, gvar{};
    for (const Frame& f : frames)
        for (int d = 0; d < kDim; ++d) gmean[d] += f[d] / static_cast<double>(n);
    for (const Frame& f : frames)
        for (int d = 0; d < kDim; ++d) gvar[d] += (f[d] - gmean[d]) * (f[d] - gmean[d]) / static_cast<double>(n);
    Frame floor{};
    for (int d = 0; d < kDim; ++d) floor[d] = std::max(gvar[d] * 2e-3, 1e-4);

    Mixture m;
    m.weight.assign(kComponents, 1.0 / kComponents);
    m.mean.resize(kComponents);
    m.var.assign(kComponents, gvar);
    for (int k = 0; k < kComponents; ++k) m.mean[k] = frames[rng.next() % n];

    for (int iter = 0; iter < 40; ++iter) {
        std::vector<double> logNorm(kComponents);
        for (int k = 0; k < kComponents; ++k) {
            double s = std::log(m.weight[k]);
            for (int d = 0; d < kDim; ++d) s -= 0.5 * std::log(2.0 * std::numbers::pi * m.var[k][d]);
            logNorm[k] = s;
        }
        // Fixed slices, summed in slice order: the same result whatever the scheduling.
        std::vector<Accumulator> parts(kThreads);
        std::vector<std::thread> workers;
        for (size_t t = 0; t < kThreads; ++t)
            workers.emplace_back(expectation, std::cref(frames), n * t / kThreads, n * (t + 1) / kThreads, std::cref(m),
                                 std::cref(logNorm), std::ref(parts[t]));
        for (auto& w : workers) w.join();
        Accumulator a;
        for (const Accumulator& p : parts) {
            a.total += p.total;
            for (int k = 0; k < kComponents; ++k) {
                a.acc0[k] += p.acc0[k];
                for (int d = 0; d < kDim; ++d) a.acc1[k][d] += p.acc1[k][d], a.acc2[k][d] += p.acc2[k][d];
            }
        }
        for (int k = 0; k < kComponents; ++k) {
            if (a.acc0[k] < 2.0) {
                // A starved component restarts on a random frame.
                m.mean[k] = frames[rng.next() % n];
                m.var[k] = gvar;
                m.weight[k] = 1.0 / static_cast<double>(n);
                continue;
            }
            m.weight[k] = a.acc0[k] / static_cast<double>(n);
            for (int d = 0; d < kDim; ++d) {
                const double mu = a.acc1[k][d] / a.acc0[k];
                m.mean[k][d] = mu;
                m.var[k][d] = std::max(a.acc2[k][d] / a.acc0[k] - mu * mu, floor[d]);
            }
        }
        double wsum = 0;
        for (double w : m.weight) wsum += w;
        for (double& w : m.weight) w /= wsum;
        std::cerr << name << " iteration " << iter << " mean log-likelihood " << a.total / static_cast<double>(n) << "\n";
    }
    return m;
}

// A component's cost is its negative log density: the weight carries the mixing proportion and
// normalisation, the precision factor 1 / (2 variance) multiplies the squared deviation.
struct Tables {
    std::vector<double> weights;
    std::vector<double> gaussians;
};

double sixDecimals(double v) { return std::round(v * 1e6) / 1e6; }

Tables toTables(const Mixture& m) {
    Tables t;
    for (int k = 0; k < kComponents; ++k) {
        double w = -std::log(m.weight[k]);
        for (int d = 0; d < kDim; ++d) {
            const double p = std::max(sixDecimals(1.0 / (2.0 * m.var[k][d])), 1e-6);
            // Normalise with the precision actually written.
            w += 0.5 * std::log(std::numbers::pi / p);
            t.gaussians.push_back(sixDecimals(m.mean[k][d]));
            t.gaussians.push_back(p);
        }
        t.weights.push_back(sixDecimals(w));
    }
    return t;
}

bool writeJson(const std::string& path, const std::vector<double>& values, size_t perLine) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp);
        out << "[\n";
        char buf[64];
        for (size_t i = 0; i < values.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%.6f", values[i]);
            out << buf;
            if (i + 1 < values.size()) out << ((i + 1) % perLine == 0 ? ",\n" : ", ");
        }
        out << "\n]\n";
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

double cost(const Tables& t, const Frame& f) {
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < kComponents; ++k) {
        double s = t.weights[k];
        for (int d = 0; d < kDim; ++d) {
            const double dev = f[d] - t.gaussians[64 * k + 2 * d];
            s += t.gaussians[64 * k + 2 * d + 1] * dev * dev;
        }
        best = std::min(best, s);
    }
    return best;
}

// The few components of one model that can win for a frame: their quadratic costs (without the
// weight), best first by weight plus cost.
constexpr int kCandidates = 12;
struct Candidates {
    std::array<std::uint8_t, kCandidates> component{};
    std::array<double, kCandidates> quadratic{};
};

void candidatesOf(const Tables& t, const std::vector<Frame>& frames, size_t from, size_t to,
                  std::vector<Candidates>& out) {
    std::vector<std::pair<double, int>> all(kComponents);
    for (size_t i = from; i < to; ++i) {
        for (int k = 0; k < kComponents; ++k) {
            double q = 0;
            for (int d = 0; d < kDim; ++d) {
                const double dev = frames[i][d] - t.gaussians[64 * k + 2 * d];
                q += t.gaussians[64 * k + 2 * d + 1] * dev * dev;
            }
            all[k] = {t.weights[k] + q, k};
        }
        std::partial_sort(all.begin(), all.begin() + kCandidates, all.end());
        for (int c = 0; c < kCandidates; ++c) {
            const int k = all[c].second;
            out[i].component[c] = static_cast<std::uint8_t>(k);
            out[i].quadratic[c] = all[c].first - t.weights[k];
        }
    }
}

std::vector<Candidates> candidates(const Tables& t, const std::vector<Frame>& frames) {
    std::vector<Candidates> out(frames.size());
    std::vector<std::thread> workers;
    const size_t n = frames.size();
    for (size_t w = 0; w < kThreads; ++w)
        workers.emplace_back(candidatesOf, std::cref(t), std::cref(frames), n * w / kThreads, n * (w + 1) / kThreads,
                             std::ref(out));
    for (auto& w : workers) w.join();
    return out;
}

std::pair<double, int> best(const Candidates& c, const std::vector<double>& weights) {
    std::pair<double, int> b{std::numeric_limits<double>::infinity(), 0};
    for (int i = 0; i < kCandidates; ++i) {
        const double v = weights[c.component[i]] + c.quadratic[i];
        if (v < b.first) b = {v, c.component[i]};
    }
    return b;
}

// Moves the component weights (the only free term of a frame's cost once the Gaussians are set)
// to reduce a logistic loss on the frame margins silence cost - speech cost, signed by the truth.
// Silence and speech weigh the same in the loss. Resilient steps per weight, a fixed number of
// rounds, sums in frame order: deterministic.
void tuneWeights(Tables& ts, Tables& tp, const std::vector<Frame>& speech, const std::vector<double>& speechWeight,
                 const std::vector<Frame>& silence) {
    double speechTotal = 0;
    for (double w : speechWeight) speechTotal += w;
    struct Item {
        Candidates sil, sp;
        double sign, weight;
    };
    constexpr double kTemperature = 2.0;
    constexpr double kMaxShift = 4.0;  // nats either way from the generative weights
    const std::vector<double> originS = ts.weights, originP = tp.weights;
    std::vector<double> stepS(kComponents, 0.1), stepP(kComponents, 0.1);
    std::vector<double> lastS(kComponents, 0.0), lastP(kComponents, 0.0);
    for (int pass = 0; pass < 4; ++pass) {
        // The candidates are found again with the weights as they stand.
        std::vector<Item> items;
        {
            const auto a = candidates(ts, speech), b = candidates(tp, speech);
            for (size_t i = 0; i < speech.size(); ++i)
                items.push_back({a[i], b[i], 1.0, speechWeight[i] / speechTotal});
        }
        {
            const auto a = candidates(ts, silence), b = candidates(tp, silence);
            for (size_t i = 0; i < silence.size(); ++i)
                items.push_back({a[i], b[i], -1.0, 1.0 / static_cast<double>(silence.size())});
        }
        for (int round = 0; round < 20; ++round) {
            std::vector<double> gS(kComponents, 0.0), gP(kComponents, 0.0);
            double loss = 0, errors = 0;
            for (const Item& it : items) {
                const auto s = best(it.sil, ts.weights), p = best(it.sp, tp.weights);
                const double margin = it.sign * (s.first - p.first) / kTemperature;
                // A smoothed count of errors, 1 / (1 + exp(margin)): only frames near the boundary pull.
                const double e = 1.0 / (1.0 + std::exp(std::min(margin, 50.0)));
                const double g = -e * (1.0 - e);
                loss += it.weight * e;
                errors += it.weight * (margin <= 0);
                gS[s.second] += it.weight * g * it.sign;
                gP[p.second] -= it.weight * g * it.sign;
            }
            if (round == 0 || round == 19)
                std::cerr << "weight pass " << pass << " round " << round << " loss " << loss / 2 << " frame error "
                          << errors / 2 << "\n";
            auto update = [](std::vector<double>& w, const std::vector<double>& origin, std::vector<double>& g,
                             std::vector<double>& step, std::vector<double>& last) {
                for (int k = 0; k < kComponents; ++k) {
                    if (g[k] == 0) continue;
                    if (g[k] * last[k] > 0) step[k] = std::min(step[k] * 1.2, 0.5);
                    else if (g[k] * last[k] < 0) step[k] = std::max(step[k] * 0.5, 1e-3);
                    const double moved = w[k] - (g[k] > 0 ? step[k] : -step[k]);
                    w[k] = sixDecimals(std::clamp(moved, origin[k] - kMaxShift, origin[k] + kMaxShift));
                    last[k] = g[k];
                }
            };
            update(ts.weights, originS, gS, stepS, lastS);
            update(tp.weights, originP, gP, stepP, lastP);
        }
    }
}

int train(const std::string& speechList, const std::string& musicList, const std::string& out,
          const std::string& effectsList) {
    const std::vector<Clip> clips = readList(speechList);
    const std::vector<Clip> music = readList(musicList);
    // Recorded sound effects of desktop and game packages: the real tones, chimes and clicks.
    const std::vector<Clip> effects = effectsList.empty() ? std::vector<Clip>{} : readList(effectsList);
    if (clips.empty() || music.empty()) {
        std::cerr << "no speech or no music listed\n";
        return 1;
    }
    Rng rng(kSeed);
    Data data;
    const double noiseSnrs[] = {40, 30, 25, 20, 15, 10};
    const double soundSnrs[] = {30, 25, 20, 15, 10};
    for (const Clip& clip : clips) {
        // Four mixes under noise, one under a sound or music.
        for (int rep = 0; rep < 5; ++rep) {
            Background bg;
            double snr;
            if (rep < 4) {
                bg.noise = kNoiseKinds[rng.next() % 7];
                snr = noiseSnrs[rng.next() % 6];
            } else if (!effects.empty() && rng.uniform() < 0.4) {
                bg.type = Background::Type::Music;
                bg.music = &effects[rng.next() % effects.size()];
                snr = soundSnrs[rng.next() % 5];
            } else if (rng.uniform() < 0.6) {
                bg.type = Background::Type::Sound;
                bg.sound = kTrainSounds[rng.next() % 8];
                snr = soundSnrs[rng.next() % 5];
            } else {
                bg.type = Background::Type::Music;
                bg.music = &music[rng.next() % music.size()];
                snr = soundSnrs[rng.next() % 5];
            }
            const size_t lead = 4800 + static_cast<size_t>(rng.uniform() * 11200);
            const size_t trail = 4800 + static_cast<size_t>(rng.uniform() * 11200);
            addMix(mixSpeech(clip.samples, lead, trail, -1.0 - 29.0 * rng.uniform(), bg, snr, rng), data);
        }
    }
    // The silence class in four groups, each shuffled and cut to its share of the frames, so that
    // the many easy pauses do not crowd out the sounds and the music.
    std::vector<Frame> noiseFrames, soundFrames, musicFrames;
    const double noiseLevels[] = {-90, -75, -60, -50, -40, -35, -30, -25};
    for (NoiseKind kind : kNoiseKinds)
        for (double level : noiseLevels) {
            Background bg;
            bg.noise = kind;
            for (const Frame& f : features(nonSpeech(bg, level, 8 * 16000, rng, false))) noiseFrames.push_back(f);
            if (bg.stationaryFloor()) break;
        }
    const double soundLevels[] = {-3, -6, -12, -18, -24, -30, -36};
    for (SoundKind kind : kTrainSounds)
        for (double level : soundLevels) {
            Background bg;
            bg.type = Background::Type::Sound;
            bg.sound = kind;
            addLoudFrames(nonSpeech(bg, level, 24 * 16000, rng, true), soundFrames);
        }
    // Music in 4 s excerpts, each at its own peak level.
    for (const Clip& piece : music)
        for (size_t at = 0; at + 64000 <= piece.samples.size(); at += 64000) {
            std::vector<double> v(piece.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                  piece.samples.begin() + static_cast<std::ptrdiff_t>(at + 64000));
            scaleToPeak(v, -3.0 - 33.0 * rng.uniform());
            addLoudFrames(toPcm(v), musicFrames);
        }
    // Each recorded effect at several peak levels, over a faint room floor.
    std::vector<Frame> effectFrames;
    const double effectLevels[] = {-3, -9, -15, -21, -27, -33};
    for (const Clip& effect : effects)
        for (double level : effectLevels) {
            std::vector<double> v = effect.samples;
            scaleToPeak(v, level);
            std::vector<double> f = makeNoise(NoiseKind::Pink, v.size(), rng);
            scaleToDbfs(f, -70.0 + 15.0 * rng.uniform());
            for (size_t i = 0; i < v.size(); ++i) v[i] += f[i];
            addLoudFrames(toPcm(v), effectFrames);
        }
    std::cerr << "speech frames " << data.speech.size() << ", silence frames: pauses " << data.silence.size()
              << ", noise " << noiseFrames.size() << ", sounds " << soundFrames.size() << ", music "
              << musicFrames.size() << ", effects " << effectFrames.size() << "\n";
    auto shuffled = [&rng](std::vector<Frame>& v, size_t keep) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.next() % i]);
        if (v.size() > keep) v.resize(keep);
    };
    shuffled(noiseFrames, kMaxFrames * 8 / 100);
    shuffled(soundFrames, kMaxFrames * (effects.empty() ? 15 : 8) / 100);
    shuffled(musicFrames, kMaxFrames * (effects.empty() ? 15 : 12) / 100);
    shuffled(effectFrames, kMaxFrames * 20 / 100);
    shuffled(data.silence,
             kMaxFrames - noiseFrames.size() - soundFrames.size() - musicFrames.size() - effectFrames.size());
    for (auto* group : {&noiseFrames, &soundFrames, &musicFrames, &effectFrames})
        data.silence.insert(data.silence.end(), group->begin(), group->end());

    const Mixture silence = trainEm(data.silence, rng, "silence");
    const Mixture speech = trainEm(data.speech, rng, "speech");
    Tables ts = toTables(silence), tp = toTables(speech);
    tuneWeights(ts, tp, data.speech, data.speechWeight, data.silence);
    // A missed word costs the learner more than a stray sound costs the recognizer: speech gets
    // a head start of kSpeechBias per frame (five times that per block).
    for (double& w : tp.weights) w = sixDecimals(w - kSpeechBias);

    // Frame-level agreement on (a sample of) the training data, for the log.
    size_t right = 0, total = 0;
    for (size_t i = 0; i < data.speech.size(); i += 17, ++total) right += cost(tp, data.speech[i]) < cost(ts, data.speech[i]);
    for (size_t i = 0; i < data.silence.size(); i += 17, ++total) right += cost(ts, data.silence[i]) <= cost(tp, data.silence[i]);
    std::cerr << "training frame agreement " << static_cast<double>(right) / static_cast<double>(total) << "\n";

    const bool ok = writeJson(out + "/silence_weights.json", ts.weights, 8) &&
                    writeJson(out + "/silence_gaussians.json", ts.gaussians, 16) &&
                    writeJson(out + "/speech_weights.json", tp.weights, 8) &&
                    writeJson(out + "/speech_gaussians.json", tp.gaussians, 16);
    if (!ok) {
        std::cerr << "cannot write the tables to " << out << "\n";
        return 1;
    }
    return 0;
}

// ---- report ----

// Runs work(k) for k = 0 .. n - 1 on kReportThreads threads; each case has its own seed and its
// own slot for the result, so the figures do not depend on the threads.
template <typename Work> void forEachCase(size_t n, Work&& work) {
    std::vector<std::thread> workers;
    for (size_t t = 0; t < kReportThreads; ++t)
        workers.emplace_back([&, t] {
            for (size_t k = t; k < n; k += kReportThreads) work(k);
        });
    for (auto& w : workers) w.join();
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Utterance {
    std::int32_t startMs = -1, endMs = -1, state = -1;
    size_t bytes = 0;
};

class Listener : public lexoria::SegmenterListenerG4 {
public:
    void audioStarted(std::int32_t ms) override { utterances.push_back({ms, -1, -1, 0}); }
    void audioProvided(const std::uint8_t*, std::int32_t, std::int32_t count) override {
        if (!utterances.empty()) utterances.back().bytes += static_cast<size_t>(count);
    }
    void audioEnded(std::int32_t ms, std::int32_t state) override {
        if (!utterances.empty()) utterances.back().endMs = ms, utterances.back().state = state;
    }
    std::vector<Utterance> utterances;
};

// The segmenter as the recognition client runs it, over the whole signal and a second of silence.
// check: the onset check to run with (nullptr: the mixtures alone); segmenter: optional, the
// segmenter to use (a collecting check reads its counters).
std::vector<Utterance> segment(const lexoria::MixtureModel& model, std::vector<std::int16_t> pcm,
                               const lexoria::OnsetCheck* check, lexoria::SegmenterG4* segmenter = nullptr) {
    pcm.resize(pcm.size() + 16000, 0);
    std::vector<std::uint8_t> bytes(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const auto u = static_cast<std::uint16_t>(pcm[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(u >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(u & 0xff);
    }
    lexoria::SegmenterG4 own;
    lexoria::SegmenterG4& seg = segmenter ? *segmenter : own;
    Listener listener;
    seg.setScorer(&model);
    seg.setOnsetCheck(check);
    seg.postTime(800);
    seg.init();
    seg.setListener(&listener);
    seg.resume();
    std::uint32_t cursor = 0;
    while (cursor + 1600 <= bytes.size()) seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), 1600);
    seg.suspend();
    return listener.utterances;
}

struct SpeechFigures {
    size_t right = 0, frames = 0, clips = 0, single = 0, covered = 0;
    int startMin = 1 << 30, startMax = -(1 << 30), endMin = 1 << 30, endMax = -(1 << 30);
};

void reportSpeech(const lexoria::MixtureModel& model, const lexoria::OnsetCheck* check, const std::vector<Clip>& clips,
                  const std::vector<Clip>& music) {
    struct Condition {
        std::string name;
        Background bg;
        double snr;
    };
    std::vector<Condition> conditions;
    Background clean;
    clean.noise = NoiseKind::Dither;
    conditions.push_back({"clean", clean, 0});
    for (NoiseKind k : {NoiseKind::White, NoiseKind::Pink}) {
        Background b;
        b.noise = k;
        conditions.push_back({std::string(noiseName(k)) + " 20 dB", b, 20});
    }
    if (!music.empty()) {
        Background b;
        b.type = Background::Type::Music;
        b.music = &music.front();
        conditions.push_back({"music 15 dB", b, 15});
    }
    Background bell;
    bell.type = Background::Type::Sound;
    bell.sound = SoundKind::Bell;
    conditions.push_back({"bell 15 dB", bell, 15});

    std::map<std::string, std::map<std::string, SpeechFigures>> table;
    std::uint64_t seed = 0xc0ffee;
    for (const Clip& clip : clips)
        for (const Condition& c : conditions)
            for (double level : {-6.0, -26.0}) {
                Rng rng(seed++);
                const Mix m = mixSpeech(clip.samples, 12800, 24000, level, c.bg, c.snr, rng);
                SpeechFigures& f = table[clip.label][c.name];
                const std::vector<Truth> t = truth(m);
                const std::vector<Frame> fr = features(m.pcm);
                for (size_t k = 0; k < fr.size() && k < t.size(); ++k) {
                    if (t[k] == Truth::Neither) continue;
                    const bool saidSpeech = model.calculateModelScore(0, fr[k].data()) > model.calculateModelScore(1, fr[k].data());
                    f.right += saidSpeech == (t[k] == Truth::Speech);
                    ++f.frames;
                }
                // The spoken span: 10 ms steps of clean speech within 35 dB of the loudest and
                // above the background.
                double peak = 0;
                for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p) {
                    double s = 0;
                    for (size_t i = p * 160; i < p * 160 + 160; ++i) s += m.clean[i] * m.clean[i];
                    peak = std::max(peak, s / 160);
                }
                double backPower = 0;
                for (double b : m.backgroundPower) backPower += b / static_cast<double>(m.backgroundPower.size());
                int onset = -1, offset = -1;
                for (size_t p = 0; p * 160 + 160 <= m.clean.size(); ++p) {
                    double s = 0;
                    for (size_t i = p * 160; i < p * 160 + 160; ++i) s += m.clean[i] * m.clean[i];
                    if (s / 160 > std::max(peak * std::pow(10.0, -3.5), backPower)) {
                        if (onset < 0) onset = static_cast<int>(p) * 10;
                        offset = static_cast<int>(p + 1) * 10;
                    }
                }
                const auto u = segment(model, m.pcm, check);
                ++f.clips;
                if (u.size() == 1) {
                    ++f.single;
                    const int startErr = u[0].startMs + 300 - onset, endErr = u[0].endMs - offset - 300;
                    f.startMin = std::min(f.startMin, startErr), f.startMax = std::max(f.startMax, startErr);
                    f.endMin = std::min(f.endMin, endErr), f.endMax = std::max(f.endMax, endErr);
                    f.covered += u[0].startMs <= onset && u[0].endMs >= offset;
                }
            }
    // Over every held-out voice and condition: utterances found whole, and the worst errors.
    SpeechFigures all;
    for (const auto& [voice, byCondition] : table)
        for (const auto& [cond, f] : byCondition) {
            all.clips += f.clips, all.single += f.single, all.covered += f.covered;
            if (f.single) {
                all.startMin = std::min(all.startMin, f.startMin), all.startMax = std::max(all.startMax, f.startMax);
                all.endMin = std::min(all.endMin, f.endMin), all.endMax = std::max(all.endMax, f.endMax);
            }
        }
    std::printf("summary: speech found as one utterance %zu/%zu, start error %+d..%+d ms, end error %+d..%+d ms\n\n",
                all.single, all.clips, all.startMin, all.startMax, all.endMin, all.endMax);
    std::printf("held-out speech (levels -6 and -26 dBFS peak; start error from the first speech block,\n"
                "end error from the spoken end plus the 300 ms trail)\n");
    std::printf("%-22s %-12s %8s %9s %13s %13s %8s\n", "voice", "condition", "frames", "accuracy", "start ms", "end ms",
                "covered");
    for (const auto& [voice, byCondition] : table)
        for (const auto& [cond, f] : byCondition) {
            char single[32];
            std::snprintf(single, sizeof single, "%zu/%zu", f.single, f.clips);
            if (f.single)
                std::printf("%-22s %-12s %8zu %9.4f %+6d..%+5d %+6d..%+5d %4zu/%zu%s\n", voice.c_str(), cond.c_str(), f.frames,
                            static_cast<double>(f.right) / static_cast<double>(f.frames), f.startMin, f.startMax, f.endMin,
                            f.endMax, f.covered, f.clips, f.single == f.clips ? "" : " (split or missed)");
            else
                std::printf("%-22s %-12s %8zu %9.4f  no single utterance\n", voice.c_str(), cond.c_str(), f.frames,
                            static_cast<double>(f.right) / static_cast<double>(f.frames));
        }
}

void reportNonSpeech(const lexoria::MixtureModel& model, const lexoria::OnsetCheck* check, const std::vector<Clip>& music) {
    const double levels[] = {-6, -12, -18, -24, -30, -40, -50};
    std::printf("\nutterances per minute of non-speech by peak level (dBFS); speech-frame share in brackets\n%-12s",
                "kind");
    for (double l : levels) std::printf(" %12.0f", l);
    std::printf("\n");
    std::vector<Background> kinds;
    for (SoundKind k : kAllSounds) {
        Background b;
        b.type = Background::Type::Sound;
        b.sound = k;
        kinds.push_back(b);
    }
    for (NoiseKind k : {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum, NoiseKind::Clicks}) {
        Background b;
        b.noise = k;
        kinds.push_back(b);
    }
    for (const Clip& piece : music) {
        Background b;
        b.type = Background::Type::Music;
        b.music = &piece;
        kinds.push_back(b);
    }
    constexpr size_t L = std::size(levels);
    std::vector<std::string> cells(kinds.size() * L);
    forEachCase(cells.size(), [&](size_t k) {
        const Background& bg = kinds[k / L];
        Rng rng(0xbeef + k);
        std::vector<double> v;
        if (bg.type == Background::Type::Music) {
            v = bg.music->samples;  // the whole piece, at its own peak
        } else {
            v = bg.make(60 * 16000, rng);
        }
        scaleToPeak(v, levels[k % L]);
        const auto pcm = toPcm(v);
        size_t speechFrames = 0, frames = 0;
        for (const Frame& f : features(pcm)) {
            speechFrames += model.calculateModelScore(0, f.data()) > model.calculateModelScore(1, f.data());
            ++frames;
        }
        const auto u = segment(model, pcm, check);
        const double minutes = static_cast<double>(v.size()) / 16000.0 / 60.0;
        char cell[32];
        std::snprintf(cell, sizeof cell, "%.1f [%.2f]", static_cast<double>(u.size()) / minutes,
                      static_cast<double>(speechFrames) / static_cast<double>(std::max<size_t>(frames, 1)));
        cells[k] = cell;
    });
    for (size_t b = 0; b < kinds.size(); ++b) {
        std::printf("%-12s", kinds[b].name().c_str());
        for (size_t l = 0; l < L; ++l) std::printf(" %12s", cells[b * L + l].c_str());
        std::printf("\n");
    }
}

// Each held-out recorded effect alone, at several peak levels between a second of room floor
// before and after it: does the segmenter start an utterance?
void reportEffects(const lexoria::MixtureModel& model, const lexoria::OnsetCheck* check, const std::vector<Clip>& effects) {
    if (effects.empty()) return;
    const double levels[] = {-6, -12, -20, -30};
    std::printf("\nheld-out recorded sound effects: utterances started, by peak level (dBFS)\n%-40s", "effect");
    for (double l : levels) std::printf(" %5.0f", l);
    std::printf("\n");
    size_t triggered = 0, total = 0;
    std::map<std::string, std::pair<size_t, size_t>> byPackage;  // triggered, cases
    constexpr size_t L = std::size(levels);
    std::vector<size_t> found(effects.size() * L);
    forEachCase(found.size(), [&](size_t k) {
        Rng rng(0xfeed + k);
        std::vector<double> v(16000, 0.0);
        std::vector<double> e = effects[k / L].samples;
        scaleToPeak(e, levels[k % L]);
        v.insert(v.end(), e.begin(), e.end());
        v.resize(v.size() + 16000, 0.0);
        std::vector<double> f = makeNoise(NoiseKind::Pink, v.size(), rng);
        scaleToDbfs(f, -65.0);
        for (size_t i = 0; i < v.size(); ++i) v[i] += f[i];
        found[k] = segment(model, toPcm(v), check).size();
    });
    for (size_t e = 0; e < effects.size(); ++e) {
        const Clip& effect = effects[e];
        auto& [packageTriggered, packageCases] = byPackage[effect.label.substr(0, effect.label.find(':'))];
        std::printf("%-40s", (effect.label.empty() ? effect.path : effect.label).c_str());
        for (size_t l = 0; l < L; ++l) {
            const size_t n = found[e * L + l];
            triggered += n > 0;
            ++total;
            packageTriggered += n > 0;
            ++packageCases;
            std::printf(" %5zu", n);
        }
        std::printf("\n");
    }
    for (const auto& [package, counts] : byPackage)
        std::printf("%-40s triggers %zu/%zu\n", package.c_str(), counts.first, counts.second);
    std::printf("summary: non-speech triggers %zu/%zu (%.0f %%)\n", triggered, total,
                100.0 * static_cast<double>(triggered) / static_cast<double>(std::max<size_t>(total, 1)));
}

// Recorded human speakers, held out: each clip alone between room floor, clean, 30 dB lower and in
// 20 dB of white and pink noise. Found: an utterance overlaps the spoken span; the start error
// is from the first speech block (the reported start plus the 300 ms lead-in) to the spoken
// onset, the end error from the spoken end plus the 300 ms trail to the reported end.
struct RealFigures {
    size_t clips = 0, found = 0, startWithin = 0;
    int startMin = 1 << 30, startMax = -(1 << 30), endMin = 1 << 30, endMax = -(1 << 30);
    void add(const RealFigures& o) {
        clips += o.clips, found += o.found, startWithin += o.startWithin;
        startMin = std::min(startMin, o.startMin), startMax = std::max(startMax, o.startMax);
        endMin = std::min(endMin, o.endMin), endMax = std::max(endMax, o.endMax);
    }
};

void reportReal(const lexoria::MixtureModel& model, const lexoria::OnsetCheck* check, const std::vector<Clip>& clips) {
    if (clips.empty()) return;
    struct Condition {
        const char* name;
        NoiseKind noise;
        double level, snr;
    };
    const Condition conditions[] = {{"clean", NoiseKind::Dither, -6, 0},
                                    {"30 dB lower", NoiseKind::Dither, -36, 0},
                                    {"white 20 dB", NoiseKind::White, -6, 20},
                                    {"pink 20 dB", NoiseKind::Pink, -6, 20}};
    std::map<std::string, std::map<std::string, RealFigures>> table;
    std::map<std::string, RealFigures> total;
    // Every clip and condition has its own seed, so the cases run in parallel and add up in order.
    constexpr size_t C = std::size(conditions);
    std::vector<RealFigures> figures(clips.size() * C);
    forEachCase(figures.size(), [&](size_t k) {
        const Clip& clip = clips[k / C];
        const Condition& c = conditions[k % C];
        Rng rng(0x5ea1 + k);
        Background bg;
        bg.noise = c.noise;
        const Mix m = mixSpeech(clip.samples, 12800, 24000, c.level, bg, c.snr, rng);
        double peak = 0;
        for (double p : m.speechPower) peak = std::max(peak, p);
        int onset = -1, offset = -1;
        for (size_t i = 0; i < m.speechPower.size(); ++i)
            if (m.speechPower[i] > peak * std::pow(10.0, -3.5)) {
                if (onset < 0) onset = static_cast<int>(i) * 10;
                offset = static_cast<int>(i + 1) * 10;
            }
        RealFigures& f = figures[k];
        f.clips = 1;
        for (const Utterance& u : segment(model, m.pcm, check)) {
            if (u.endMs <= onset || u.startMs >= offset) continue;
            f.found = 1;
            const int startErr = u.startMs + 300 - onset, endErr = u.endMs - offset - 300;
            f.startMin = f.startMax = startErr, f.endMin = f.endMax = endErr;
            f.startWithin = std::abs(startErr) <= 100;
            break;
        }
    });
    for (size_t k = 0; k < figures.size(); ++k) {
        table[clips[k / C].label][conditions[k % C].name].add(figures[k]);
        total[conditions[k % C].name].add(figures[k]);
    }
    auto row = [](const std::string& who, const std::string& cond, const RealFigures& f) {
        std::printf("%-14s %-12s %5zu/%-5zu", who.c_str(), cond.c_str(), f.found, f.clips);
        if (f.found)
            std::printf(" %5zu/%-5zu %+6d..%+5d %+6d..%+5d\n", f.startWithin, f.found, f.startMin, f.startMax, f.endMin,
                        f.endMax);
        else
            std::printf("\n");
    };
    std::printf("\nheld-out recorded speakers (start: first speech block to spoken onset; end: reported end to\n"
                "spoken end + 300 ms)\n%-14s %-12s %11s %11s %13s %13s\n", "speaker", "condition", "found",
                "start<=100", "start ms", "end ms");
    for (const auto& [who, byCondition] : table)
        for (const auto& [cond, f] : byCondition) row(who, cond, f);
    for (const Condition& c : conditions) row("all", c.name, total[c.name]);
}

// ---- onset check ----

// Asked at every block the mixtures would start an utterance on, it records the window and the
// feature frame it ends at, and turns the start down, so a whole run is seen block by block.
class CollectingCheck : public lexoria::OnsetCheck {
public:
    CollectingCheck(std::string_view json, const lexoria::SegmenterG4& seg) : OnsetCheck(json), seg_(seg) {}
    bool confirms(const Features& f) const override {
        asked.push_back({f, seg_.currentFrameCounter()});
        return false;
    }
    struct Asked {
        Features features;
        std::int32_t frame;  // the feature frames received when asked
    };
    mutable std::vector<Asked> asked;

private:
    const lexoria::SegmenterG4& seg_;
};

constexpr std::int32_t kOnsetWindow = 20;
constexpr double kSpeechMissed = 0.005;

std::string onsetJson(const lexoria::OnsetCheck::Features& mean, const lexoria::OnsetCheck::Features& scale,
                      const std::vector<std::array<double, lexoria::OnsetCheck::kFeatureN + 1>>& hidden,
                      const std::vector<double>& weights, double bias) {
    auto list = [](const double* v, size_t n) {
        std::string out = "[";
        char buf[64];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%s%.6f", i ? ", " : "", v[i] == 0 ? 0.0 : v[i]);
            out += buf;
        }
        return out + "]";
    };
    std::string doc = "{\n  \"window\": " + std::to_string(kOnsetWindow) + ",\n  \"mean\": " + list(mean.data(), mean.size()) +
                      ",\n  \"scale\": " + list(scale.data(), scale.size());
    if (!hidden.empty()) {
        doc += ",\n  \"hidden\": [";
        for (size_t j = 0; j < hidden.size(); ++j)
            doc += std::string(j ? ",\n             " : "") + list(hidden[j].data(), hidden[j].size());
        doc += "]";
    }
    char b[64];
    std::snprintf(b, sizeof b, "%.6f", bias);
    return doc + ",\n  \"weights\": " + list(weights.data(), weights.size()) + ",\n  \"bias\": " + b + "\n}\n";
}

struct Sample {
    lexoria::OnsetCheck::Features f;
    bool speech;
    size_t group;  // the signal it came from
};

// Every window the segmenter would ask about in pcm; with a truth, speech when most of the last
// 100 ms are speech and non-speech when none of the window's frames is (the rest teach nothing),
// without one non-speech. The windows of one signal share its group.
void collect(const lexoria::MixtureModel& model, const std::string& placeholder, const std::vector<std::int16_t>& pcm,
             const std::vector<Truth>* t, std::vector<Sample>& out, size_t group) {
    lexoria::SegmenterG4 seg;
    CollectingCheck check(placeholder, seg);
    segment(model, pcm, &check, &seg);
    constexpr std::int32_t kRecent = 10;
    for (const auto& a : check.asked) {
        if (!t) {
            out.push_back({a.features, false, group});
            continue;
        }
        int speech = 0, known = 0, recentSpeech = 0, recentKnown = 0;
        for (std::int32_t k = a.frame - kOnsetWindow; k < a.frame; ++k) {
            if (k < 0 || static_cast<size_t>(k) >= t->size()) continue;
            const bool isSpeech = (*t)[static_cast<size_t>(k)] == Truth::Speech;
            ++known;
            speech += isSpeech;
            if (k >= a.frame - kRecent) ++recentKnown, recentSpeech += isSpeech;
        }
        if (known == 0) continue;
        if (recentKnown > 0 && 2 * recentSpeech >= recentKnown) out.push_back({a.features, true, group});
        else if (speech == 0) out.push_back({a.features, false, group});
    }
}

// The windows of the training material: each speech clip twice under a seeded background, the
// recorded effects at four levels, the synthetic sounds, music excerpts and noise on their own.
// Groups count up from `group`; `effects` may sit under the speech as its background.
void collectSpeech(const lexoria::MixtureModel& model, const std::string& placeholder, const std::vector<Clip>& clips,
                   const std::vector<Clip>& effects, const std::vector<Clip>& music, Rng& rng,
                   std::vector<Sample>& samples, size_t& group) {
    const double snrs[] = {30, 25, 20, 15, 10};
    for (const Clip& clip : clips) {
        for (int rep = 0; rep < 2; ++rep) {
            Background bg;
            double snr = 0;
            const double pick = rng.uniform();
            if (rep == 0 || pick < 0.3) {
                bg.noise = kNoiseKinds[rng.next() % 7];
                snr = snrs[rng.next() % 5] + 10;
            } else if (!effects.empty() && pick < 0.6) {
                bg.type = Background::Type::Music;  // a recorded effect under the voice
                bg.music = &effects[rng.next() % effects.size()];
                snr = snrs[rng.next() % 5];
            } else if (pick < 0.8) {
                bg.type = Background::Type::Sound;
                bg.sound = kTrainSounds[rng.next() % 8];
                snr = snrs[rng.next() % 5];
            } else {
                bg.type = Background::Type::Music;
                bg.music = &music[rng.next() % music.size()];
                snr = snrs[rng.next() % 5];
            }
            const size_t lead = 4800 + static_cast<size_t>(rng.uniform() * 11200);
            // Down to 40 dB under full scale: a quiet speaker far from the microphone.
            const Mix m = mixSpeech(clip.samples, lead, 8000, -1.0 - 39.0 * rng.uniform(), bg, snr, rng);
            const std::vector<Truth> t = truth(m);
            collect(model, placeholder, m.pcm, &t, samples, group++);
        }
    }
}

// Validation speech under the conditions the segmenter must find every word in: clean, 30 dB
// lower, and in 20 dB of white and of pink noise.
void collectGoalSpeech(const lexoria::MixtureModel& model, const std::string& placeholder, const std::vector<Clip>& clips,
                       Rng& rng, std::vector<Sample>& samples, size_t& group) {
    struct Condition {
        NoiseKind noise;
        double level, snr;
    };
    const Condition conditions[] = {{NoiseKind::Dither, -6, 0}, {NoiseKind::Dither, -36, 0},
                                    {NoiseKind::White, -6, 20}, {NoiseKind::Pink, -6, 20}};
    for (const Clip& clip : clips)
        for (const Condition& c : conditions) {
            Background bg;
            bg.noise = c.noise;
            const Mix m = mixSpeech(clip.samples, 12800, 24000, c.level, bg, c.snr, rng);
            const std::vector<Truth> t = truth(m);
            collect(model, placeholder, m.pcm, &t, samples, group++);
        }
}

void collectEffects(const lexoria::MixtureModel& model, const std::string& placeholder, const std::vector<Clip>& effects,
                    Rng& rng, std::vector<Sample>& samples, size_t& group) {
    for (const Clip& effect : effects)
        for (double level : {-6.0, -12.0, -20.0, -30.0}) {
            std::vector<double> v(8000, 0.0);
            std::vector<double> e = effect.samples;
            scaleToPeak(e, level);
            v.insert(v.end(), e.begin(), e.end());
            v.resize(v.size() + 8000, 0.0);
            std::vector<double> f = makeNoise(NoiseKind::Pink, v.size(), rng);
            scaleToDbfs(f, -70.0 + 15.0 * rng.uniform());
            for (size_t i = 0; i < v.size(); ++i) v[i] += f[i];
            collect(model, placeholder, toPcm(v), nullptr, samples, group++);
        }
}

// One hidden layer of tanh units over the standardised figures, a logistic output.
struct Network {
    std::vector<std::array<double, lexoria::OnsetCheck::kFeatureN + 1>> hidden;
    std::vector<double> out;
    double bias = 0;
    double logOdds(const lexoria::OnsetCheck::Features& z, double* h = nullptr) const {
        double a = bias;
        for (size_t j = 0; j < hidden.size(); ++j) {
            double s = hidden[j][lexoria::OnsetCheck::kFeatureN];
            for (int i = 0; i < lexoria::OnsetCheck::kFeatureN; ++i) s += hidden[j][static_cast<size_t>(i)] * z[static_cast<size_t>(i)];
            const double t = std::tanh(s);
            if (h) h[j] = t;
            a += out[j] * t;
        }
        return a;
    }
};

constexpr size_t kHidden = 12;
constexpr int kIterations = 2500;

// A weighted logistic loss over the windows: each signal weighs the same however many windows it
// gives (a short recorded word asks a few times, a synthesised sentence dozens, and the words are
// what the check used to lose), speech and non-speech half each, a speech signal's stray
// non-speech windows apart from its speech ones. (Scoring each signal by a soft maximum of its
// windows instead did worse on the validation split.) Full-batch Adam with a little weight decay;
// the sums run over the samples in a fixed split and order: deterministic.
Network fitNetwork(const std::vector<lexoria::OnsetCheck::Features>& z, const std::vector<Sample>& samples, Rng& rng) {
    constexpr int N = lexoria::OnsetCheck::kFeatureN;
    std::map<std::pair<size_t, bool>, size_t> windowsOf;
    std::map<bool, std::set<size_t>> groupsOf;
    for (const Sample& x : samples) ++windowsOf[{x.group, x.speech}], groupsOf[x.speech].insert(x.group);
    std::vector<double> weight(samples.size());
    for (size_t j = 0; j < samples.size(); ++j)
        weight[j] = 0.5 / static_cast<double>(groupsOf[samples[j].speech].size()) /
                    static_cast<double>(windowsOf[{samples[j].group, samples[j].speech}]);

    Network net;
    net.hidden.resize(kHidden);
    net.out.resize(kHidden);
    for (auto& row : net.hidden)
        for (double& v : row) v = 0.6 * (rng.uniform() - 0.5);
    for (double& v : net.out) v = 0.6 * (rng.uniform() - 0.5);
    const size_t P = kHidden * (N + 2) + 1;  // every parameter, flattened
    auto flatten = [&](const Network& n, std::vector<double>& p) {
        size_t k = 0;
        for (const auto& row : n.hidden)
            for (double v : row) p[k++] = v;
        for (double v : n.out) p[k++] = v;
        p[k] = n.bias;
    };
    auto unflatten = [&](const std::vector<double>& p, Network& n) {
        size_t k = 0;
        for (auto& row : n.hidden)
            for (double& v : row) v = p[k++];
        for (double& v : n.out) v = p[k++];
        n.bias = p[k];
    };
    auto parallel = [&](auto&& work) {
        std::vector<std::thread> workers;
        for (size_t t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] { work(t, samples.size() * t / kThreads, samples.size() * (t + 1) / kThreads); });
        for (auto& w : workers) w.join();
    };
    std::vector<double> p(P), m(P, 0.0), v(P, 0.0);
    flatten(net, p);
    for (int iter = 0; iter < kIterations; ++iter) {
        std::vector<std::vector<double>> grads(kThreads, std::vector<double>(P, 0.0));
        std::vector<double> losses(kThreads, 0.0);
        parallel([&](size_t t, size_t from, size_t to) {
            std::vector<double>& g = grads[t];
            std::array<double, kHidden> h{};
            for (size_t j = from; j < to; ++j) {
                const double a = net.logOdds(z[j], h.data());
                const double y = samples[j].speech ? 1.0 : 0.0;
                const double pr = 1.0 / (1.0 + std::exp(-a));
                losses[t] -= weight[j] * (y ? std::log(std::max(pr, 1e-12)) : std::log(std::max(1 - pr, 1e-12)));
                const double d = weight[j] * (pr - y);
                for (size_t u = 0; u < kHidden; ++u) {
                    const double dh = d * net.out[u] * (1 - h[u] * h[u]);
                    double* row = g.data() + u * (N + 1);
                    for (int i = 0; i < N; ++i) row[i] += dh * z[j][static_cast<size_t>(i)];
                    row[N] += dh;
                    g[kHidden * (N + 1) + u] += d * h[u];
                }
                g[P - 1] += d;
            }
        });
        double loss = 0;
        for (double l : losses) loss += l;
        constexpr double lr = 0.01, b1 = 0.9, b2 = 0.999, decay = 1e-4;
        for (size_t k = 0; k < P; ++k) {
            double g = 0;
            for (size_t t = 0; t < kThreads; ++t) g += grads[t][k];
            if (k + 1 < P) g += decay * p[k];
            m[k] = b1 * m[k] + (1 - b1) * g;
            v[k] = b2 * v[k] + (1 - b2) * g * g;
            const double mh = m[k] / (1 - std::pow(b1, iter + 1)), vh = v[k] / (1 - std::pow(b2, iter + 1));
            p[k] -= lr * mh / (std::sqrt(vh) + 1e-8);
        }
        unflatten(p, net);
        if (iter % 250 == 0 || iter == kIterations - 1) std::cerr << "onset iteration " << iter << " loss " << loss << "\n";
    }
    return net;
}

// Per signal, the best log-odds of its windows: a speech signal is found, and a non-speech one
// starts an utterance, when that is above 0 (the segmenter asks at every block of a run).
struct Signals {
    std::vector<double> speech, other;
};
Signals bestPerSignal(const Network& net, const std::vector<lexoria::OnsetCheck::Features>& z,
                      const std::vector<Sample>& samples, const std::set<size_t>& speechGroups) {
    std::map<size_t, double> best;
    for (size_t j = 0; j < samples.size(); ++j) {
        const bool isSpeechGroup = speechGroups.count(samples[j].group) > 0;
        if (samples[j].speech != isSpeechGroup) continue;  // a speech signal's non-speech windows
        const double a = net.logOdds(z[j]);
        auto [it, added] = best.emplace(samples[j].group, a);
        if (!added) it->second = std::max(it->second, a);
    }
    Signals s;
    for (const auto& [g, a] : best) (speechGroups.count(g) ? s.speech : s.other).push_back(a);
    return s;
}

size_t above(const std::vector<double>& v, double t) {
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [t](double a) { return a > t; }));
}

// The collected windows of the onset training, in a plain binary file (this machine's layout).
template <typename T> void put(std::ostream& out, const T& v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }
template <typename T> bool get(std::istream& in, T& v) { return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v)); }

void saveWindows(const std::string& path, const std::vector<Sample>& samples, const std::set<size_t>& speechGroups) {
    std::ofstream out(path + ".tmp", std::ios::binary);
    put(out, samples.size());
    for (const Sample& x : samples) put(out, x.f), put(out, x.speech), put(out, x.group);
    put(out, speechGroups.size());
    for (size_t v : speechGroups) put(out, v);
    out.close();
    if (out) std::rename((path + ".tmp").c_str(), path.c_str());
}

bool loadWindows(const std::string& path, std::vector<Sample>& samples, std::set<size_t>& speechGroups) {
    std::ifstream in(path, std::ios::binary);
    size_t n = 0, v = 0;
    if (!in || !get(in, n)) return false;
    samples.resize(n);
    for (Sample& x : samples)
        if (!get(in, x.f) || !get(in, x.speech) || !get(in, x.group)) return false;
    if (!get(in, n)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!get(in, v)) return false;
        speechGroups.insert(v);
    }
    return true;
}

// Fits the onset check: the windows the mixtures would start on, a small network over
// standardised figures fitted on the training sources, its output bias then set on a validation
// split (recorded speakers and effect packages of their own, every fifth synthesised clip; the
// speech in the conditions the segmenter must find it in) so that all but kSpeechMissed of its
// speech signals are found. The held-out material plays no part.
int trainOnset(const std::string& speechList, const std::string& musicList, const std::string& effectsList,
               const std::string& tablesDir, const std::string& recordedList, const std::string& validEffectsList,
               const std::string& validRecordedList) {
    const lexoria::MixtureModel model(readText(tablesDir + "/silence_weights.json"),
                                      readText(tablesDir + "/silence_gaussians.json"),
                                      readText(tablesDir + "/speech_weights.json"),
                                      readText(tablesDir + "/speech_gaussians.json"));
    auto listed = [](const std::string& path) { return path.empty() ? std::vector<Clip>{} : readList(path); };
    const std::vector<Clip> synthesised = readList(speechList);
    const std::vector<Clip> recorded = listed(recordedList), validRecorded = listed(validRecordedList);
    const std::vector<Clip> music = readList(musicList);
    const std::vector<Clip> effects = listed(effectsList), validEffects = listed(validEffectsList);
    if (synthesised.empty() || music.empty()) {
        std::cerr << "no speech or no music listed\n";
        return 1;
    }
    // Every fifth synthesised clip validates.
    std::vector<Clip> fitSpeech, validSpeech;
    for (size_t i = 0; i < synthesised.size(); ++i) (i % 5 == 4 ? validSpeech : fitSpeech).push_back(synthesised[i]);
    // Recorded human speakers teach what synthesised voices lack: breath, room, soft onsets.
    fitSpeech.insert(fitSpeech.end(), recorded.begin(), recorded.end());

    std::vector<Sample> fit, valid;
    std::set<size_t> speechGroups, realGroups;
    lexoria::OnsetCheck::Features zero{}, one{};
    one.fill(1.0);
    const std::string placeholder = onsetJson(zero, one, {}, std::vector<double>(lexoria::OnsetCheck::kFeatureN, 0.0), 0);
    // Group numbers: the fit's from 0, the validation's from kValidGroups on.
    constexpr size_t kValidGroups = size_t{1} << 40;
    size_t group = 0;
    auto speechFrom = [&](size_t first) {
        for (size_t g = first; g < group; ++g) speechGroups.insert(g);
    };
    // The fit's windows take minutes to collect; VADMODEL_ONSET_CACHE names a file that keeps
    // them between runs on the same training sources (what follows is the same either way).
    const char* cachePath = std::getenv("VADMODEL_ONSET_CACHE");
    if (!(cachePath && loadWindows(cachePath, fit, speechGroups))) {
        Rng rng(kSeed + 1);
        collectSpeech(model, placeholder, fitSpeech, effects, music, rng, fit, group);
        speechFrom(0);
        collectEffects(model, placeholder, effects, rng, fit, group);
        for (SoundKind kind : kTrainSounds)
            for (double level : {-6.0, -12.0, -20.0, -30.0}) {
                Background bg;
                bg.type = Background::Type::Sound;
                bg.sound = kind;
                collect(model, placeholder, nonSpeech(bg, level, 12 * 16000, rng, true), nullptr, fit, group++);
            }
        for (const Clip& piece : music)
            for (size_t at = 0; at + 64000 <= piece.samples.size(); at += 64000 * 3) {
                std::vector<double> v(piece.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                      piece.samples.begin() + static_cast<std::ptrdiff_t>(at + 64000));
                scaleToPeak(v, -3.0 - 27.0 * rng.uniform());
                collect(model, placeholder, toPcm(v), nullptr, fit, group++);
            }
        for (NoiseKind kind : {NoiseKind::White, NoiseKind::Pink, NoiseKind::Brown, NoiseKind::Hum, NoiseKind::Clicks})
            for (double level : {-30.0, -45.0}) {
                Background bg;
                bg.noise = kind;
                collect(model, placeholder, nonSpeech(bg, level, 8 * 16000, rng, false), nullptr, fit, group++);
            }
        if (cachePath) saveWindows(cachePath, fit, speechGroups);
    }
    Rng validRng(kSeed + 3);
    group = kValidGroups;
    collectGoalSpeech(model, placeholder, validSpeech, validRng, valid, group);
    speechFrom(kValidGroups);
    size_t first = group;
    collectGoalSpeech(model, placeholder, validRecorded, validRng, valid, group);
    speechFrom(first);
    for (size_t g = first; g < group; ++g) realGroups.insert(g);
    const size_t firstValidEffect = group;
    collectEffects(model, placeholder, validEffects, validRng, valid, group);
    const size_t endValidEffects = group;
    // The fit's own seeded draws start from the same state with or without the cache.
    Rng fitRng(kSeed + 2);

    constexpr int N = lexoria::OnsetCheck::kFeatureN;
    size_t positives = 0;
    lexoria::OnsetCheck::Features mean{}, scale{};
    for (const Sample& x : fit) {
        positives += x.speech;
        for (int i = 0; i < N; ++i) mean[i] += x.f[i] / static_cast<double>(fit.size());
    }
    std::cerr << "onset windows: fit speech " << positives << ", non-speech " << fit.size() - positives
              << "; validation " << valid.size() << "\n";
    if (positives == 0 || positives == fit.size() || valid.empty()) return 1;
    for (const Sample& x : fit)
        for (int i = 0; i < N; ++i) scale[i] += (x.f[i] - mean[i]) * (x.f[i] - mean[i]) / static_cast<double>(fit.size());
    for (auto& v : scale) v = sixDecimals(std::max(std::sqrt(v), 1e-6));
    for (auto& v : mean) v = sixDecimals(v);
    auto standardise = [&](const std::vector<Sample>& s) {
        std::vector<lexoria::OnsetCheck::Features> z(s.size());
        for (size_t j = 0; j < s.size(); ++j)
            for (int i = 0; i < N; ++i) z[j][i] = (s[j].f[i] - mean[i]) / scale[i];
        return z;
    };
    const auto zFit = standardise(fit), zValid = standardise(valid);
    Network net = fitNetwork(zFit, fit, fitRng);
    for (auto& row : net.hidden)
        for (double& v : row) v = sixDecimals(v);
    for (double& v : net.out) v = sixDecimals(v);

    // A missed utterance costs the learner far more than a stray sound costs the recognizer: the
    // bias moves until all but kSpeechMissed of the validation speech signals, and of the recorded
    // speakers among them, have a window that passes.
    net.bias = sixDecimals(net.bias);
    const Signals fitSignals = bestPerSignal(net, zFit, fit, speechGroups);
    const Signals validSignals = bestPerSignal(net, zValid, valid, speechGroups);
    const std::vector<double> realBest = bestPerSignal(net, zValid, valid, realGroups).speech;
    // The validation effects alone, apart from the synthetic sounds.
    std::vector<double> effectBest;
    {
        std::map<size_t, double> best;
        for (size_t j = 0; j < valid.size(); ++j) {
            const size_t g = valid[j].group;
            if (g < firstValidEffect || g >= endValidEffects) continue;
            const double a = net.logOdds(zValid[j]);
            auto [it, added] = best.emplace(g, a);
            if (!added) it->second = std::max(it->second, a);
        }
        for (const auto& [g, a] : best) effectBest.push_back(a);
    }
    const size_t effectCases = endValidEffects - firstValidEffect;
    std::vector<double> sortedReal = realBest;
    std::sort(sortedReal.begin(), sortedReal.end());
    // What each further recorded word given up would buy, for choosing kSpeechMissed.
    for (size_t missed = 0; missed <= sortedReal.size() / 20 && missed < sortedReal.size(); ++missed) {
        const double t = sortedReal[missed] - 1e-3;
        std::cerr << "validation: recorded speakers missed " << missed << "/" << sortedReal.size() << ", speech found "
                  << above(validSignals.speech, t) << "/" << validSignals.speech.size() << ", recorded effects triggering "
                  << above(effectBest, t) << "/" << effectCases << "\n";
    }
    auto floorOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(kSpeechMissed * static_cast<double>(v.size()))];
    };
    const double floorOdds = std::min(floorOf(validSignals.speech), realBest.empty() ? 1e9 : floorOf(realBest));
    net.bias = sixDecimals(net.bias - floorOdds + 1e-3);
    const double t = floorOdds - 1e-3;  // the new zero on the old log-odds
    std::cerr << "onset check, fit: speech signals found " << above(fitSignals.speech, t) << "/" << fitSignals.speech.size()
              << ", non-speech triggering " << above(fitSignals.other, t) << "/" << fitSignals.other.size() << "\n"
              << "onset check, validation: speech signals found " << above(validSignals.speech, t) << "/"
              << validSignals.speech.size() << " (recorded speakers " << above(realBest, t) << "/" << realBest.size()
              << "), non-speech triggering " << above(validSignals.other, t) << "/" << validSignals.other.size()
              << " (recorded effects " << above(effectBest, t) << "/" << effectCases << ")\n";
    const std::string json = onsetJson(mean, scale, net.hidden, net.out, net.bias);
    const std::string path = tablesDir + "/onset_check.json", tmp = path + ".tmp";
    {
        std::ofstream out(tmp);
        out << json;
        if (!out) return 1;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0 ? 0 : 1;
}

int report(const std::string& tablesDir, const std::string& speechList, const std::string& musicList,
           const std::string& effectsList, const std::string& realList) {
    const lexoria::MixtureModel model(readText(tablesDir + "/silence_weights.json"),
                                      readText(tablesDir + "/silence_gaussians.json"),
                                      readText(tablesDir + "/speech_weights.json"),
                                      readText(tablesDir + "/speech_gaussians.json"));
    const std::string checkText = readText(tablesDir + "/onset_check.json");
    const std::unique_ptr<lexoria::OnsetCheck> check =
        checkText.empty() ? nullptr : std::make_unique<lexoria::OnsetCheck>(checkText);
    const std::vector<Clip> clips = readList(speechList);
    const std::vector<Clip> music = readList(musicList);
    const std::vector<Clip> effects = effectsList.empty() ? std::vector<Clip>{} : readList(effectsList);
    const std::vector<Clip> real = realList.empty() ? std::vector<Clip>{} : readList(realList);
    // The mixtures alone first (the segmenter before the onset check), then with the check.
    const std::array<const lexoria::OnsetCheck*, 2> runs{nullptr, check.get()};
    for (const lexoria::OnsetCheck* c : runs) {
        // VADMODEL_REPORT_CHECKED=1 leaves out the figures of the mixtures alone.
        if (c == nullptr && check && std::getenv("VADMODEL_REPORT_CHECKED")) continue;
        if (c == nullptr && check) std::printf("==== the mixtures alone ====\n");
        else if (c) std::printf("\n==== with the onset check ====\n");
        reportSpeech(model, c, clips, music);
        reportReal(model, c, real);
        reportNonSpeech(model, c, music);
        reportEffects(model, c, effects);
        if (!check) break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    auto arg = [&](int i) { return argc > i ? std::string(argv[i]) : std::string(); };
    if ((argc == 5 || argc == 6) && mode == "train") return train(argv[2], argv[3], argv[4], arg(5));
    if (argc >= 5 && argc <= 7 && mode == "report") return report(argv[2], argv[3], argv[4], arg(5), arg(6));
    if (argc >= 6 && argc <= 9 && mode == "onset")
        return trainOnset(argv[2], argv[3], argv[4], argv[5], arg(6), arg(7), arg(8));
    std::cerr << "usage: vadmodel train <speech list> <music list> <output folder> [<effects list>]\n"
                 "       vadmodel report <tables folder> <held-out speech list> <held-out music list> [<effects list>\n"
                 "                       [<held-out recorded speech list>]]\n"
                 "       vadmodel onset <speech list> <music list> <effects list> <tables folder>\n"
                 "                      [<recorded speech list> [<validation effects list>\n"
                 "                      [<validation recorded speech list>]]]\n";
    return 2;
}
