#pragma once

#include "speech/sonarik/vad/ModelScorer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lexoria {

// The silence (model 0) and speech (model 1) mixtures of the voice-activity detection: 128
// diagonal Gaussian components over 32 dimensions each. A frame's cost under a model is the
// cost of its best-fitting component, weight plus precision-weighted squared deviations.
class MixtureModel : public ModelScorer {
public:
    static constexpr std::int32_t _16K_SILENCE_N = 128;
    static constexpr std::int32_t _16K_SPEECH_N = 128;

    // The built-in tables, one JSON array of numbers each.
    static const std::string_view _16K_SILENCE_WEIGHTS_JSON;
    static const std::string_view _16K_SILENCE_GAUSSIANS_JSON;
    static const std::string_view _16K_SPEECH_WEIGHTS_JSON;
    static const std::string_view _16K_SPEECH_GAUSSIANS_JSON;

    using Table = std::shared_ptr<const std::vector<double>>;

    // Uses the built-in tables, parsed once per process.
    MixtureModel();
    // Parses the four documents given; throws std::runtime_error on a malformed document or a
    // wrong count of numbers.
    MixtureModel(std::string_view silenceWeightsJson, std::string_view silenceGaussiansJson,
                 std::string_view speechWeightsJson, std::string_view speechGaussiansJson);

    double calculateModelScore(std::int32_t modelIndex, const double* frame) const override;

    std::int32_t getSamplesPerSec() const { return samplesPerSec_; }
    std::int32_t getDimN() const { return dimN_; }
    std::int32_t componentCount(std::int32_t modelIndex) const { return n_[static_cast<size_t>(modelIndex)]; }
    const std::vector<double>& weights(std::int32_t modelIndex) const { return *weights_[static_cast<size_t>(modelIndex)]; }
    const std::vector<double>& gaussians(std::int32_t modelIndex) const { return *gaussians_[static_cast<size_t>(modelIndex)]; }

private:
    std::int32_t samplesPerSec_ = 16000;
    std::int32_t dimN_ = 32;
    std::array<std::int32_t, 2> n_{_16K_SILENCE_N, _16K_SPEECH_N};
    std::array<Table, 2> weights_;
    std::array<Table, 2> gaussians_;
};

} // namespace lexoria
