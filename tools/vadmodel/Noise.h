/*
 * Makes audio test signals as doubles at 16000 samples per second: steady noise with makeNoise(),
 * and strings of separate synthetic events with makeSound(). All randomness comes from the Rng
 * passed by reference, so adding, removing or moving a draw changes what follows for the same
 * seed. addEvent() builds each event from partials, held notes and noise bursts, which add to what
 * the buffer already holds. The results are brought to a common level, after which scaleToDbfs()
 * sets the loudness and toSample() rounds to 16 bits.
 */
#pragma once
// Seeded noise sources for training and for the held-out checks; deterministic for a seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace vadmodel {

// The standard fixes the output of mt19937_64 but not the algorithms of the distribution classes,
// so the conversions are done here.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    // Keeps the upper 53 bits and divides by 2^53, which gives 0 up to but not including 1.
    double uniform() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // Box-Muller: two uniform draws yield two independent normal values. The second is kept for
    // the next call, so calls alternate between two draws and none.
    double gaussian() {
        if (hasSpare_) { hasSpare_ = false; return spare_; }
        double u1 = uniform(), u2 = uniform();
        // uniform() can return exactly 0, whose logarithm is minus infinity.
        if (u1 < 1e-300) u1 = 1e-300;
        const double r = std::sqrt(-2.0 * std::log(u1));
        spare_ = r * std::sin(2.0 * std::numbers::pi * u2);
        hasSpare_ = true;
        return r * std::cos(2.0 * std::numbers::pi * u2);
    }
    std::uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
    bool hasSpare_ = false;
    double spare_ = 0;
};

enum class NoiseKind { Zero, Dither, White, Pink, Brown, Hum, Clicks };

inline const char* noiseName(NoiseKind k) {
    switch (k) {
    case NoiseKind::Zero: return "zero";
    case NoiseKind::Dither: return "dither";
    case NoiseKind::White: return "white";
    case NoiseKind::Pink: return "pink";
    case NoiseKind::Brown: return "brown";
    case NoiseKind::Hum: return "hum";
    case NoiseKind::Clicks: return "clicks";
    }
    return "?";
}

// Unit-RMS noise of the given kind (dither and zero are returned in sample steps, unscaled).
inline std::vector<double> makeNoise(NoiseKind kind, size_t n, Rng& rng) {
    std::vector<double> out(n, 0.0);
    switch (kind) {
    case NoiseKind::Zero: return out;
    case NoiseKind::Dither:
        for (auto& v : out) v = rng.uniform() - rng.uniform();  // triangular, +-1 step
        return out;
    case NoiseKind::White:
        for (auto& v : out) v = rng.gaussian();
        break;
    // A sum of low-pass filters with staggered decay rates, which approximates a spectrum falling
    // by 3 dB per octave.
    case NoiseKind::Pink: {
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        for (auto& v : out) {
            const double w = rng.gaussian();
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            // Set after the sum, so b6 adds the white noise of the sample before.
            b6 = w * 0.115926;
        }
        break;
    }
    case NoiseKind::Brown: {
        double x = 0;
        for (auto& v : out) {
            // The factor below 1 makes old steps fade, to about 0.37 after 200 samples, so the
            // random walk does not drift away.
            x = 0.995 * x + rng.gaussian();
            v = x;
        }
        break;
    }
    case NoiseKind::Hum: {
        // One of the two common mains frequencies, with equal chance.
        const double f = rng.uniform() < 0.5 ? 50.0 : 60.0;
        const double phase = rng.uniform() * 2.0 * std::numbers::pi;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / 16000.0;
            double v = 0;
            // Multiplying the phase by h shifts the whole wave in time, so its shape is the same
            // for any phase.
            for (int h = 1; h <= 5; ++h) v += std::sin(2.0 * std::numbers::pi * f * h * t + phase * h) / h;
            out[i] = v + 0.02 * rng.gaussian();
        }
        break;
    }
    case NoiseKind::Clicks: {
        for (auto& v : out) v = 0.05 * rng.gaussian();
        size_t i = static_cast<size_t>(rng.uniform() * 3000);
        while (i < n) {
            const double amp = (rng.uniform() < 0.5 ? -1 : 1) * (5.0 + 20.0 * rng.uniform());
            // The click fades with a time constant of 8 samples, so after 80 next to nothing is
            // left to cut off.
            for (size_t j = 0; j < 80 && i + j < n; ++j) out[i + j] += amp * std::exp(-static_cast<double>(j) / 8.0);
            // The next click starts 0.1 to 0.6 s after this one.
            i += 1600 + static_cast<size_t>(rng.uniform() * 8000);
        }
        break;
    }
    }
    double sum = 0;
    for (double v : out) sum += v * v;
    // The 1 in place of an empty n avoids dividing zero by zero.
    const double rms = std::sqrt(sum / static_cast<double>(n ? n : 1));
    if (rms > 0)
        for (auto& v : out) v /= rms;
    return out;
}

