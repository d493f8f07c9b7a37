/*
 * Checks the two-model mixture scorer against an independent reference. A score is the lowest cost
 * over a model's components, where a cost is the component's weight plus precision times squared
 * deviation, summed over 32 dimensions. Real clip frames and synthetic frames go through both the
 * scorer and the exhaustive reference, which must agree exactly. Small hand-made tables, passed to
 * the constructor as JSON text, then show where the scorer stops early and which tables it
 * rejects.
 */
#include "VadTestSupport.h"
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>

using lexoria::MixtureModel;

namespace {

// Every component in full, chunks of four dimensions added in order, no early stop.
double bruteForce(const MixtureModel& m, int model, const double* x) {
    // Floating-point addition is not associative, so the grouping here is part of the expected
    // result: four terms form a chunk, and the chunk is then added to the running cost. Summing
    // all 32 terms directly could differ in the last bits and break the exact comparison.
    const auto& W = m.weights(model);
    const auto& G = m.gaussians(model);
    double best = std::numeric_limits<double>::infinity();
    const auto components = static_cast<std::size_t>(m.componentCount(model));
    for (std::size_t k = 0; k < components; ++k) {
        double s = W[k];
        for (std::size_t q = 0; q < 8; ++q) {
            double chunk = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::size_t d = 4 * q + i;
                // Each component takes 64 values, a mean and a precision per dimension. For
                // component 1, dimension 4, the mean is at 64 + 8 = 72 and the precision at 73.
                const double dev = x[d] - G[64 * k + 2 * d];
                const double t = (G[64 * k + 2 * d + 1] * dev) * dev;
                chunk = i == 0 ? t : chunk + t;
            }
            s = s + chunk;
        }
        if (s < best) best = s;
    }
    return best;
}

std::string jsonArray(const std::vector<double>& v) {
    std::ostringstream out;
    // Seventeen significant digits let any finite double survive the trip through text unchanged.
    out.precision(17);
    out << '[';
    for (size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    out << ']';
    return out.str();
}

// Features of a held-out clip: real speech and silence frames.
std::vector<std::vector<double>> clipFrames() {
    const auto pcm = vadtest::fromBigEndian(vadtest::readFile(std::string(LEXORIA_TEST_DATA) + "/heldout3.raw"));
    lexoria::FeatureFrameProducerG4 fe(160, 320, 512, 30, 8000, 125, 7500, 12, 32);
    std::vector<std::vector<double>> frames;
    std::vector<std::int32_t> step(160);
    // Only whole steps of 160 samples are fed; a shorter remainder at the end of the clip is
    // dropped.
    for (size_t i = 0; i + 160 <= pcm.size(); i += 160) {
        for (size_t j = 0; j < 160; ++j) step[j] = pcm[i + j];
        // A step for which the producer returns false adds no frame. The 32 values are copied out,
        // so later steps cannot alter frames already collected.
        if (fe.processFrame(step.data(), 0)) frames.emplace_back(fe.getProcessedFrame(), fe.getProcessedFrame() + 32);
    }
    return frames;
}

} // namespace

TEST(MixtureModel, BuiltInTablesHaveTheirShape) {
    const MixtureModel m;
    EXPECT_EQ(m.getSamplesPerSec(), 16000);
    EXPECT_EQ(m.getDimN(), 32);
    for (int model = 0; model < 2; ++model) {
        ASSERT_EQ(m.componentCount(model), 128);
        ASSERT_EQ(m.weights(model).size(), 128u);
        ASSERT_EQ(m.gaussians(model).size(), 128u * 64u);
        // Odd entries are the precisions. With all of them positive, a running cost can never
        // fall, which is what makes stopping early harmless.
        for (size_t i = 1; i < m.gaussians(model).size(); i += 2) ASSERT_GT(m.gaussians(model)[i], 0.0) << i;
    }
    // One parsed copy serves every instance.
    const MixtureModel other;
    EXPECT_EQ(&m.weights(1), &other.weights(1));
}

