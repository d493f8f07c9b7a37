#include "speech/sonarik/vad/FeatureFrameProducerG4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using lexoria::FeatureFrameProducerG4;

namespace {

FeatureFrameProducerG4 makeFrontEnd() { return FeatureFrameProducerG4(160, 320, 512, 30, 8000, 125, 7500, 12, 32); }

// Runs the front end over the samples; returns every frame produced, in order.
std::vector<std::vector<double>> run(FeatureFrameProducerG4& fe, const std::vector<std::int32_t>& samples) {
    std::vector<std::vector<double>> frames;
    for (size_t i = 0; i + 160 <= samples.size(); i += 160)
        if (fe.processFrame(samples.data(), static_cast<std::int32_t>(i)))
            frames.emplace_back(fe.getProcessedFrame(), fe.getProcessedFrame() + 32);
    return frames;
}

std::vector<std::int32_t> tone(size_t n, double hz, double amplitude, double noise = 0, unsigned seed = 1) {
    std::vector<std::int32_t> v(n);
    unsigned x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        const double r = (static_cast<double>((x >> 8) & 0xffff) / 65536.0 - 0.5) * 2.0 * noise;
        v[i] = static_cast<std::int32_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 16000.0) + r));
    }
    return v;
}

// Frame entry of coefficient i of order o (0 value, 1 first difference, 2 second difference).
std::size_t entry(int order, int coefficient) {
    for (std::size_t d = 0; d < 32; ++d)
        if (FeatureFrameProducerG4::deltaOrders()[d] == order && FeatureFrameProducerG4::deltaDimensions()[d] == coefficient)
            return d;
    throw std::logic_error("no frame entry for order " + std::to_string(order) + ", coefficient " + std::to_string(coefficient));
}

} // namespace

TEST(FeatureFrameProducerG4, LogarithmExamplesAndAccuracy) {
    struct Case { std::int32_t v, expected; };
    for (const Case c : {Case{1, 0}, Case{257, 22712}, Case{1000, 28293}, Case{65536, 45426}})
        EXPECT_EQ(FeatureFrameProducerG4::logInt12(c.v), c.expected) << c.v;
    // An 8-bit mantissa: never above the true value, and less than ln(1 + 1/128) below it.
    for (std::int64_t v = 1; v < (std::int64_t{1} << 31); v = v * 3 + 1) {
        const double exact = 4096.0 * std::log(static_cast<double>(v));
        const double got = FeatureFrameProducerG4::logInt12(static_cast<std::int32_t>(v));
        EXPECT_LE(got, exact + 1.0) << v;
        EXPECT_GE(got, exact - 4096.0 * std::log(1.0 + 1.0 / 128.0) - 2.0) << v;
    }
}

TEST(FeatureFrameProducerG4, StaticTablesHaveTheirDefiningValues) {
    const auto& hamm = FeatureFrameProducerG4::hammTable();
    EXPECT_EQ(hamm[0], 2621);
    EXPECT_EQ(hamm[319], 2621);
    EXPECT_EQ(hamm[159], 32766);
    EXPECT_EQ(hamm[160], 32766);
    const auto& sine = FeatureFrameProducerG4::sinusTable();
    EXPECT_EQ(sine[0], 0);
    EXPECT_EQ(sine[128], 32767);
    EXPECT_EQ(sine[256], 0);
    EXPECT_EQ(sine[383], -32765);
    // Half added, then truncated toward zero: negative halves round toward zero.
    EXPECT_EQ(FeatureFrameProducerG4::cepTable()[2][8], -105);
    EXPECT_EQ(FeatureFrameProducerG4::cepTable()[0][0], 512);
    // Every bin from 4 to 240 belongs to a band; band weights sum to 27 .. 38.
    std::vector<int> covered(257, 0);
    for (int b = 0; b < 30; ++b) {
        int sum = 0;
        const auto& w = FeatureFrameProducerG4::melWeights(b);
        for (size_t j = 0; j < w.size(); ++j) {
            sum += w[j];
            ++covered[static_cast<size_t>(FeatureFrameProducerG4::melFirstBin(b)) + j];
        }
        EXPECT_GE(sum, 27) << b;
        EXPECT_LE(sum, 38) << b;
    }
    for (std::size_t k = 0; k < 257; ++k) EXPECT_EQ(covered[k] > 0, k >= 4 && k <= 240) << k;
}

