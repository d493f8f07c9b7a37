#pragma once

#include <cstdint>

namespace lexoria {

// Scores one feature frame under model 0 (silence) or 1 (speech); lower is a better fit.
// The segmenter talks to its mixtures through this, so its state machine can be driven by
// scripted costs.
class ModelScorer {
public:
    virtual ~ModelScorer() = default;
    virtual double calculateModelScore(std::int32_t modelIndex, const double* frame) const = 0;
};

} // namespace lexoria
