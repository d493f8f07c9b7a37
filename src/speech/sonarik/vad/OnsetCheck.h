#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace lexoria {

// The second look the segmenter takes before it starts an utterance. The mixtures judge 10 ms
// frames on their own, and a chime, a beep or a shutter looks like a voiced frame often enough
// to start one; over the last 200 ms of the run of speech blocks, speech differs from those sounds
// in what frames cannot show: its spectrum keeps changing shape, its level rises and falls with
// the syllables, its energy spreads over many harmonics instead of a few steady partials, and its
// strongest harmonic moves where a note holds. A voice is periodic at a pitch between 80 and
// 400 Hz that glides, in some frames and not in others; a beep or a chime is periodic throughout,
// too exactly, at a pitch that holds or jumps.
// A small network over a few such window figures (trained by tools/vadmodel) confirms the start.
class OnsetCheck {
public:
    // What one 10 ms step contributes, from the feature frame, its power spectrum and its costs.
    struct FrameStats {
        double flux = 0;         // length of the cepstral-shape deltas (c1..c11)
        double levelChange = 0;  // |delta c0|
        double tonality = 0;     // share of the 125 Hz - 7.5 kHz power in the three strongest peaks
        double level = 0;        // c0
        std::array<double, 4> shape{};  // c1..c4
        double margin = 0;       // silence cost less speech cost
        std::int32_t peakBin = 0;  // the strongest bin: a held note keeps it, a voice moves it
        double voicing = 0;        // the best normalised autocorrelation at a lag of 80 - 400 Hz
        double period = 0;         // that lag, in samples at 8 kHz
    };
    static constexpr int kFeatureN = 14;
    static constexpr int kMaxHidden = 32;
    // Samples of recent audio that the voicing figure reads: 30 ms.
    static constexpr int kVoicingSamples = 480;
    using Features = std::array<double, kFeatureN>;
    static constexpr int kMaxWindowFrames = 32;

    // The built-in model (resources/app/speech/vad/onset_check.json), parsed once per process.
    OnsetCheck();
    // Parses a model document; throws std::runtime_error when it is malformed.
    explicit OnsetCheck(std::string_view json);
    virtual ~OnsetCheck() = default;

    static const std::string_view BUILT_IN_JSON;

    // The most frames the window spans; a shorter run is judged over the frames it has.
    std::int32_t windowFrames() const { return window_; }
    // The model's log-odds of speech for a window; it confirms above 0. With a hidden layer it is
    // bias + sum of weights[j] x tanh(hidden[j] . standardised figures + hidden[j][last]); without
    // one the weights apply to the standardised figures directly.
    double logOdds(const Features& f) const;
    virtual bool confirms(const Features& f) const { return logOdds(f) > 0; }

    // The figures of one step: `frame` is the 32-dimensional feature frame, `power` the 257 bins
    // of the step's power spectrum, `samples` the last kVoicingSamples samples (nullptr: no
    // voicing figures).
    static FrameStats frameStats(const double* frame, const std::int64_t* power, double silenceCost,
                                 double speechCost, const std::int32_t* samples = nullptr);
    // Periodicity of kVoicingSamples samples: the best normalised autocorrelation over pitch lags
    // and that lag (8 kHz samples); 0 and 0 for a near-silent stretch.
    static std::pair<double, double> voicing(const std::int32_t* samples);
    // The window figures of `count` steps, the oldest first.
    static Features windowFeatures(const FrameStats* const* steps, std::int32_t count);

private:
    std::int32_t window_ = 20;
    Features mean_{}, scale_{};
    std::vector<std::array<double, kFeatureN + 1>> hidden_;
    std::vector<double> weights_;
    double bias_ = 0;
};

} // namespace lexoria