TEST(FeatureFrameProducerG4, SilenceGivesTheKnownCepstrumAndConstantsMatchIt) {
    auto fe = makeFrontEnd();
    std::vector<std::int32_t> zeros(160 * 12, 0);
    // The first five steps only fill the history.
    for (int step = 0; step < 5; ++step) EXPECT_FALSE(fe.processFrame(zeros.data(), 0)) << step;
    ASSERT_TRUE(fe.processFrame(zeros.data(), 0));
    const double* f = fe.getProcessedFrame();
    EXPECT_EQ(fe.melOut()[0], 0);
    EXPECT_EQ(f[entry(0, 0)], 332.7099609375);
    EXPECT_EQ(f[entry(0, 2)], 0.3032512664794922);
    for (int n = 1; n < 12; n += 2) {
        EXPECT_EQ(f[entry(0, n)], 0.0) << n;
    }
    for (int n = 2; n < 12; n += 2) {
        EXPECT_NE(f[entry(0, n)], 0.0) << n;
    }
    for (std::size_t d = 0; d < 32; ++d) {
        if (FeatureFrameProducerG4::deltaOrders()[d] != 0) {
            EXPECT_EQ(f[d], 0.0) << d;
        }
    }

    const std::vector<double> silent(f, f + 32);
    for (std::int32_t level : {1, -7, 12345, -32768}) {
        auto other = makeFrontEnd();
        const auto frames = run(other, std::vector<std::int32_t>(160 * 8, level));
        ASSERT_EQ(frames.size(), 3u);
        for (const auto& frame : frames) EXPECT_EQ(frame, silent) << level;
    }
}

TEST(FeatureFrameProducerG4, TransformScalesTheBlockAndStaysInRange) {
    struct Case { std::int32_t peak; std::int32_t exponent; };
    // A peak of 16383 or more is left alone (8); smaller peaks are doubled up to 8 times.
    for (const Case c : {Case{0, 8}, Case{1, 0}, Case{64, 0}, Case{127, 0}, Case{128, 1}, Case{8191, 6},
                         Case{8192, 7}, Case{16382, 7}, Case{16383, 8}, Case{32767, 8}}) {
        std::vector<std::int32_t> x(512, 0);
        x[5] = c.peak;
        x[6] = -c.peak / 2;
        std::vector<std::int64_t> power(257, -1);
        EXPECT_EQ(FeatureFrameProducerG4::FIXP_FFT_NEW(x.data(), power.data(), 512), c.exponent) << c.peak;
        for (auto p : power) {
            EXPECT_GE(p, 0);
            EXPECT_LT(p, std::int64_t{1} << 31);
        }
    }
    // Full-scale alternating input: the worst case for the magnitudes.
    std::vector<std::int32_t> x(512, 0);
    for (std::size_t i = 0; i < 320; ++i) x[i] = (i % 2 ? -1 : 1) * FeatureFrameProducerG4::hammTable()[i];
    std::vector<std::int64_t> power(257);
    FeatureFrameProducerG4::FIXP_FFT_NEW(x.data(), power.data(), 512);
    for (auto p : power) EXPECT_LT(p, std::int64_t{1} << 31);
}

TEST(FeatureFrameProducerG4, TransformApproximatesTheScaledPowerSpectrum) {
    for (double hz : {440.0, 1000.0, 3125.0, 6000.0}) {
        std::vector<std::int32_t> x(512, 0);
        const auto t = tone(320, hz, 9000.0, 300.0);
        for (std::size_t i = 0; i < 320; ++i) x[i] = FeatureFrameProducerG4::hammTable()[i] * t[i] / 32768;
        std::vector<std::complex<double>> X(257);
        for (std::size_t k = 0; k <= 256; ++k)
            for (std::size_t n = 0; n < 320; ++n)
                X[k] += std::polar(static_cast<double>(x[n]), -2 * std::numbers::pi * static_cast<double>(k * n) / 512.0);
        std::vector<std::int64_t> power(257);
        const int e = FeatureFrameProducerG4::FIXP_FFT_NEW(x.data(), power.data(), 512);
        const double scale = std::ldexp(1.0, -2 * e);
        double peak = 0;
        for (std::size_t k = 0; k <= 256; ++k) peak = std::max(peak, std::norm(X[k]) * scale);
        for (std::size_t k = 0; k <= 256; ++k) {
            const double ref = std::norm(X[k]) * scale;
            // Within 5 % at the strong bins; within a small fraction of the peak elsewhere.
            EXPECT_NEAR(static_cast<double>(power[k]), ref, 0.05 * ref + 2e-4 * peak) << hz << " Hz, bin " << k;
        }
    }
}

