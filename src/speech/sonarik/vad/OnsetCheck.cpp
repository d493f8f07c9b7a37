#include "speech/sonarik/vad/OnsetCheck.h"

#include "speech/sonarik/vad/FeatureFrameProducerG4.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace lexoria {

namespace {

struct Model {
    std::int32_t window;
    OnsetCheck::Features mean, scale, weights;
    double bias;
};

Model parseModel(std::string_view text) {
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    auto fail = [](const char* what) { throw std::runtime_error(std::string("OnsetCheck: ") + what); };
    if (!doc.is_object()) fail("not an object");
    Model m{};
    const auto& w = doc["window"];
    if (!w.is_number_integer() || w.get<int>() < 5 || w.get<int>() > OnsetCheck::kMaxWindowFrames) fail("bad window");
    m.window = w.get<std::int32_t>();
    auto vector = [&](const char* key, OnsetCheck::Features& out) {
        const auto& a = doc[key];
        if (!a.is_array() || a.size() != out.size()) fail("bad vector");
        for (size_t i = 0; i < out.size(); ++i) {
            if (!a[i].is_number()) fail("not a number");
            out[i] = a[i].get<double>();
        }
    };
    vector("mean", m.mean);
    vector("scale", m.scale);
    vector("weights", m.weights);
    for (double s : m.scale)
        if (!(s > 0)) fail("scale not positive");
    if (!doc["bias"].is_number()) fail("bad bias");
    m.bias = doc["bias"].get<double>();
    return m;
}

const Model& builtIn() {
    static const Model m = parseModel(OnsetCheck::BUILT_IN_JSON);
    return m;
}

} // namespace

OnsetCheck::OnsetCheck() {
    const Model& m = builtIn();
    window_ = m.window, mean_ = m.mean, scale_ = m.scale, weights_ = m.weights, bias_ = m.bias;
}

OnsetCheck::OnsetCheck(std::string_view json) {
    const Model m = parseModel(json);
    window_ = m.window, mean_ = m.mean, scale_ = m.scale, weights_ = m.weights, bias_ = m.bias;
}

double OnsetCheck::logOdds(const Features& f) const {
    double z = bias_;
    for (size_t i = 0; i < f.size(); ++i) z += weights_[i] * (f[i] - mean_[i]) / scale_[i];
    return z;
}

OnsetCheck::FrameStats OnsetCheck::frameStats(const double* frame, const std::int64_t* power, double silenceCost,
                                              double speechCost) {
    FrameStats s;
    const auto& orders = FeatureFrameProducerG4::deltaOrders();
    const auto& dims = FeatureFrameProducerG4::deltaDimensions();
    double flux = 0;
    for (size_t d = 0; d < orders.size(); ++d) {
        const double v = frame[d];
        if (orders[d] == 0) {
            if (dims[d] == 0) s.level = v;
            else if (dims[d] <= 4) s.shape[static_cast<size_t>(dims[d] - 1)] = v;
        } else if (orders[d] == 1) {
            if (dims[d] == 0) s.levelChange = std::abs(v);
            else flux += v * v;
        }
    }
    s.flux = std::sqrt(flux);

    // Bins 4 to 240: 125 Hz to 7.5 kHz at 31.25 Hz a bin.
    constexpr int kFirst = 4, kLast = 240;
    double total = 0;
    std::array<double, 3> top{};  // the strongest peaks with their neighbours, largest first
    std::array<double, 3> topPeak{};
    std::array<int, 3> topBin{};
    for (int k = kFirst; k <= kLast; ++k) {
        const auto p = static_cast<double>(power[k]);
        total += p;
        if (p > 0 && p >= static_cast<double>(power[k - 1]) && p > static_cast<double>(power[k + 1])) {
            const double around = static_cast<double>(power[k - 1]) + p + static_cast<double>(power[k + 1]);
            for (size_t i = 0; i < top.size(); ++i) {
                if (p > topPeak[i]) {
                    for (size_t j = top.size() - 1; j > i; --j)
                        top[j] = top[j - 1], topPeak[j] = topPeak[j - 1], topBin[j] = topBin[j - 1];
                    top[i] = around, topPeak[i] = p, topBin[i] = k;
                    break;
                }
            }
        }
    }
    s.tonality = total > 0 ? std::min(1.0, (top[0] + top[1] + top[2]) / total) : 0;
    s.margin = std::clamp(silenceCost - speechCost, -50.0, 50.0);
    s.peakBin = topBin[0];
    return s;
}

OnsetCheck::Features OnsetCheck::windowFeatures(const FrameStats* const* steps, std::int32_t count) {
    Features f{};
    if (count <= 0) return f;
    const double n = count;
    double flux = 0, change = 0, ton = 0, ton2 = 0, margin = 0, flux2 = 0;
    double lo = steps[0]->level, hi = steps[0]->level;
    std::array<double, 4> sum{}, sum2{};
    for (std::int32_t i = 0; i < count; ++i) {
        const FrameStats& s = *steps[i];
        flux += s.flux, flux2 += s.flux * s.flux;
        change += s.levelChange;
        ton += s.tonality, ton2 += s.tonality * s.tonality;
        margin += s.margin;
        lo = std::min(lo, s.level), hi = std::max(hi, s.level);
        for (size_t j = 0; j < 4; ++j) sum[j] += s.shape[j], sum2[j] += s.shape[j] * s.shape[j];
    }
    auto deviation = [n](double s, double s2) { return std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))); };
    double shapeSpread = 0;
    for (size_t j = 0; j < 4; ++j) shapeSpread += deviation(sum[j], sum2[j]);
    f[0] = flux / n;
    f[1] = deviation(flux, flux2);
    f[2] = change / n;
    f[3] = ton / n;
    f[4] = deviation(ton, ton2);
    f[5] = shapeSpread;
    f[6] = hi - lo;
    f[7] = margin / n;
    // The share of steps whose strongest bin is where it was 50 ms before.
    constexpr std::int32_t kLag = 5;
    std::int32_t held = 0, pairs = 0;
    for (std::int32_t i = kLag; i < count; ++i, ++pairs) held += std::abs(steps[i]->peakBin - steps[i - kLag]->peakBin) <= 1;
    f[8] = pairs > 0 ? static_cast<double>(held) / pairs : 0;
    return f;
}

} // namespace lexoria