// Non-speech sounds the segmenter must not take for speech: events with attack and decay,
// separated by gaps of silence. The first group trains the silence mixture; the held-out group
// (bells, ringtones, alarms, footsteps) is kept for the checks only.
enum class SoundKind { Tone, Harmonic, Chord, Chime, Sweep, Dtmf, Keyboard, Knock, Bell, Ringtone, Alarm, Footsteps };

inline const char* soundName(SoundKind k) {
    switch (k) {
    case SoundKind::Tone: return "tone";
    case SoundKind::Harmonic: return "harmonic";
    case SoundKind::Chord: return "chord";
    case SoundKind::Chime: return "chime";
    case SoundKind::Sweep: return "sweep";
    case SoundKind::Dtmf: return "dtmf";
    case SoundKind::Keyboard: return "keyboard";
    case SoundKind::Bell: return "bell";
    case SoundKind::Ringtone: return "ringtone";
    case SoundKind::Alarm: return "alarm";
    case SoundKind::Knock: return "knock";
    case SoundKind::Footsteps: return "footsteps";
    }
    return "?";
}

namespace detail {

constexpr double kRate = 16000.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Spreads draws evenly over ratios: between 100 and 400, half of them fall below 200. Both bounds
// must be above 0.
inline double logUniform(Rng& rng, double lo, double hi) { return lo * std::pow(hi / lo, rng.uniform()); }

// Truncates to whole samples: 0.00301 s gives 48.
inline size_t samples(double seconds) { return static_cast<size_t>(seconds * kRate); }

// A decaying partial: linear attack, exponential decay with time constant tau.
inline void addPartial(std::vector<double>& out, size_t at, double freq, double amp, double attack, double tau,
                       double length, double phase) {
    // Frequencies from 7900 Hz up are left out, because above 8000 Hz, half the sample rate, they
    // would fold back as lower tones.
    if (freq <= 0 || freq >= 7900) return;
    const size_t n = samples(length);
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The decay starts where the attack ends: with an attack of 0.01 and a tau of 0.1, the
        // level at 0.11 s is about 0.37.
        const double env = (t < attack ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / tau);
        out[at + i] += amp * env * std::sin(kTwoPi * freq * t + phase);
    }
}

// A held note: attack, flat hold, linear release.
inline void addHeld(std::vector<double>& out, size_t at, double freq, double amp, double attack, double hold,
                    double release, double phase) {
    if (freq <= 0 || freq >= 7900) return;
    const size_t n = samples(attack + hold + release);
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 1.0;
        // With attack 0.01, hold 0.1 and release 0.02, the level at 0.12 s is half.
        if (t < attack) env = t / attack;
        else if (t > attack + hold) env = std::max(0.0, 1.0 - (t - attack - hold) / release);
        out[at + i] += amp * env * std::sin(kTwoPi * freq * t + phase);
    }
}

