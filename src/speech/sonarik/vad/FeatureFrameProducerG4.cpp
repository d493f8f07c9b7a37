/*
 * Turns a stream of audio samples into 32-value feature vectors, mostly in integer arithmetic.
 * Each processFrame call adds 160 samples to a ring, and once 320 are there it runs window, FFT,
 * band energies, logarithms and cosine transform to get one cepstral vector. That vector enters a
 * second ring, from which the output combines a centre vector with neighbours two and four steps
 * away on both sides. The output therefore lags the input by four vectors: after a reset the first
 * true comes from the sixth call. State lives in the two rings and their counters, so calls must
 * follow stream order.
 */
#include "speech/sonarik/vad/FeatureFrameProducerG4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace lexoria {

namespace {

// One band of the filter bank: weights[j] applies to spectrum bin firstBin + j.
struct MelBand {
    int firstBin;
    std::vector<int> weights;
};

std::vector<int> ones(int n) { return std::vector<int>(static_cast<size_t>(n), 1); }

// Triangular-ish bands on a mel scale from 125 Hz to 7500 Hz, bin k at k * 31.25 Hz.
const std::vector<MelBand>& melTable() {
    // The last band covers bins 203 to 240, and 240 * 31.25 is 7500 Hz, so no band reads beyond
    // the 257 bins the FFT fills.
    static const std::vector<MelBand> table = {
        {4, {4, 13, 11, 3}},
        {5, {1, 4, 12, 10, 3, 1}},
        {7, {1, 4, 10, 11, 5, 1}},
        {10, {2, 8, 11, 7, 2}},
        {12, {1, 5, 10, 9, 5, 1}},
        {14, {1, 2, 6, 10, 7, 4, 1}},
        {17, {1, 3, 6, 9, 7, 4, 1}},
        {20, {1, 2, 5, 8, 7, 4, 2, 1}},
        {23, {1, 1, 4, 6, 8, 5, 3, 1, 1}},
        {27, {1, 2, 4, 7, 7, 5, 3, 1, 1}},
        {31, {1, 2, 4, 6, 6, 5, 3, 1, 1}},
        {35, {1, 2, 3, 5, 6, 5, 4, 2, 1, 1}},
        {39, {1, 1, 2, 4, 5, 6, 4, 3, 2, 1, 1}},
        {44, {1, 1, 2, 3, 4, 5, 4, 3, 2, 1, 1}},
        {49, {1, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 1}},
        {54, {1, 1, 1, 2, 3, 3, 4, 4, 3, 3, 2, 1, 1, 1}},
        {60, {1, 1, 1, 1, 2, 3, 3, 4, 4, 3, 2, 2, 1, 1, 1}},
        {67, {1, 1, 1, 1, 2, 3, 3, 4, 3, 3, 2, 2, 1, 1, 1, 1}},
        {74, {1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1}},
        {82, {1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1}},
        {90, {1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1}},
        {99, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1}},
        {109, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {119, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {130, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {143, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {156, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {170, ones(34)},
        {186, ones(36)},
        {203, ones(38)},
    };
    return table;
}

// Natural logarithms of 1 to 256, scaled by 4096 and truncated. Entry 0 stays 0 and is no
// logarithm; logInt12 uses entries from 128 up.
const std::array<std::int32_t, 257>& logTableK() {
    static const auto table = [] {
        std::array<std::int32_t, 257> t{};
        for (int i = 1; i <= 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::trunc(4096.0 * std::log(i)));
        return t;
    }();
    return table;
}

// Multiples of ln 2 on the same 4096 scale, with zero at index 31: entry 32 is 2839, entry 30 is
// -2839.
const std::array<std::int32_t, 63>& logTableB() {
    static const auto table = [] {
        std::array<std::int32_t, 63> t{};
        for (int j = 0; j < 63; ++j)
            t[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(std::trunc(4096.0 * std::numbers::ln2 * (j - 31)));
        return t;
    }();
    return table;
}

struct Complex64 {
    std::int64_t re;
    std::int64_t im;
};

} // namespace

// Hamming window scaled to 32767. Dividing by 319 puts the last sample at a full period, so both
// ends have the same weight, 2621.
const std::array<std::int32_t, 320>& FeatureFrameProducerG4::hammTable() {
    static const auto table = [] {
        std::array<std::int32_t, 320> t{};
        for (int i = 0; i < 320; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                std::lround(32767.0 * (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / 319.0))));
        return t;
    }();
    return table;
}

// Three quarters of a 512-step sine period. The extra quarter lets the FFT read a cosine as the
// sine 128 entries further on; the highest index it needs is 128 + 255 = 383.
const std::array<std::int32_t, 384>& FeatureFrameProducerG4::sinusTable() {
    static const auto table = [] {
        std::array<std::int32_t, 384> t{};
        for (int k = 0; k < 384; ++k)
            t[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::lround(32767.0 * std::sin(2.0 * std::numbers::pi * k / 512.0)));
        return t;
    }();
    return table;
}

// Cosine rows scaled by 512. Row n is symmetric about the middle for even n and antisymmetric for
// odd n, which is why processFrame can fold the 30 bands and use just the first 15 columns.
const std::array<std::array<std::int32_t, 30>, 12>& FeatureFrameProducerG4::cepTable() {
    static const auto table = [] {
        std::array<std::array<std::int32_t, 30>, 12> t{};
        for (int n = 0; n < 12; ++n)
            for (int j = 0; j < 30; ++j)
                t[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)] = static_cast<std::int32_t>(
                    std::trunc(512.0 * std::cos(std::numbers::pi * n * (j + 0.5) / 30.0) + 0.5));
        return t;
    }();
    return table;
}

// Gives, for each output slot, 0 for the plain value, 1 for a first difference and 2 for a second
// one. It is read in step with deltaDimensions: slots 0, 4 and 6 hold coefficient 0 in its three
// forms. Second differences exist for coefficients 0 to 7 only.
const std::array<std::int32_t, 32>& FeatureFrameProducerG4::deltaOrders() {
    static const std::array<std::int32_t, 32> t = {0, 0, 0, 0, 1, 1, 2, 0, 0, 0, 0, 1, 1, 2, 0, 0,
                                                   0, 0, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 2};
    return t;
}

const std::array<std::int32_t, 32>& FeatureFrameProducerG4::deltaDimensions() {
    static const std::array<std::int32_t, 32> t = {0, 1, 2, 3, 0, 1, 0, 4, 5, 6,  7,  2, 3, 1, 8, 9,
                                                   10, 11, 4, 5, 2, 6, 7, 3, 8, 9, 4, 10, 11, 5, 6, 7};
    return t;
}

// The band must be 0 to 29; the index is not checked.
std::int32_t FeatureFrameProducerG4::melFirstBin(std::int32_t band) {
    return melTable()[static_cast<size_t>(band)].firstBin;
}

// The reference points into a static table and stays valid for the rest of the program; the same
// band range applies.
const std::vector<int>& FeatureFrameProducerG4::melWeights(std::int32_t band) {
    return melTable()[static_cast<size_t>(band)].weights;
}

FeatureFrameProducerG4::FeatureFrameProducerG4(std::int32_t shiftN, std::int32_t windowN, std::int32_t fftN,
                                               std::int32_t melN, std::int32_t fmax, std::int32_t winFmin,
                                               std::int32_t winFmax, std::int32_t cepN, std::int32_t dimN)
    : shiftN_(shiftN), windowN_(windowN), fftN_(fftN), melN_(melN), fmax_(fmax), winFmin_(winFmin),
      winFmax_(winFmax), cepN_(cepN), dimN_(dimN) {
    // The static tables exist for exactly one configuration.
    if (shiftN != 160 || windowN != 320 || fftN != 512 || melN != 30 || cepN != 12 || dimN != 32)
        throw std::invalid_argument("FeatureFrameProducerG4: unsupported configuration");
    // Rounds the window up to a whole number of shifts so that writes always fill the ring in full
    // steps. For 320 and 160 this gives 479 / 160 * 160 = 320, and the skip below is 0.
    const std::int32_t ringN = (windowN + shiftN - 1) / shiftN * shiftN;
    inputChannelFrame_.assign(static_cast<size_t>(ringN), 0);
    inputChannelFrameSkip_ = ringN % windowN;
    // Build the tables once, before the first step, so no step pays for them.
    (void)hammTable();
    (void)sinusTable();
    (void)cepTable();
    (void)logTableK();
    (void)logTableB();
    (void)melTable();
}

// Neither ring is cleared. The filled flag holds back windows until old samples are overwritten,
// and the vector count keeps the differences from reaching vectors stored before the reset.
void FeatureFrameProducerG4::reset() {
    inputChannelFrameBegin_ = 0;
    inputChannelFrameFilled_ = false;
    cepOutsCount_ = 0;
    cepOutsLastIndex_ = 0;
    cepOutsIndex_ = 0;
}

// Approximates 4096 * ln(v) by shifting v into the range of logTableK and adding back the shift as
// a multiple of ln 2. For v = 1000, c is 10, s is 2 and m is 250, giving 22615 + 5678 = 28293,
// where the exact value is about 28294.2.
std::int32_t FeatureFrameProducerG4::logInt12(std::int32_t v) {
    if (v < 1) v = 1;  // defined for positive values only
    int c = 0;
    while (c < 31 && (std::int64_t{1} << c) < v) ++c;
    // c is the smallest power with 2^c >= v, so m lies between 128 and 256: eight bits of
    // precision, and an exact power of two lands on entry 256. With s from -8 to 23, the logTableB
    // index stays within 8 to 39.
    const int s = c - 8;
    const std::int32_t m = s >= 0 ? (v >> s) : (v << (-s));
    return logTableK()[static_cast<size_t>(m)] - logTableB()[static_cast<size_t>(31 - s)];
}

// Computes the power spectrum of fftN real samples through a complex FFT of half that length. x is
// both input and workspace and is destroyed; power needs fftN / 2 + 1 entries. The return value e
// is the number of the eight possible doublings that were not used, which the caller needs to make
// frames of different loudness comparable.
std::int32_t FeatureFrameProducerG4::FIXP_FFT_NEW(std::int32_t* x, std::int64_t* power, std::int32_t fftN) {
    const int n = fftN;       // 512 real inputs
    const int half = n / 2;   // 256 complex values
    const auto& S = sinusTable();

    // Block scaling: bring the peak to at least 16383 by at most 8 doublings.
    std::int64_t peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max<std::int64_t>(peak, std::llabs(x[i]));
    int e = 8;
    // A peak of 5000 is doubled twice to 20000, so e is 6. Silence is left as it is and returns 8.
    if (peak != 0) {
        int k = 0;
        while (k < 8 && (peak << k) < 16383) ++k;
        for (int i = 0; i < n; ++i) x[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(x[i]) * (1 << k));
        e = 8 - k;
    }

    // Even samples serve as real parts and odd samples as imaginary parts, in place, so 512 reals
    // become 256 complex values without copying.
    auto re = [x](int m) -> std::int32_t& { return x[2 * m]; };
    auto im = [x](int m) -> std::int32_t& { return x[2 * m + 1]; };

    // Decimation in frequency, halving every stage so nothing can overflow.
    int stages = 0;
    for (int v = half; v > 1; v >>= 1) ++stages;
    for (int s = 0; s < stages; ++s) {
        // h is the distance between butterfly partners: 128 in the first stage, 1 in the eighth.
        // The twiddle step doubles as h halves, so t stays below 128 and 2 * t + 128 stays inside
        // the sine table.
        const int h = (half / 2) >> s;
        for (int j = 0; j < h; ++j) {
            const int t = j << s;
            const std::int64_t sn = S[static_cast<size_t>(2 * t)];
            const std::int64_t cs = S[static_cast<size_t>(2 * t + 128)];
            for (int a = j; a < half; a += 2 * h) {
                const int b = a + h;
                const std::int64_t ar = re(a), ai = im(a), br = re(b), bi = im(b);
                re(a) = static_cast<std::int32_t>((ar + br) >> 1);
                im(a) = static_cast<std::int32_t>((ai + bi) >> 1);
                const std::int64_t dr = (ar - br) >> 1;
                const std::int64_t di = (ai - bi) >> 1;
                // Multiplies the difference by cs - i*sn. The products are formed in 64 bits, and
                // the shift by 15 removes the table scale of about 2^15.
                re(b) = static_cast<std::int32_t>((dr * cs + di * sn) >> 15);
                im(b) = static_cast<std::int32_t>((di * cs - dr * sn) >> 15);
            }
        }
    }

    // Bit reversal into natural order.
    for (int m = 0; m < half; ++m) {
        // Mirrors the index bits: with eight stages, 1 goes to 128 and 3 to 192. Swapping only
        // when m < r handles each pair once; a second swap would undo the first.
        int r = 0;
        for (int bit = 0; bit < stages; ++bit)
            if (m & (1 << bit)) r |= 1 << (stages - 1 - bit);
        if (m < r) {
            std::swap(re(m), re(r));
            std::swap(im(m), im(r));
        }
    }

    // Split the packed complex transform into the spectrum of the real input.
    for (int k = 1; k < half; ++k) {
        // Bins k and half - k together separate the transforms of the even and odd samples, which
        // are then joined with a twiddle of 1/512 turn per bin. x is only read here, so bins do
        // not disturb one another.
        const std::int64_t pr = re(k), pi = im(k), qr = re(half - k), qi = im(half - k);
        const std::int64_t sn = S[static_cast<size_t>(k)];
        const std::int64_t cs = S[static_cast<size_t>(128 + k)];
        const std::int64_t er = (pr + qr) >> 1;
        const std::int64_t orr = (pr - qr) >> 1;
        const std::int64_t ei = (pi + qi) >> 1;
        const std::int64_t oi = (pi - qi) >> 1;
        const std::int64_t r = er + ((ei * cs - orr * sn) >> 15);
        const std::int64_t i = oi - ((ei * sn + orr * cs) >> 15);
        power[k] = r * r + i * i;
    }
    const std::int64_t z0r = re(0), z0i = im(0);
    // Bin 0 has no partner: its real and imaginary parts are the sums of the even and odd samples,
    // so their sum gives the zero frequency and their difference the highest one.
    power[0] = (z0r + z0i) * (z0r + z0i);
    power[half] = (z0r - z0i) * (z0r - z0i);
    return e;
}

// Takes shiftN_ samples starting at samples[offset] and returns true when deltaOut_ holds a new
// vector. False means that more input is needed; the samples are kept all the same.
bool FeatureFrameProducerG4::processFrame(const std::int32_t* samples, std::int32_t offset) {
    const std::int32_t ringN = static_cast<std::int32_t>(inputChannelFrame_.size());
    // 1. Append to the sample ring.
    for (std::int32_t i = 0; i < shiftN_; ++i) {
        inputChannelFrame_[static_cast<size_t>(inputChannelFrameBegin_)] = samples[offset + i];
        if (++inputChannelFrameBegin_ == ringN) {
            inputChannelFrameBegin_ = 0;
            inputChannelFrameFilled_ = true;
        }
    }
    if (!inputChannelFrameFilled_) return false;

    // 2. Window, oldest first.
    std::int32_t pos = inputChannelFrameBegin_ == 0 ? inputChannelFrameSkip_
                                                    : inputChannelFrameBegin_ + inputChannelFrameSkip_;
    // Once the ring is full, the next write position is also the oldest sample, so reading starts
    // there and wraps at the end.
    for (std::int32_t i = 0; i < windowN_; ++i) {
        if (pos >= ringN) pos -= ringN;
        adcOut_[static_cast<size_t>(i)] = inputChannelFrame_[static_cast<size_t>(pos++)];
    }

    // 3. Mean removal.
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < windowN_; ++i) sum += adcOut_[static_cast<size_t>(i)];
    const std::int32_t mean = sum / windowN_;
    // 4. Hamming weighting, zero padding.
    const auto& hamm = hammTable();
    for (std::int32_t i = 0; i < windowN_; ++i) {
        std::int32_t s = adcOut_[static_cast<size_t>(i)] - mean;
        // The clamp keeps the product below inside 32 bits: 32767 * 32768 is just under 2^30.
        s = std::clamp<std::int32_t>(s, -32768, 32767);
        fftIn_[static_cast<size_t>(i)] = hamm[static_cast<size_t>(i)] * s / 32768;
    }
    // The padding must be written anew for every frame because the FFT has overwritten the whole
    // buffer.
    for (std::int32_t i = windowN_; i < fftN_; ++i) fftIn_[static_cast<size_t>(i)] = 0;

    // 5. Power spectrum.
    const std::int32_t e = FIXP_FFT_NEW(fftIn_.data(), fftOut_.data(), fftN_);

    // 6. Band energies, accumulated in 32 bits.
    const auto& mel = melTable();
    for (std::int32_t b = 0; b < melN_; ++b) {
        const MelBand& band = mel[static_cast<size_t>(b)];
        std::int64_t acc = 0;
        for (size_t j = 0; j < band.weights.size(); ++j)
            acc += band.weights[j] * (fftOut_[static_cast<size_t>(band.firstBin) + j] / 32);
        // Keeps the low 32 bits; a result with the top bit set counts as 0, so no negative energy
        // reaches the logarithm.
        const auto m = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
        melOut_[static_cast<size_t>(b)] = m < 0 ? 0 : m;
    }

    // 7. Logarithms, compensating the block exponent.
    const std::int32_t g = logInt12(1 << (2 * e));
    std::array<std::int32_t, 30> L{};
    for (std::int32_t b = 0; b < melN_; ++b) {
        const std::int32_t m = melOut_[static_cast<size_t>(b)];
        // The added 1 makes an empty band read as ln 1 = 0; the maximum is passed unchanged
        // because adding to it would overflow.
        L[static_cast<size_t>(b)] = logInt12(m == std::numeric_limits<std::int32_t>::max() ? m : m + 1) + g;
    }
    // 8. Folding.
    for (int j = 0; j < 15; ++j) {
        melOutE_[static_cast<size_t>(j)] = L[static_cast<size_t>(j)] + L[static_cast<size_t>(29 - j)];
        melOutO_[static_cast<size_t>(j)] = L[static_cast<size_t>(j)] - L[static_cast<size_t>(29 - j)];
    }
    // 9. Integer cosine transform; dividing by 2^21 is exact in a double.
    const auto& C = cepTable();
    auto& cep = cepOuts_[static_cast<size_t>(cepOutsLastIndex_)];
    for (std::int32_t n = 0; n < cepN_; ++n) {
        // Even rows need the sums and odd rows the differences, following the symmetry of the
        // cosine table.
        const auto& src = (n % 2 == 0) ? melOutE_ : melOutO_;
        std::int64_t q = 0;
        for (int j = 0; j < 15; ++j) q += static_cast<std::int64_t>(C[static_cast<size_t>(n)][static_cast<size_t>(j)]) * src[static_cast<size_t>(j)];
        // 2097152 is 4096 * 512, the logarithm scale times the cosine scale. A logarithm with its
        // compensation stays below about 133440, so 30 terms of at most 512 times that reach about
        // 2.05e9, and the cast to 32 bits loses nothing.
        cep[static_cast<size_t>(n)] = static_cast<double>(static_cast<std::int32_t>(q)) / 2097152.0;
    }

    // 10. History.
    cepOutsLastIndex_ = (cepOutsLastIndex_ + 1) % kCepRing;
    // Stops at the maximum instead of wrapping, so a very long stream is not mistaken for a fresh
    // start.
    if (cepOutsCount_ < std::numeric_limits<std::int32_t>::max()) ++cepOutsCount_;
    if (cepOutsCount_ < 5) return false;

    // 11. Differences around the fifth newest vector; early on the centre stands in for the
    // vectors that do not exist yet.
    const std::int32_t ordinal = cepOutsCount_ - 4;  // 1 for the first centre since the reset
    // cepOutsIndex_ trails the newest vector by four, so newer4 is the one just stored. The span
    // from older4 to newer4 covers nine vectors, and kCepRing must not be smaller than that.
    const auto& t = cepOuts_[static_cast<size_t>(cepOutsIndex_)];
    const auto& newer2 = cepOuts_[static_cast<size_t>((cepOutsIndex_ + 2) % kCepRing)];
    const auto& newer4 = cepOuts_[static_cast<size_t>((cepOutsIndex_ + 4) % kCepRing)];
    const auto* older2 = ordinal >= 3 ? &cepOuts_[static_cast<size_t>((cepOutsIndex_ + kCepRing - 2) % kCepRing)] : &t;
    // Centres 3 and 4 have a vector two steps back but none four steps back, so older2 stands in;
    // for centres 1 and 2 that is the centre itself.
    const auto* older4 = ordinal >= 5 ? &cepOuts_[static_cast<size_t>((cepOutsIndex_ + kCepRing - 4) % kCepRing)] : older2;

    // 12. Interleaved output.
    const auto& orders = deltaOrders();
    const auto& dims = deltaDimensions();
    for (std::int32_t d = 0; d < dimN_; ++d) {
        const auto i = static_cast<size_t>(dims[static_cast<size_t>(d)]);
        switch (orders[static_cast<size_t>(d)]) {
        case 0: deltaOut_[static_cast<size_t>(d)] = t[i]; break;
        // The first difference is older minus newer, so a rising coefficient gives a negative
        // value: 1.0 before and 3.0 after yields -2.0.
        case 1: deltaOut_[static_cast<size_t>(d)] = (*older2)[i] - newer2[i]; break;
        default: deltaOut_[static_cast<size_t>(d)] = (*older4)[i] - 2.0 * t[i] + newer4[i]; break;
        }
    }
    // Moves on only when a vector was put out, which keeps the distance of four to the write
    // position.
    cepOutsIndex_ = (cepOutsIndex_ + 1) % kCepRing;
    return true;
}

} // namespace lexoria
