#pragma once

#include <cstdint>

namespace lexoria {

// Receives the utterances a SegmenterG4 finds, synchronously from inside its calls.
class SegmenterListenerG4 {
public:
    virtual ~SegmenterListenerG4() = default;
    // The utterance starts at this time (ms since the segmenter resumed).
    virtual void audioStarted(std::int32_t ms) = 0;
    // count bytes of the utterance's audio at offset in bytes; valid only during the call.
    virtual void audioProvided(const std::uint8_t* bytes, std::int32_t offset, std::int32_t count) = 0;
    // The utterance ends at this time; state 0 normal, 1 too long, 2 too loud.
    virtual void audioEnded(std::int32_t ms, std::int32_t state) = 0;
};

} // namespace lexoria