// A harmonic note: partials h * f0 up to the band edge, amplitude 1 / h^tilt, upper partials
// dying faster.
inline void addNote(std::vector<double>& out, size_t at, double f0, double amp, double tilt, double attack,
                    double tau, double length, Rng& rng) {
    // A note at 1200 Hz stops after its 6th partial, at 7200 Hz, and one at 70 Hz at the limit of
    // 40. The fifth partial has half the decay time of the first.
    for (int h = 1; h * f0 < 7900 && h <= 40; ++h)
        addPartial(out, at, h * f0, amp / std::pow(h, tilt), attack, tau / (1.0 + 0.25 * (h - 1)), length,
                   rng.uniform() * kTwoPi);
}

// A short decaying noise burst through a two-pole resonator.
inline void addBurst(std::vector<double>& out, size_t at, double centre, double amp, double tau, Rng& rng) {
    // r, about 0.855, must stay below 1 or the resonator would grow without end; c places its peak
    // near centre.
    const double r = std::exp(-kTwoPi * 400.0 / kRate);
    const double c = 2.0 * r * std::cos(kTwoPi * centre / kRate);
    double y1 = 0, y2 = 0;
    // After six time constants the noise is down to about 0.25 percent.
    const size_t n = samples(tau * 6);
    for (size_t i = 0; i < n && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = rng.gaussian() * std::exp(-t / tau);
        const double y = x + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        out[at + i] += amp * y;
    }
}

// Odd harmonics 1 / h: a square-ish beep as cheap sounders make.
inline void addSquare(std::vector<double>& out, size_t at, double f, double amp, double hold, Rng& rng) {
    // At 4000 Hz only the fundamental is left, as the third harmonic lies beyond the limit.
    for (int h = 1; h * f < 7900; h += 2) addHeld(out, at, h * f, amp / h, 0.003, hold, 0.005, rng.uniform() * kTwoPi);
}

