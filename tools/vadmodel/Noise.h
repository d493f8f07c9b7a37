#pragma once
// Seeded noise sources for training and for the held-out checks; deterministic for a seed.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace vadmodel {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    double gaussian() {
        if (hasSpare_) { hasSpare_ = false; return spare_; }
        double u1 = uniform(), u2 = uniform();
        if (u1 < 1e-300) u1 = 1e-300;
        const double r = std::sqrt(-2.0 * std::log(u1));
        spare_ = r * std::sin(2.0 * std::numbers::pi * u2);
        hasSpare_ = true;
        return r * std::cos(2.0 * std::numbers::pi * u2);
    }
    std::uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
    bool hasSpare_ = false;
    double spare_ = 0;
};

enum class NoiseKind { Zero, Dither, White, Pink, Brown, Hum, Clicks };

inline const char* noiseName(NoiseKind k) {
    switch (k) {
    case NoiseKind::Zero: return "zero";
    case NoiseKind::Dither: return "dither";
    case NoiseKind::White: return "white";
    case NoiseKind::Pink: return "pink";
    case NoiseKind::Brown: return "brown";
    case NoiseKind::Hum: return "hum";
    case NoiseKind::Clicks: return "clicks";
    }
    return "?";
}

// Unit-RMS noise of the given kind (dither and zero are returned in sample steps, unscaled).
inline std::vector<double> makeNoise(NoiseKind kind, size_t n, Rng& rng) {
    std::vector<double> out(n, 0.0);
    switch (kind) {
    case NoiseKind::Zero: return out;
    case NoiseKind::Dither:
        for (auto& v : out) v = rng.uniform() - rng.uniform();  // triangular, +-1 step
        return out;
    case NoiseKind::White:
        for (auto& v : out) v = rng.gaussian();
        break;
    case NoiseKind::Pink: {
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        for (auto& v : out) {
            const double w = rng.gaussian();
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
        }
        break;
    }
    case NoiseKind::Brown: {
        double x = 0;
        for (auto& v : out) {
            x = 0.995 * x + rng.gaussian();
            v = x;
        }
        break;
    }
    case NoiseKind::Hum: {
        const double f = rng.uniform() < 0.5 ? 50.0 : 60.0;
        const double phase = rng.uniform() * 2.0 * std::numbers::pi;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / 16000.0;
            double v = 0;
            for (int h = 1; h <= 5; ++h) v += std::sin(2.0 * std::numbers::pi * f * h * t + phase * h) / h;
            out[i] = v + 0.02 * rng.gaussian();
        }
        break;
    }
    case NoiseKind::Clicks: {
        for (auto& v : out) v = 0.05 * rng.gaussian();
        size_t i = static_cast<size_t>(rng.uniform() * 3000);
        while (i < n) {
            const double amp = (rng.uniform() < 0.5 ? -1 : 1) * (5.0 + 20.0 * rng.uniform());
            for (size_t j = 0; j < 80 && i + j < n; ++j) out[i + j] += amp * std::exp(-static_cast<double>(j) / 8.0);
            i += 1600 + static_cast<size_t>(rng.uniform() * 8000);
        }
        break;
    }
    }
    double sum = 0;
    for (double v : out) sum += v * v;
    const double rms = std::sqrt(sum / static_cast<double>(n ? n : 1));
    if (rms > 0)
        for (auto& v : out) v /= rms;
    return out;
}

// Scales unit-RMS noise to an RMS level in dB relative to full scale (32768).
inline void scaleToDbfs(std::vector<double>& v, double dbfs) {
    const double g = 32768.0 * std::pow(10.0, dbfs / 20.0);
    for (auto& x : v) x *= g;
}

inline std::int16_t toSample(double v) {
    const double r = std::round(v);
    return static_cast<std::int16_t>(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
}

} // namespace vadmodel
