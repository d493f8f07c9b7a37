/*
 * Passes raw sound bytes through a rate converter as they arrive and gathers the result. New bytes
 * join pending_, whole samples go on to the converter, and its callback appends to output_. After
 * completion, further input is ignored.
 */
#include "benches/SoundConverterRun.h"

#include <algorithm>

#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

SoundConverterRun::SoundConverterRun()
    : converter_(
          [this](ByteArray& buffer) {
            output_.append(reinterpret_cast<const char*>(buffer.bytes().data()), buffer.length());
            trace("CONVERTED & WROTE: " + std::to_string(buffer.length()));
          },
          BUFFER_SIZE) {
  converter_.setRateIn(RATE_IN);
  converter_.setRateOut(RATE_OUT);
  converter_.start();
}

void SoundConverterRun::received(std::string_view bytes) {
  if (finished_) return;
  pending_.append(bytes);
  readAvailable();
}

void SoundConverterRun::completed() {
  if (finished_) return;
  readAvailable();
  // Flushing comes before disposal, so that samples still held in the converter can reach output_.
  converter_.flush();
  converter_.dispose();
  finished_ = true;
}

void SoundConverterRun::readAvailable() {
  trace("LOADED: " + std::to_string(pending_.size()));
  std::size_t at = 0;
  // With 10003 bytes pending, chunks of 8192 and 1808 go out and 3 bytes stay.
  while (pending_.size() - at >= 4) {
    // Whole samples only: a partial one waits for the next piece.
    const std::size_t n = std::min(READ_CHUNK, (pending_.size() - at) / 4 * 4);
    auto chunk = ByteArray::fromString(std::string_view(pending_).substr(at, n));
    converter_.addData(chunk);
    trace("READ & CONVERTING: " + std::to_string(n));
    at += n;
  }
  pending_.erase(0, at);
}

}  // namespace lexoria
