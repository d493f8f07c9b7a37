// The onset check's model document and the window figures it reads.

#include "speech/sonarik/vad/OnsetCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using lexoria::OnsetCheck;

namespace {

// A vector of the model's length: `fill` everywhere, `at` at index `index`.
std::string vec(const std::string& fill, int index = -1, const std::string& at = "") {
    std::string out = "[";
    for (int i = 0; i < OnsetCheck::kFeatureN; ++i) out += (i ? ", " : "") + (i == index ? at : fill);
    return out + "]";
}

// One weight on the mean cost margin (figure 7); `extra` adds members such as a hidden layer.
std::string model(const std::string& window, const std::string& scale, const std::string& bias,
                  const std::string& weights = vec("0", 7, "1"), const std::string& extra = "") {
    return R"({"window": )" + window + R"(, "mean": )" + vec("0") + R"(, "scale": )" + scale + extra +
           R"(, "weights": )" + weights + R"(, "bias": )" + bias + "}";
}

const std::string kOnes = vec("1");

} // namespace

TEST(OnsetCheck, BuiltInModelLoadsWithItsWindow) {
    const OnsetCheck check;
    EXPECT_EQ(check.windowFrames(), 20);
}

TEST(OnsetCheck, MalformedModelsAreRefused) {
    const std::string bad[] = {
        "",
        "[]",
        model("4", kOnes, "0"),                                 // window shorter than a block
        model("33", kOnes, "0"),                                // longer than the window ring
        model("20", "[1, 1, 1]", "0"),                          // a vector of the wrong length
        model("20", vec("1", 7, "0"), "0"),                     // a zero scale
        model("20", vec("1", 7, R"("1")"), "0"),                // not a number
        model("20", kOnes, R"("high")"),
        model("20", kOnes, "0", "[1, 2]", R"(, "hidden": [])"),  // an empty hidden layer
        // two hidden units but one output weight
        model("20", kOnes, "0", "[1]", R"(, "hidden": [)" + vec("0") + ", " + vec("0") + "]"),
    };
    for (const std::string& doc : bad) EXPECT_THROW(OnsetCheck{doc}, std::runtime_error) << doc;
    EXPECT_NO_THROW(OnsetCheck{model("20", kOnes, "0")});
}

TEST(OnsetCheck, ConfirmsWhenTheLogOddsArePositive) {
    // One weight on the mean cost margin: log-odds = margin - 2.
    const OnsetCheck check(model("20", kOnes, "-2"));
    OnsetCheck::Features f{};
    f[7] = 2.5;
    EXPECT_DOUBLE_EQ(check.logOdds(f), 0.5);
    EXPECT_TRUE(check.confirms(f));
    f[7] = 2.0;
    EXPECT_FALSE(check.confirms(f));

    // A hidden layer: bias + 2 tanh(margin / 2 - 1) over one unit; its row ends in the unit's bias.
    std::string row = "[";
    for (int i = 0; i <= OnsetCheck::kFeatureN; ++i) row += std::string(i ? ", " : "") + (i == 7 ? "0.5" : i == OnsetCheck::kFeatureN ? "-1" : "0");
    const OnsetCheck net(model("20", kOnes, "-0.5", "[2]", R"(, "hidden": [)" + row + "]]"));
    f[7] = 4.0;
    EXPECT_DOUBLE_EQ(net.logOdds(f), -0.5 + 2 * std::tanh(1.0));
    EXPECT_TRUE(net.confirms(f));
    f[7] = 2.0;
    EXPECT_FALSE(net.confirms(f));
}

