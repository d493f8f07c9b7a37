// Trains the silence and speech mixtures of the voice-activity segmenter from synthetic speech
// (clean 16 kHz clips, made by generate.sh) and seeded noise, using the segmenter's own front end,
// and writes the four JSON tables.
//
// usage: vadmodel <clip list> <output folder>
//   clip list: one path per line to a headerless 16 kHz mono 16-bit little-endian clip.

#include "Noise.h"
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace vadmodel;

namespace {

constexpr int kDim = 32;
constexpr int kComponents = 128;
constexpr std::uint64_t kSeed = 0x5eed0001;

using Frame = std::array<double, kDim>;

std::vector<double> readClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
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

double windowPower(const std::vector<double>& clean, size_t k) {
    double s = 0;
    for (size_t i = 160 * k; i < 160 * k + 320 && i < clean.size(); ++i) s += clean[i] * clean[i];
    return s / 320.0;
}

struct Data {
    std::vector<Frame> speech;
    std::vector<Frame> silence;
};

void addMixture(const std::vector<double>& speechIn, NoiseKind kind, double levelDb, double snrDb, Rng& rng,
                Data& data) {
    // Pad with silence on both sides so every clip has lead-in and trail.
    const size_t lead = 4800 + static_cast<size_t>(rng.uniform() * 11200);
    const size_t trail = 4800 + static_cast<size_t>(rng.uniform() * 11200);
    std::vector<double> clean(lead + speechIn.size() + trail, 0.0);
    double peak = 0;
    for (double v : speechIn) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? 32767.0 * std::pow(10.0, levelDb / 20.0) / peak : 0;
    for (size_t i = 0; i < speechIn.size(); ++i) clean[lead + i] = speechIn[i] * gain;

    const size_t frames = clean.size() / 160 >= 2 ? clean.size() / 160 - 1 : 0;
    std::vector<double> power(frames);
    double peakPower = 0;
    for (size_t k = 0; k < frames; ++k) peakPower = std::max(peakPower, power[k] = windowPower(clean, k));
    double activeSum = 0;
    size_t active = 0;
    for (size_t k = 0; k < frames; ++k)
        if (power[k] > peakPower * 1e-3) activeSum += power[k], ++active;
    const double activeRms = std::sqrt(activeSum / std::max<size_t>(active, 1));

    std::vector<double> noise = makeNoise(kind, clean.size(), rng);
    if (kind != NoiseKind::Zero && kind != NoiseKind::Dither) {
        const double g = activeRms / std::pow(10.0, snrDb / 20.0);
        for (auto& v : noise) v *= g;
    }
    const double noisePower = [&] {
        double s = 0;
        for (double v : noise) s += v * v;
        return s / static_cast<double>(noise.size());
    }();
    std::vector<std::int16_t> pcm(clean.size());
    for (size_t i = 0; i < clean.size(); ++i) pcm[i] = toSample(clean[i] + noise[i]);

    const std::vector<Frame> f = features(pcm);
    for (size_t k = 0; k < f.size() && k < frames; ++k) {
        // Speech: within 30 dB of the clip's loudest window and above the noise. Silence: the
        // padding and faint tails more than 45 dB down or well under the noise, so that decaying
        // ends do not hold an utterance open. Frames in between train neither model.
        const double quiet = std::max(peakPower * std::pow(10.0, -4.5), noisePower * 0.1);
        const bool nearSpeech = (k >= 2 && power[k - 2] > quiet) || (k + 2 < frames && power[k + 2] > quiet);
        if (power[k] > peakPower * 1e-3 && power[k] > noisePower)
            data.speech.push_back(f[k]);
        else if (power[k] < quiet && !nearSpeech)
            data.silence.push_back(f[k]);
    }
}

void addNoise(NoiseKind kind, double levelDb, size_t seconds, Rng& rng, Data& data) {
    std::vector<double> noise = makeNoise(kind, seconds * 16000, rng);
    if (kind != NoiseKind::Zero && kind != NoiseKind::Dither) scaleToDbfs(noise, levelDb);
    std::vector<std::int16_t> pcm(noise.size());
    for (size_t i = 0; i < noise.size(); ++i) pcm[i] = toSample(noise[i]);
    for (const Frame& f : features(pcm)) data.silence.push_back(f);
}

struct Mixture {
    std::vector<double> weight;  // mixing proportions
    std::vector<Frame> mean;
    std::vector<Frame> var;
};

Mixture trainEm(std::vector<Frame> frames, Rng& rng, const char* name) {
    // Shuffle and cap, so both models see a comparable amount of data.
    for (size_t i = frames.size(); i > 1; --i) std::swap(frames[i - 1], frames[rng.next() % i]);
    if (frames.size() > 240000) frames.resize(240000);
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

    std::vector<double> logp(kComponents);
    for (int iter = 0; iter < 40; ++iter) {
        std::vector<double> acc0(kComponents, 0.0);
        std::vector<Frame> acc1(kComponents, Frame{}), acc2(kComponents, Frame{});
        std::vector<double> logNorm(kComponents);
        for (int k = 0; k < kComponents; ++k) {
            double s = std::log(m.weight[k]);
            for (int d = 0; d < kDim; ++d) s -= 0.5 * std::log(2.0 * std::numbers::pi * m.var[k][d]);
            logNorm[k] = s;
        }
        double total = 0;
        for (const Frame& f : frames) {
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
            total += best + std::log(z);
            for (int k = 0; k < kComponents; ++k) {
                const double r = std::exp(logp[k] - best) / z;
                if (r < 1e-8) continue;
                acc0[k] += r;
                for (int d = 0; d < kDim; ++d) {
                    acc1[k][d] += r * f[d];
                    acc2[k][d] += r * f[d] * f[d];
                }
            }
        }
        for (int k = 0; k < kComponents; ++k) {
            if (acc0[k] < 2.0) {
                // A starved component restarts on a random frame.
                m.mean[k] = frames[rng.next() % n];
                m.var[k] = gvar;
                m.weight[k] = 1.0 / static_cast<double>(n);
                continue;
            }
            m.weight[k] = acc0[k] / static_cast<double>(n);
            for (int d = 0; d < kDim; ++d) {
                const double mu = acc1[k][d] / acc0[k];
                m.mean[k][d] = mu;
                m.var[k][d] = std::max(acc2[k][d] / acc0[k] - mu * mu, floor[d]);
            }
        }
        double wsum = 0;
        for (double w : m.weight) wsum += w;
        for (double& w : m.weight) w /= wsum;
        std::cerr << name << " iteration " << iter << " mean log-likelihood " << total / static_cast<double>(n) << "\n";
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vadmodel <clip list> <output folder>\n";
        return 2;
    }
    std::vector<std::string> clips;
    {
        std::ifstream list(argv[1]);
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) clips.push_back(line);
    }
    if (clips.empty()) {
        std::cerr << "no clips listed\n";
        return 1;
    }
    Rng rng(kSeed);
    Data data;
    const NoiseKind kinds[] = {NoiseKind::Zero, NoiseKind::Dither, NoiseKind::White, NoiseKind::Pink,
                               NoiseKind::Brown, NoiseKind::Hum, NoiseKind::Clicks};
    const double snrs[] = {40, 30, 25, 20, 15, 10};
    for (const std::string& path : clips) {
        const std::vector<double> speech = readClip(path);
        for (int rep = 0; rep < 5; ++rep) {
            const NoiseKind kind = kinds[rng.next() % 7];
            const double level = -1.0 - 25.0 * rng.uniform();
            const double snr = snrs[rng.next() % 6];
            addMixture(speech, kind, level, snr, rng, data);
        }
    }
    const double levels[] = {-90, -75, -60, -50, -40, -35, -30, -25};
    for (NoiseKind kind : kinds)
        for (double level : levels) {
            addNoise(kind, level, 4, rng, data);
            if (kind == NoiseKind::Zero || kind == NoiseKind::Dither) break;
        }
    std::cerr << "speech frames " << data.speech.size() << ", silence frames " << data.silence.size() << "\n";

    const Mixture silence = trainEm(data.silence, rng, "silence");
    const Mixture speech = trainEm(data.speech, rng, "speech");
    const Tables ts = toTables(silence), tp = toTables(speech);

    // Frame-level agreement on (a sample of) the training data, for the log.
    size_t right = 0, total = 0;
    for (size_t i = 0; i < data.speech.size(); i += 17, ++total) right += cost(tp, data.speech[i]) < cost(ts, data.speech[i]);
    for (size_t i = 0; i < data.silence.size(); i += 17, ++total) right += cost(ts, data.silence[i]) <= cost(tp, data.silence[i]);
    std::cerr << "training frame agreement " << static_cast<double>(right) / static_cast<double>(total) << "\n";

    const std::string out = argv[2];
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