TEST(FeatureFrameProducerG4, CepstraTrackAFloatingPointReferenceOnLoudSignals) {
    // Tolerance 1.5 on every coefficient, 0.05 per band logarithm: c0 sums 30 log energies (near
    // 600 here), each cut to a 1/4096 step after an 8-bit mantissa, weak bands lose to the
    // truncations of the transform, and the rounded cosine table leaks into the even coefficients.
    // Reference: exact mean removal, the same window and band weights in doubles, an exact DFT and
    // an exact cosine transform of the natural-log band energies.
    double worst[12] = {};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const double hz = 150.0 * seed + 37.0;
        auto samples = tone(160 * 8, hz, 4000.0 + 3000.0 * seed, 2000.0, seed);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += static_cast<std::int32_t>(
                3000.0 * std::sin(2 * std::numbers::pi * (hz * 3.1) * static_cast<double>(i) / 16000.0));
        auto fe = makeFrontEnd();
        const auto frames = run(fe, samples);
        ASSERT_FALSE(frames.empty());
        // Output k is centred on the window of samples 160k .. 160k + 319.
        for (size_t k = 0; k < frames.size(); ++k) {
            const auto first = samples.begin() + static_cast<std::ptrdiff_t>(160 * k);
            std::vector<double> s(first, first + 320);
            double mean = 0;
            for (double v : s) mean += v / 320.0;
            std::vector<std::complex<double>> X(257);
            for (std::size_t b = 0; b <= 256; ++b)
                for (std::size_t n = 0; n < 320; ++n)
                    X[b] += std::polar(
                        (s[n] - mean) * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / 319.0)),
                        -2 * std::numbers::pi * static_cast<double>(b * n) / 512.0);
            double logE[30];
            for (int b = 0; b < 30; ++b) {
                double e = 0;
                const auto& w = FeatureFrameProducerG4::melWeights(b);
                for (size_t j = 0; j < w.size(); ++j)
                    e += w[j] * std::norm(X[static_cast<size_t>(FeatureFrameProducerG4::melFirstBin(b)) + j]) / 32.0;
                logE[b] = std::log(e);
            }
            for (int n = 0; n < 12; ++n) {
                double c = 0;
                for (int b = 0; b < 30; ++b) c += std::cos(std::numbers::pi * n * (b + 0.5) / 30.0) * logE[b];
                const double got = frames[k][entry(0, n)];
                worst[n] = std::max(worst[n], std::abs(got - c));
                EXPECT_NEAR(got, c, 1.5) << "seed " << seed << " frame " << k << " c" << n;
            }
        }
    }
    for (int n = 0; n < 12; ++n) std::printf("c%d worst error %.3f\n", n, worst[n]);
}

TEST(FeatureFrameProducerG4, DifferencesUseTheCentreForMissingHistory) {
    auto fe = makeFrontEnd();
    // A rising level makes every cepstral vector different.
    std::vector<std::int32_t> samples(160 * 20);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int32_t>((200.0 + 40.0 * static_cast<double>(i) / 16.0) *
                                               std::sin(2 * std::numbers::pi * 700.0 * static_cast<double>(i) / 16000.0));
    const auto frames = run(fe, samples);
    ASSERT_EQ(frames.size(), 15u);
    auto c = [&](size_t k, int n) { return frames[k][entry(0, n)]; };
    for (int n = 0; n < 12; ++n) {
        EXPECT_NE(c(0, n), c(2, n));
        // Frame k's vector k needs k - 2 and k - 4; missing ones are replaced by the centre, then
        // by whatever replaced k - 2.
        struct Case { size_t k, older2, older4; };
        for (const Case cs : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 0, 0}, Case{3, 1, 1}, Case{4, 2, 0}, Case{7, 5, 3}}) {
            EXPECT_EQ(frames[cs.k][entry(1, n)], c(cs.older2, n) - c(cs.k + 2, n)) << cs.k << " c" << n;
            if (n < 8) {
                EXPECT_EQ(frames[cs.k][entry(2, n)], c(cs.older4, n) - 2.0 * c(cs.k, n) + c(cs.k + 4, n)) << cs.k << " c" << n;
            }
        }
    }
}

TEST(FeatureFrameProducerG4, ResetForgetsTheHistoryAndTheFrameStorageIsReused) {
    auto fe = makeFrontEnd();
    const auto samples = tone(160 * 12, 500.0, 8000.0, 100.0);
    const auto first = run(fe, samples);
    const double* storage = fe.getProcessedFrame();
    fe.reset();
    const auto again = run(fe, samples);
    EXPECT_EQ(first, again);
    EXPECT_EQ(fe.getProcessedFrame(), storage);
}
