/*
 * Records what a segmenter reports through its listener interface, and converts 16-bit samples to
 * and from big-endian bytes. A start opens a new utterance; audio and the end then go into the
 * newest one, while the event log and the hand-out sizes run on across utterances. Files are read
 * whole as raw bytes, which the converters can turn into samples.
 */
#pragma once

#include "speech/sonarik/vad/SegmenterListenerG4.h"

#include <cstdint>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vadtest {

// A field still at -1 means its callback has not come: audio without a start leaves startMs at -1.
struct Utterance {
    std::int32_t startMs = -1;
    std::int32_t endMs = -1;
    std::int32_t state = -1;
    std::vector<std::uint8_t> audio;
};

// Keeps every utterance the segmenter reports, copying the audio as the interface demands.
class RecordingListener : public lexoria::SegmenterListenerG4 {
public:
    void audioStarted(std::int32_t ms) override {
        utterances.push_back({});
        utterances.back().startMs = ms;
        events.push_back("started " + std::to_string(ms));
    }
    void audioProvided(const std::uint8_t* bytes, std::int32_t offset, std::int32_t count) override {
        // Audio before any start still needs an utterance to go into, as back() on an empty vector
        // is undefined.
        if (utterances.empty()) utterances.push_back({});
        utterances.back().audio.insert(utterances.back().audio.end(), bytes + offset, bytes + offset + count);
        provided.push_back(count);
    }
    void audioEnded(std::int32_t ms, std::int32_t state) override {
        if (utterances.empty()) utterances.push_back({});
        utterances.back().endMs = ms;
        utterances.back().state = state;
        events.push_back("ended " + std::to_string(ms) + " " + std::to_string(state));
        // Runs last, so the callback already finds the end time, state and event recorded.
        if (onEnded) onEnded();
    }

    std::vector<Utterance> utterances;
    std::vector<std::string> events;
    std::vector<std::int32_t> provided;  // byte counts of the hand-outs, in order
    std::function<void()> onEnded;
};

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::int16_t> fromBigEndian(const std::vector<std::uint8_t>& bytes) {
    // The division drops an odd last byte: 5 bytes give 2 samples.
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return out;
}

inline std::vector<std::uint8_t> toBigEndian(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // As unsigned, -2 becomes 0xFFFE and is stored as 0xFF, 0xFE.
        const auto u = static_cast<std::uint16_t>(samples[i]);
        out[2 * i] = static_cast<std::uint8_t>(u >> 8);
        out[2 * i + 1] = static_cast<std::uint8_t>(u & 0xff);
    }
    return out;
}

} // namespace vadtest
