// The onset check's model document and the window figures it reads.

#include "speech/sonarik/vad/OnsetCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using lexoria::OnsetCheck;

namespace {

std::string model(const std::string& window, const std::string& scale, const std::string& bias) {
    return R"({"window": )" + window + R"(, "mean": [0, 0, 0, 0, 0, 0, 0, 0, 0], "scale": )" + scale +
           R"(, "weights": [0, 0, 0, 0, 0, 0, 0, 1, 0], "bias": )" + bias + "}";
}

const std::string kOnes = "[1, 1, 1, 1, 1, 1, 1, 1, 1]";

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
        model("20", "[1, 1, 1, 1, 1, 1, 1, 0, 1]", "0"),        // a zero scale
        model("20", R"([1, 1, 1, 1, 1, 1, 1, "1", 1])", "0"),   // not a number
        model("20", kOnes, R"("high")"),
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
}
