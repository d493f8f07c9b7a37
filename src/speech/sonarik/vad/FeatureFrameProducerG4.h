#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lexoria {

// Turns 16 kHz mono samples into one 32-dimensional cepstral feature frame per 10 ms step.
// Everything up to the cepstra is integer arithmetic on fixed tables, so the same input gives
// bit-identical frames on every machine; the speech/silence decision depends on that.
class FeatureFrameProducerG4 {
public:
    FeatureFrameProducerG4(std::int32_t shiftN, std::int32_t windowN, std::int32_t fftN, std::int32_t melN,
                           std::int32_t fmax, std::int32_t winFmin, std::int32_t winFmax, std::int32_t cepN,
                           std::int32_t dimN);

    // Appends samples[offset] .. samples[offset + shiftN - 1] and runs one step; true when a new
    // feature frame is ready.
    bool processFrame(const std::int32_t* samples, std::int32_t offset);
    // The newest frame; the object's own storage, overwritten by the next step that returns true.
    const double* getProcessedFrame() const { return deltaOut_.data(); }
    void reset();
    std::int32_t getMinBufferFrameN() const { return 5; }

    static std::int32_t logInt12(std::int32_t v);
    // In-place fixed-point transform of fftN integers; writes fftN / 2 + 1 powers, returns the
    // block exponent.
    static std::int32_t FIXP_FFT_NEW(std::int32_t* buffer, std::int64_t* power, std::int32_t fftN);

    // The static tables, exposed for the tools and tests that check them.
    static const std::array<std::int32_t, 320>& hammTable();
    static const std::array<std::int32_t, 384>& sinusTable();
    static const std::array<std::array<std::int32_t, 30>, 12>& cepTable();
    static const std::array<std::int32_t, 32>& deltaOrders();
    static const std::array<std::int32_t, 32>& deltaDimensions();
    // Band b of the filter bank: its first bin and its weights from that bin on.
    static std::int32_t melFirstBin(std::int32_t band);
    static const std::vector<int>& melWeights(std::int32_t band);

    // The per-step intermediates of the last step, for tests.
    const std::int32_t* melOut() const { return melOut_.data(); }
    const std::int64_t* fftOut() const { return fftOut_.data(); }

private:
    static constexpr int kCepRing = 9;

    std::int32_t shiftN_, windowN_, fftN_, melN_, fmax_, winFmin_, winFmax_, cepN_, dimN_;

    std::vector<std::int32_t> inputChannelFrame_;
    std::int32_t inputChannelFrameBegin_ = 0;
    bool inputChannelFrameFilled_ = false;
    std::int32_t inputChannelFrameSkip_ = 0;

    std::array<std::int32_t, 320> adcOut_{};
    std::array<std::int32_t, 512> fftIn_{};
    std::array<std::int64_t, 257> fftOut_{};
    std::array<std::int32_t, 30> melOut_{};
    std::array<std::int32_t, 15> melOutE_{};
    std::array<std::int32_t, 15> melOutO_{};
    std::array<std::array<double, 12>, kCepRing> cepOuts_{};
    std::int32_t cepOutsCount_ = 0;
    std::int32_t cepOutsLastIndex_ = 0;
    std::int32_t cepOutsIndex_ = 0;
    std::array<double, 32> deltaOut_{};
};

} // namespace lexoria
