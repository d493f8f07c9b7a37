/*
 * Decides from a short run of 10 ms steps whether a sound is speech. frameStats() reduces a step
 * to a few figures, calling voicing() when samples are given; windowFeatures() condenses a run of
 * them into 14 numbers; logOdds() standardises these and feeds them to a linear model or to a
 * network with one hidden layer. The order of the 14 numbers is a contract with the model
 * document, whose mean, scale and weights are matched to them by position alone. The static
 * functions keep no state between calls.
 */
#include "speech/sonarik/vad/OnsetCheck.h"

#include "speech/sonarik/vad/FeatureFrameProducerG4.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>

namespace lexoria {

namespace {

struct Model {
    std::int32_t window;
    OnsetCheck::Features mean, scale;
    std::vector<std::array<double, OnsetCheck::kFeatureN + 1>> hidden;
    std::vector<double> weights;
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
    auto numbers = [&](const nlohmann::json& a, double* out, size_t n) {
        if (!a.is_array() || a.size() != n) fail("bad vector");
        for (size_t i = 0; i < n; ++i) {
            if (!a[i].is_number()) fail("not a number");
            out[i] = a[i].get<double>();
        }
    };
    numbers(doc["mean"], m.mean.data(), m.mean.size());
    numbers(doc["scale"], m.scale.data(), m.scale.size());
    // logOdds() divides by each scale, so zero must not get through.
    for (double s : m.scale)
        if (!(s > 0)) fail("scale not positive");
    if (doc.contains("hidden")) {
        const auto& h = doc["hidden"];
        if (!h.is_array() || h.empty() || h.size() > static_cast<size_t>(OnsetCheck::kMaxHidden)) fail("bad hidden layer");
        m.hidden.resize(h.size());
        // A row holds 14 input weights and then its bias, 15 numbers.
        for (size_t j = 0; j < h.size(); ++j) numbers(h[j], m.hidden[j].data(), m.hidden[j].size());
    }
    // The output weights apply to the hidden units when there are any, otherwise straight to the
    // 14 figures, so the length demanded changes with the layer.
    m.weights.resize(m.hidden.empty() ? static_cast<size_t>(OnsetCheck::kFeatureN) : m.hidden.size());
    numbers(doc["weights"], m.weights.data(), m.weights.size());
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
    window_ = m.window, mean_ = m.mean, scale_ = m.scale, hidden_ = m.hidden, weights_ = m.weights, bias_ = m.bias;
}

OnsetCheck::OnsetCheck(std::string_view json) {
    Model m = parseModel(json);
    window_ = m.window, mean_ = m.mean, scale_ = m.scale, bias_ = m.bias;
    hidden_ = std::move(m.hidden), weights_ = std::move(m.weights);
}

double OnsetCheck::logOdds(const Features& f) const {
    Features z;
    for (size_t i = 0; i < f.size(); ++i) z[i] = (f[i] - mean_[i]) / scale_[i];
    double out = bias_;
    if (hidden_.empty()) {
        for (size_t i = 0; i < z.size(); ++i) out += weights_[i] * z[i];
        return out;
    }
    for (size_t j = 0; j < hidden_.size(); ++j) {
        double a = hidden_[j][kFeatureN];
        for (size_t i = 0; i < z.size(); ++i) a += hidden_[j][i] * z[i];
        out += weights_[j] * std::tanh(a);
    }
    return out;
}

std::pair<double, double> OnsetCheck::voicing(const std::int32_t* samples) {
    // Pairs summed to 8 kHz (a coarse low-pass, enough for a pitch up to 400 Hz), the mean taken
    // out; the newest 140 samples correlated with those 20 to 100 samples before them.
    constexpr int kHalf = kVoicingSamples / 2, kLength = 140, kMinLag = 20, kMaxLag = 100;
    static_assert(kLength + kMaxLag == kHalf);
    std::array<double, kHalf> y;
    double mean = 0;
    // The 480 samples become 240 values: 100 of history for the longest lag and 140 to compare.
    for (int i = 0; i < kHalf; ++i) mean += y[static_cast<size_t>(i)] = samples[2 * i] + samples[2 * i + 1];
    mean /= kHalf;
    for (double& v : y) v -= mean;
    const double* recent = y.data() + kMaxLag;
    double e0 = 0;
    for (int n = 0; n < kLength; ++n) e0 += recent[n] * recent[n];
    // Below about -80 dBFS there is nothing to judge.
    if (e0 < kLength * 4.0 * 10.0) return {0.0, 0.0};
    // Energy of the lagged stretch y[kMaxLag - lag .. + kLength), kept as the lag grows.
    double e = 0;
    // The first lag is 20, so this covers y[80] to y[219].
    for (int n = 0; n < kLength; ++n) e += y[static_cast<size_t>(kMaxLag - kMinLag + n)] * y[static_cast<size_t>(kMaxLag - kMinLag + n)];
    double best = 0, bestLag = 0;
    for (int lag = kMinLag; lag <= kMaxLag; ++lag) {
        const double* past = recent - lag;
        double r = 0;
        for (int n = 0; n < kLength; ++n) r += recent[n] * past[n];
        // Only positive correlation counts, and a lagged stretch without energy must not divide by
        // zero. Since a later lag has to be strictly better, the shorter of two equally good lags
        // is kept.
        if (e > 0 && r > 0) {
            const double v = r / std::sqrt(e0 * e);
            if (v > best) best = v, bestLag = lag;
        }
        // At lag 100 past already points at y[0], so there is no older sample to take in. Going
        // from lag 20 to 21 adds y[79] and drops y[219].
        if (lag < kMaxLag) {
            // Slide one sample further back: add the older sample, drop the newest.
            const double add = past[-1], drop = past[kLength - 1];
            e = std::max(0.0, e + add * add - drop * drop);
        }
    }
    return {std::min(best, 1.0), bestLag};
}

OnsetCheck::FrameStats OnsetCheck::frameStats(const double* frame, const std::int64_t* power, double silenceCost,
                                              double speechCost, const std::int32_t* samples) {
    FrameStats s;
    if (samples) std::tie(s.voicing, s.period) = voicing(samples);
    const auto& orders = FeatureFrameProducerG4::deltaOrders();
    const auto& dims = FeatureFrameProducerG4::deltaDimensions();
    double flux = 0;
    // The producer's tables say which order and dimension sits at each place; entries of orders
    // other than 0 and 1 are passed over.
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
        // A flat top counts once, at its last bin: of the powers 5, 9, 9, 3 only the second 9
        // qualifies.
        if (p > 0 && p >= static_cast<double>(power[k - 1]) && p > static_cast<double>(power[k + 1])) {
            const double around = static_cast<double>(power[k - 1]) + p + static_cast<double>(power[k + 1]);
            for (size_t i = 0; i < top.size(); ++i) {
                if (p > topPeak[i]) {
                    // Makes room by moving weaker peaks down: with 50, 30 and 10 held, a 40 leaves
                    // 50, 40 and 30.
                    for (size_t j = top.size() - 1; j > i; --j)
                        top[j] = top[j - 1], topPeak[j] = topPeak[j - 1], topBin[j] = topBin[j - 1];
                    top[i] = around, topPeak[i] = p, topBin[i] = k;
                    break;
                }
            }
        }
    }
    // Two peaks two bins apart share a neighbour, and the neighbour bins 3 and 241 are outside
    // total, so the sum can exceed it; hence the cap.
    s.tonality = total > 0 ? std::min(1.0, (top[0] + top[1] + top[2]) / total) : 0;
    // The limits keep one extreme frame from ruling the window's mean.
    s.margin = std::clamp(silenceCost - speechCost, -50.0, 50.0);
    s.peakBin = topBin[0];
    return s;
}

OnsetCheck::Features OnsetCheck::windowFeatures(const FrameStats* const* steps, std::int32_t count) {
    Features f{};
    // An empty run gives all zeros, and steps[0] is not read.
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
    // Root of the mean square less the squared mean: the values 1 and 3 have sums 4 and 10, which
    // gives sqrt(5 - 4) = 1. Rounding may make the difference negative, hence the floor at zero.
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
    // Twenty steps give 15 pairs; with five or fewer there are none and the share is 0. A shift of
    // one bin still counts as held.
    for (std::int32_t i = kLag; i < count; ++i, ++pairs) held += std::abs(steps[i]->peakBin - steps[i - kLag]->peakBin) <= 1;
    f[8] = pairs > 0 ? static_cast<double>(held) / pairs : 0;

    // Voicing: its mean, the shares of voiced and of exactly periodic steps, the spread of the
    // voiced steps' pitch and how far it moves from one voiced step to the next.
    double voicingSum = 0, voiced = 0, exact = 0, logSum = 0, logSum2 = 0, glide = 0;
    std::int32_t glides = 0;
    double previous = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const FrameStats& s = *steps[i];
        voicingSum += s.voicing;
        exact += s.voicing >= 0.95;
        // An unvoiced step breaks the chain, so the glide is measured only between neighbouring
        // voiced steps. Zero can mark the break because voicing() finds lags from 20 up, whose
        // logarithm is about 3 or more.
        if (s.voicing < 0.6 || s.period <= 0) {
            previous = 0;
            continue;
        }
        // Logarithms compare pitch as ratios: 50 to 55 samples moves as far as 100 to 110.
        const double l = std::log(s.period);
        voiced += 1, logSum += l, logSum2 += l * l;
        if (previous != 0) glide += std::abs(l - previous), ++glides;
        previous = l;
    }
    f[9] = voicingSum / n;
    f[10] = voiced / n;
    f[11] = exact / n;
    f[12] = voiced > 1 ? std::sqrt(std::max(0.0, logSum2 / voiced - (logSum / voiced) * (logSum / voiced))) : 0;
    f[13] = glides > 0 ? glide / glides : 0;
    return f;
}

} // namespace lexoria