TEST(MixtureModel, ScoreEqualsBruteForceBitForBit) {
    const MixtureModel m;
    auto frames = clipFrames();
    // Keeps the comparison from passing on few or no real frames.
    ASSERT_GT(frames.size(), 100u);
    // Also frames far from everything, and each component's own means.
    frames.push_back(std::vector<double>(32, 1e4));
    frames.push_back(std::vector<double>(32, -3.0));
    for (int model = 0; model < 2; ++model)
        for (std::size_t k = 0; k < 128; k += 9) {
            std::vector<double> f(32);
            // Shifts the means by 0, 0.25 or 0.5 in turn, so the deviations are small but not all
            // zero.
            for (std::size_t d = 0; d < 32; ++d) f[d] = m.gaussians(model)[64 * k + 2 * d] + 0.25 * static_cast<double>(d % 3);
            frames.push_back(f);
        }
    for (const auto& f : frames)
        for (int model = 0; model < 2; ++model) {
            const double fast = m.calculateModelScore(model, f.data());
            const double slow = bruteForce(m, model, f.data());
            ASSERT_EQ(fast, slow) << "model " << model;  // exact, not near
        }
}

TEST(MixtureModel, AFrameAtAComponentsMeansScoresAtMostItsWeight) {
    const MixtureModel m;
    for (int model = 0; model < 2; ++model)
        for (std::size_t k = 0; k < 128; ++k) {
            std::vector<double> f(32);
            for (std::size_t d = 0; d < 32; ++d) f[d] = m.gaussians(model)[64 * k + 2 * d];
            // Every deviation from component k is zero, so its cost is exactly its weight. Another
            // component may still be cheaper, hence at most and not equal.
            EXPECT_LE(m.calculateModelScore(model, f.data()), m.weights(model)[k]) << model << " " << k;
        }
}

TEST(MixtureModel, EarlyStopSkipsComponentsThatCannotWin) {
    // Negative precisions never occur in real tables; here they reveal which terms were added.
    // Component 0 costs 10 at the zero frame.
    struct Case {
        const char* name;
        double weight1;
        double chunk0Term1;     // component 1's cost over dimension 0
        double expected;
    };
    // Were the second chunk added in the first two cases, the score would be 10 - 64 = -54 instead
    // of 10. In the third, 9.5 is still below 10 after the first chunk, so the sum goes on to
    // -54.5.
    const Case cases[] = {
        {"a weight not below the best adds no term", 10.0, 0.0, 10.0},
        {"a running cost that reaches the best stops", 9.0, 1.0, 10.0},
        {"a cheaper component wins", 9.0, 0.5, 9.5 - 64.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Weights of 1000 keep components 2 to 127 from beating component 0.
        std::vector<double> w(128, 1000.0), g(128 * 64, 0.0);
        for (size_t i = 1; i < g.size(); i += 2) g[i] = 1.0;
        w[0] = 10.0;
        w[1] = c.weight1;
        // Component 1: dimension 0 sits at distance 1 with the given cost; dimension 4 (the second
        // chunk) would subtract 64 if it were ever added.
        g[64 + 0] = 1.0;
        g[64 + 1] = c.chunk0Term1;
        g[64 + 2 * 4] = 8.0;
        g[64 + 2 * 4 + 1] = -1.0;
        const std::string weights = jsonArray(w), gaussians = jsonArray(g);
        const MixtureModel m(weights, gaussians, weights, gaussians);
        const std::vector<double> zero(32, 0.0);
        EXPECT_EQ(m.calculateModelScore(0, zero.data()), c.expected);
    }
}

TEST(MixtureModel, MalformedTablesAreRefused) {
    const std::string w = jsonArray(std::vector<double>(128, 1.0));
    const std::string g = jsonArray(std::vector<double>(128 * 64, 1.0));
    EXPECT_NO_THROW(MixtureModel(w, g, w, g));
    const std::string shortW = jsonArray(std::vector<double>(127, 1.0));
    // Replaces the first number with a string and keeps 128 entries, so as a weight table only the
    // element type is wrong.
    const std::string text = "[" + std::string("\"a\",") + w.substr(1 + 2);
    for (const std::string& bad : {shortW, std::string("{}"), std::string("[1, 2"), text}) {
        EXPECT_THROW(MixtureModel(bad, g, w, g), std::runtime_error) << bad.substr(0, 20);
        // In a gaussian slot, which needs 8192 values, the two well-formed arrays are also far too
        // short.
        EXPECT_THROW(MixtureModel(w, g, w, bad), std::runtime_error) << bad.substr(0, 20);
    }
}
