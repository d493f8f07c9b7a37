/*
 * Loads two sets of Gaussian components from JSON text and scores a frame against one set by its
 * cheapest component. Both constructors go through parseTables(), which checks the length of each
 * array, so calculateModelScore() can index the tables without testing them. The parsed vectors
 * are held through shared pointers to const, and default-constructed instances share one copy.
 */
#include "speech/sonarik/vad/MixtureModel.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>

namespace lexoria {

namespace {

MixtureModel::Table parseArray(std::string_view text, size_t expected, const char* what) {
    // With exceptions switched off, broken text comes back as a discarded value that is not an
    // array, so it ends in the same error as a wrong length.
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_array() || doc.size() != expected)
        throw std::runtime_error(std::string("MixtureModel: ") + what + ": expected an array of " +
                                 std::to_string(expected) + " numbers");
    auto values = std::make_shared<std::vector<double>>();
    values->reserve(expected);
    for (const auto& v : doc) {
        if (!v.is_number())
            throw std::runtime_error(std::string("MixtureModel: ") + what + ": not a number");
        values->push_back(v.get<double>());
    }
    return values;
}

struct Tables {
    std::array<MixtureModel::Table, 2> weights;
    std::array<MixtureModel::Table, 2> gaussians;
};

Tables parseTables(std::string_view silenceWeights, std::string_view silenceGaussians,
                   std::string_view speechWeights, std::string_view speechGaussians) {
    constexpr auto silenceN = static_cast<size_t>(MixtureModel::_16K_SILENCE_N);
    constexpr auto speechN = static_cast<size_t>(MixtureModel::_16K_SPEECH_N);
    Tables t;
    t.weights[0] = parseArray(silenceWeights, silenceN, "silence weights");
    // Each component takes 64 numbers, a mean and a factor for each of 32 dimensions, so 128
    // components need 8192.
    t.gaussians[0] = parseArray(silenceGaussians, silenceN * 64, "silence gaussians");
    t.weights[1] = parseArray(speechWeights, speechN, "speech weights");
    t.gaussians[1] = parseArray(speechGaussians, speechN * 64, "speech gaussians");
    return t;
}

const Tables& builtIn() {
    // The tables are never modified, so one parsed copy serves every instance.
    static const Tables tables =
        parseTables(MixtureModel::_16K_SILENCE_WEIGHTS_JSON, MixtureModel::_16K_SILENCE_GAUSSIANS_JSON,
                    MixtureModel::_16K_SPEECH_WEIGHTS_JSON, MixtureModel::_16K_SPEECH_GAUSSIANS_JSON);
    return tables;
}

} // namespace

MixtureModel::MixtureModel() : weights_(builtIn().weights), gaussians_(builtIn().gaussians) {}

MixtureModel::MixtureModel(std::string_view silenceWeightsJson, std::string_view silenceGaussiansJson,
                           std::string_view speechWeightsJson, std::string_view speechGaussiansJson) {
    Tables t = parseTables(silenceWeightsJson, silenceGaussiansJson, speechWeightsJson, speechGaussiansJson);
    weights_ = std::move(t.weights);
    gaussians_ = std::move(t.gaussians);
}

// The caller must pass 0 or 1 as modelIndex and 32 values in x.
double MixtureModel::calculateModelScore(std::int32_t modelIndex, const double* x) const {
    const auto m = static_cast<size_t>(modelIndex);
    const double* W = weights_[m]->data();
    const double* G = gaussians_[m]->data();
    const std::int32_t n = n_[m];

    // The additions run in a fixed order, four dimensions per chunk, so the result is
    // reproducible bit for bit.
    auto chunk = [x](const double* g, int q) {
        // Means and factors alternate in g: for q = 2 and k = 1 the dimension is 9, its mean g[18]
        // and its factor g[19].
        const int d = 4 * q;
        auto term = [&](int k) {
            const double dev = x[d + k] - g[2 * (d + k)];
            return (g[2 * (d + k) + 1] * dev) * dev;
        };
        return ((term(0) + term(1)) + term(2)) + term(3);
    };

    // Component 0 is summed in full to give the others a bound. If the bound is 40, a component
    // whose weight is already 42 is dropped before its first chunk.
    double s = W[0];
    for (int q = 0; q < 8; ++q) s = s + chunk(G, q);
    double best = s;
    for (std::int32_t k = 1; k < n; ++k) {
        const double* g = G + 64 * k;
        s = W[k];
        for (int q = 0; q < 8; ++q) {
            if (!(s < best)) break;  // every term is non-negative: this one can no longer win
            s = s + chunk(g, q);
        }
        if (s < best) best = s;
    }
    return best;
}

} // namespace lexoria