// One event of the kind starting at sample at; returns its length in samples.
inline size_t addEvent(SoundKind kind, std::vector<double>& out, size_t at, Rng& rng) {
    // The returned length may pass the end of out: the helpers stop writing there, while the
    // caller uses the full length to place the next event.
    switch (kind) {
    case SoundKind::Tone: {
        const double f = logUniform(rng, 150, 4000);
        if (rng.uniform() < 0.5) {
            const double tau = logUniform(rng, 0.08, 1.5);
            addPartial(out, at, f, 1.0, logUniform(rng, 0.002, 0.06), tau, tau * 5, 0);
            // Five time constants leave under 1 percent of the level, so the cut is barely
            // audible.
            return samples(tau * 5);
        }
        const double hold = logUniform(rng, 0.08, 1.5), release = logUniform(rng, 0.01, 0.2);
        addHeld(out, at, f, 1.0, logUniform(rng, 0.002, 0.06), hold, release, 0);
        // 0.06 is the upper bound of the attack drawn above, so the length covers the note
        // whatever attack it got.
        return samples(hold + release + 0.06);
    }
    case SoundKind::Harmonic: {
        const double tau = logUniform(rng, 0.1, 2.0);
        addNote(out, at, logUniform(rng, 70, 1200), 1.0, 0.5 + 1.5 * rng.uniform(), logUniform(rng, 0.002, 0.08), tau,
                tau * 5, rng);
        return samples(tau * 5);
    }
    case SoundKind::Chord: {
        // Semitones above the root; 4, 7, 12 is a major triad with the octave.
        static const int shapes[][3] = {{4, 7, 12}, {3, 7, 12}, {4, 7, 10}, {5, 9, 12}, {7, 12, 16}};
        const auto& shape = shapes[rng.next() % 5];
        const double root = logUniform(rng, 90, 700), tau = logUniform(rng, 0.2, 2.5), tilt = 0.7 + rng.uniform();
        // Half the chords are struck at once; in the others each note enters 20 to 120 ms after
        // the one before.
        const double spread = rng.uniform() < 0.5 ? 0.0 : logUniform(rng, 0.02, 0.12);
        // At most 4 notes: the root and the three entries of a shape.
        const int notes = 2 + static_cast<int>(rng.next() % 3);
        for (int k = 0; k < notes; ++k) {
            // Twelve semitones double the frequency: 7 above a root of 200 Hz is about 299.7 Hz.
            const double f = root * std::pow(2.0, (k == 0 ? 0 : shape[k - 1]) / 12.0);
            addNote(out, at + samples(spread * k), f, 1.0 / notes, tilt, 0.005, tau, tau * 5, rng);
        }
        return samples(tau * 5 + spread * notes);
    }
    case SoundKind::Chime: {
        // Struck bars and tubes: inharmonic partials, the upper ones short.
        static const double ratios[] = {1.0, 2.756, 5.404, 8.933, 13.34};
        const int strikes = 1 + static_cast<int>(rng.next() % 3);
        size_t t = 0;
        double longest = 0;
        for (int s = 0; s < strikes; ++s) {
            const double f = logUniform(rng, 250, 2200), tau = logUniform(rng, 0.3, 2.5);
            for (int p = 0; p < 5; ++p)
                addPartial(out, at + t, f * ratios[p] * (1.0 + 0.01 * (rng.uniform() - 0.5)), 1.0 / (1 + p), 0.001,
                           tau / (1 + 1.5 * p), tau * 5, rng.uniform() * kTwoPi);
            addBurst(out, at + t, f * 3, 0.05, 0.002, rng);
            // Strikes overlap, and an early one may ring longer than the last, so the latest end
            // is kept.
            longest = std::max(longest, static_cast<double>(t) / kRate + tau * 5);
            t += samples(logUniform(rng, 0.2, 0.7));
        }
        return samples(longest);
    }
    case SoundKind::Sweep: {
        const double f1 = logUniform(rng, 100, 6000), f2 = logUniform(rng, 100, 6000), len = logUniform(rng, 0.15, 2.0);
        const bool logSweep = rng.uniform() < 0.5;
        const int partials = rng.uniform() < 0.5 ? 1 : 3;
        const size_t n = samples(len);
        double phase = 0;
        for (size_t i = 0; i < n && at + i < out.size(); ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(n);
            // From 100 to 1600 Hz, the halfway point is 400 Hz in a logarithmic sweep and 850 Hz
            // in a linear one.
            const double f = logSweep ? f1 * std::pow(f2 / f1, x) : f1 + (f2 - f1) * x;
            // The phase is summed step by step, because f changes with each sample and multiplying
            // it by the time would give the wrong pitch.
            phase += kTwoPi * f / kRate;
            // Ramps of 10 ms at both ends keep the sweep from starting or ending with a click.
            const double env = std::min({1.0, x * len / 0.01, (1.0 - x) * len / 0.01});
            double v = 0;
            for (int h = 1; h <= 2 * partials - 1; h += 2)
                if (h * f < 7900) v += std::sin(h * phase) / h;
            out[at + i] += env * v;
        }
        return n;
    }
    case SoundKind::Dtmf: {
        static const double low[] = {697, 770, 852, 941}, high[] = {1209, 1336, 1477, 1633};
        const int digits = 3 + static_cast<int>(rng.next() % 8);
        const double on = 0.05 + 0.1 * rng.uniform(), off = 0.05 + 0.1 * rng.uniform();
        size_t t = 0;
        for (int d = 0; d < digits; ++d) {
            // Each digit is one low and one high tone together, at 0.5 each so that their sum
            // stays within 1.
            addHeld(out, at + t, low[rng.next() % 4], 0.5, 0.002, on, 0.002, 0);
            addHeld(out, at + t, high[rng.next() % 4], 0.5, 0.002, on, 0.002, 0);
            t += samples(on + off);
        }
        return t;
    }
    case SoundKind::Keyboard: {
        const int keys = 3 + static_cast<int>(rng.next() % 20);
        size_t t = 0;
        for (int k = 0; k < keys; ++k) {
            const double amp = 0.3 + 0.7 * rng.uniform();
            addBurst(out, at + t, logUniform(rng, 800, 5000), amp, logUniform(rng, 0.002, 0.008), rng);
            // A second burst at half strength follows 50 to 120 ms after the first, like the key
            // coming back up; it may overlap the next key.
            addBurst(out, at + t + samples(logUniform(rng, 0.05, 0.12)), logUniform(rng, 800, 5000), amp * 0.5,
                     logUniform(rng, 0.002, 0.006), rng);
            t += samples(logUniform(rng, 0.08, 0.35));
        }
        return t;
    }
    case SoundKind::Bell: {
        // Tuned bells: hum, prime, tierce, quint, nominal and upper partials.
        static const double ratios[] = {0.5, 1.0, 1.183, 1.506, 2.0, 2.514, 2.662, 3.011, 4.166, 5.433};
        const int strikes = 1 + static_cast<int>(rng.next() % 4);
        size_t t = 0;
        double longest = 0;
        for (int s = 0; s < strikes; ++s) {
            const double f = logUniform(rng, 180, 1100), tau = logUniform(rng, 0.5, 3.0);
            // The lowest partial fades over 1.5 tau and the higher ones ever faster, down to tau /
            // 3.7 for the last.
            for (int p = 0; p < 10; ++p)
                addPartial(out, at + t, f * ratios[p], 1.0 / (1.0 + 0.4 * p), 0.002, tau * (p == 0 ? 1.5 : 1.0 / (1 + 0.3 * p)),
                           tau * 5, rng.uniform() * kTwoPi);
            longest = std::max(longest, static_cast<double>(t) / kRate + tau * 5);
            t += samples(logUniform(rng, 0.3, 1.0));
        }
        return samples(longest);
    }
    case SoundKind::Ringtone: {
        // A little tune on a square-ish or two-operator FM voice, played a few times.
        static const double scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
        const double base = logUniform(rng, 400, 1400), note = logUniform(rng, 0.07, 0.2);
        const int notes = 4 + static_cast<int>(rng.next() % 5), repeats = 2 + static_cast<int>(rng.next() % 3);
        const bool fm = rng.uniform() < 0.5;
        std::vector<double> tune(static_cast<size_t>(notes));
        // Drawn once, before the repeats, so each of them plays the same notes.
        for (auto& f : tune) f = base * std::pow(2.0, scale[rng.next() % 8] / 12.0);
        size_t t = 0;
        for (int r = 0; r < repeats; ++r) {
            for (double f : tune) {
                if (fm) {
                    const size_t n = samples(note);
                    for (size_t i = 0; i < n && at + t + i < out.size(); ++i) {
                        const double s = static_cast<double>(i) / kRate;
                        const double env = std::min(1.0, s / 0.004) * std::exp(-s / (note * 0.6));
                        // The modulator runs at twice the note's frequency, and its depth follows
                        // the envelope, so the tone loses brightness as it fades.
                        out[at + t + i] += env * std::sin(kTwoPi * f * s + 2.0 * env * std::sin(kTwoPi * 2 * f * s));
                    }
                } else {
                    // Sounding for 0.8 of the note leaves a short gap before the next one.
                    addSquare(out, at + t, f, 0.8, note * 0.8, rng);
                }
                t += samples(note);
            }
            t += samples(logUniform(rng, 0.1, 0.6));
        }
        return t;
    }
    case SoundKind::Alarm: {
        const double f = logUniform(rng, 1800, 4000), beep = logUniform(rng, 0.05, 0.2);
        const int beeps = 2 + static_cast<int>(rng.next() % 6);
        size_t t = 0;
        for (int b = 0; b < beeps; ++b) {
            addSquare(out, at + t, f, 1.0, beep, rng);
            // The pause is about as long as the beep.
            t += samples(beep * 2);
        }
        return t;
    }
    case SoundKind::Knock: {
        const int knocks = 2 + static_cast<int>(rng.next() % 3);
        // Pitches and decay are shared by all knocks of an event, as on one door; strength, noise
        // and spacing vary.
        const double f1 = logUniform(rng, 80, 300), f2 = f1 * (1.5 + rng.uniform()), tau = logUniform(rng, 0.01, 0.04);
        size_t t = 0;
        for (int k = 0; k < knocks; ++k) {
            const double amp = 0.6 + 0.4 * rng.uniform();
            addPartial(out, at + t, f1, amp, 0.001, tau, tau * 6, 0);
            addPartial(out, at + t, f2, amp * 0.5, 0.001, tau * 0.6, tau * 6, 0);
            addBurst(out, at + t, logUniform(rng, 500, 2500), amp * 0.3, 0.003, rng);
            t += samples(logUniform(rng, 0.12, 0.3));
        }
        return t;
    }
    case SoundKind::Footsteps: {
        // A heel thump under a scuff of shoe on floor, at walking pace.
        const int steps = 3 + static_cast<int>(rng.next() % 8);
        const double pace = logUniform(rng, 0.4, 0.7), f = logUniform(rng, 40, 150);
        size_t t = 0;
        for (int k = 0; k < steps; ++k) {
            const double amp = 0.5 + 0.5 * rng.uniform();
            addPartial(out, at + t, f, amp, 0.002, logUniform(rng, 0.015, 0.05), 0.3, 0);
            // The scuff begins 10 ms after the thump and is much weaker.
            addBurst(out, at + t + samples(0.01), logUniform(rng, 300, 3000), amp * 0.15, logUniform(rng, 0.01, 0.05), rng);
            // Each step varies by up to 10 percent around the pace.
            t += samples(pace * (0.9 + 0.2 * rng.uniform()));
        }
        return t;
    }
    }
    // A kind outside the list adds nothing; makeSound() still advances by its gap, so its loop
    // ends.
    return 0;
}

} // namespace detail