TEST(OnsetCheck, VoicingFindsThePitchOfAPeriodicSoundAndNoneInNoise) {
    // A 200 Hz buzz (period 40 at 8 kHz), a 125 Hz one, white noise and near-silence.
    auto buzz = [](double hz) {
        std::array<std::int32_t, OnsetCheck::kVoicingSamples> s{};
        for (int i = 0; i < OnsetCheck::kVoicingSamples; ++i) {
            const double t = i / 16000.0;
            double v = 0;
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * 3.14159265358979 * hz * h * t) / h;
            s[static_cast<size_t>(i)] = static_cast<std::int32_t>(4000 * v);
        }
        return s;
    };
    const auto [v200, lag200] = OnsetCheck::voicing(buzz(200).data());
    EXPECT_GT(v200, 0.95);
    EXPECT_NEAR(lag200, 40, 1);
    const auto [v125, lag125] = OnsetCheck::voicing(buzz(125).data());
    EXPECT_GT(v125, 0.95);
    EXPECT_NEAR(lag125, 64, 1);

    std::array<std::int32_t, OnsetCheck::kVoicingSamples> noise{}, quiet{};
    std::uint32_t x = 12345;
    for (auto& v : noise) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<std::int32_t>(x >> 20) - 2048;
    }
    EXPECT_LT(OnsetCheck::voicing(noise.data()).first, 0.4);
    quiet[100] = 1;
    EXPECT_EQ(OnsetCheck::voicing(quiet.data()).first, 0.0);
}

TEST(OnsetCheck, FrameStatsOfASingleToneAreTonalAndAWindowOfThemIsSteady) {
    // A frame whose power sits in one bin, and a flat spectrum: tonality 1 and a small share.
    std::array<double, 32> frame{};
    std::array<std::int64_t, 257> tone{}, flat{};
    tone[64] = 1000000;
    flat.fill(1000);
    const OnsetCheck::FrameStats t = OnsetCheck::frameStats(frame.data(), tone.data(), 10, 4);
    const OnsetCheck::FrameStats n = OnsetCheck::frameStats(frame.data(), flat.data(), 60, 0);
    EXPECT_DOUBLE_EQ(t.tonality, 1.0);
    EXPECT_EQ(t.peakBin, 64);
    EXPECT_DOUBLE_EQ(t.margin, 6.0);
    EXPECT_LT(n.tonality, 0.05);
    EXPECT_DOUBLE_EQ(n.margin, 50.0);  // clamped

    std::vector<OnsetCheck::FrameStats> steps(20, t);
    std::vector<const OnsetCheck::FrameStats*> p;
    for (const auto& s : steps) p.push_back(&s);
    const OnsetCheck::Features f = OnsetCheck::windowFeatures(p.data(), 20);
    EXPECT_DOUBLE_EQ(f[3], 1.0);  // mean tonality
    EXPECT_DOUBLE_EQ(f[4], 0.0);  // its spread
    EXPECT_DOUBLE_EQ(f[6], 0.0);  // level range
    EXPECT_DOUBLE_EQ(f[7], 6.0);  // mean margin
    EXPECT_DOUBLE_EQ(f[8], 1.0);  // the strongest bin held throughout
    EXPECT_DOUBLE_EQ(f[9], 0.0);  // no samples given: no voicing
    EXPECT_DOUBLE_EQ(f[10], 0.0);

    // Voiced steps whose pitch glides by one lag step a frame, every third step unvoiced.
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].voicing = i % 3 == 2 ? 0.2 : 0.8;
        steps[i].period = 50 + static_cast<double>(i);
    }
    const OnsetCheck::Features g = OnsetCheck::windowFeatures(p.data(), 20);
    EXPECT_NEAR(g[9], (14 * 0.8 + 6 * 0.2) / 20, 1e-12);  // mean voicing
    EXPECT_DOUBLE_EQ(g[10], 14.0 / 20);                  // voiced share
    EXPECT_DOUBLE_EQ(g[11], 0.0);                        // nothing exactly periodic
    EXPECT_GT(g[12], 0.05);                              // the pitch spreads over the window
    // and glides by one lag in 50 to 68 from one voiced step to the next
    EXPECT_GT(g[13], std::log(69.0 / 68.0));
    EXPECT_LT(g[13], std::log(51.0 / 50.0));
}