// Events of the kind with 0.2 to 1.5 s of digital silence between them; peak 1.
inline std::vector<double> makeSound(SoundKind kind, size_t n, Rng& rng) {
    std::vector<double> out(n, 0.0);
    size_t at = detail::samples(0.05 + 0.5 * rng.uniform());
    while (at < n) {
        // A loudness per event, within 12 dB of the loudest.
        std::vector<double> event(std::min<size_t>(n - at, detail::samples(20)), 0.0);
        // Built in a buffer of its own so that one gain applies to the whole event. Its 20 s are
        // enough for the longest case, a bell of four strikes at about 18 s.
        const size_t len = detail::addEvent(kind, event, 0, rng);
        // A draw of 0.5 means -6 dB, a factor of about 0.5.
        const double g = std::pow(10.0, -12.0 * rng.uniform() / 20.0);
        for (size_t i = 0; i < len && i < event.size(); ++i) out[at + i] += g * event[i];
        at += len + detail::samples(0.2 + 1.3 * rng.uniform());
    }
    // The peak stays 0 when n ends before the first event starts, and the silence is then returned
    // unscaled.
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (auto& v : out) v /= peak;
    return out;
}

// Scales unit-RMS noise to an RMS level (or a sound of peak 1 to a peak level) in dB relative to full scale (32768).
inline void scaleToDbfs(std::vector<double>& v, double dbfs) {
    // At -20 dB the factor is 3276.8.
    const double g = 32768.0 * std::pow(10.0, dbfs / 20.0);
    for (auto& x : v) x *= g;
}

inline std::int16_t toSample(double v) {
    const double r = std::round(v);
    // Clamped before the cast, which is undefined for values out of range: 32767.6 rounds to 32768
    // and becomes 32767.
    return static_cast<std::int16_t>(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
}

} // namespace vadmodel
