/*
 * Turns float samples into 16-bit ones at another rate. start() fixes the rate ratio, addData()
 * passes samples through the resampler to write(), and full chunks go to the callback. flush()
 * must follow the last data, or the unfinished tail stays in the buffer.
 */
#include "WyPlatform/SoundFormatConverter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lexoria {

namespace {
[[noreturn]] void notImplemented() { throw std::logic_error("not implemented"); }

// Out-of-range input is clamped rather than wrapped into the opposite sign.
int toSample(double scaled) { return static_cast<int>(std::clamp(std::trunc(scaled), -32768.0, 32767.0)); }
}  // namespace

SoundFormatConverter::SoundFormatConverter(ChunkCallback callback, std::size_t chunkSize)
    : callback_(std::move(callback)), chunkSize_(chunkSize) {}

void SoundFormatConverter::setChannelIn(int) { notImplemented(); }
void SoundFormatConverter::setChannelOut(int) { notImplemented(); }
void SoundFormatConverter::setFormatIn(const std::string&) { notImplemented(); }
void SoundFormatConverter::setFormatOut(const std::string&) { notImplemented(); }
void SoundFormatConverter::setSizeIn(int) { notImplemented(); }
void SoundFormatConverter::setSizeOut(int) { notImplemented(); }

void SoundFormatConverter::start() {
  // A zero or negative rate would make every input sample cover no or infinite output.
  if (!(rateIn_ > 0) || !(rateOut_ > 0) || !std::isfinite(rateIn_) || !std::isfinite(rateOut_))
    throw std::invalid_argument("SoundFormatConverter: rates must be positive");
  // Output samples per input sample. From 44100 to 22050 this is 0.5, so two inputs average into
  // one output. Rates set later have no effect until the next start().
  ratio_ = rateOut_ / rateIn_;
  resampler_.reset(ratio_);
  output_ = platform::ByteArray();
}

void SoundFormatConverter::write(double value) {
  // Full scale 1.0 becomes 32767, 0.5 is cut from 16383.5 to 16383, and 1.5 is clamped to 32767.
  output_.writeShort(toSample(value * 32767));
  // Checked after each two-byte sample, so an odd chunk size of 3 yields chunks of 4 bytes.
  if (output_.length() >= chunkSize_) deliver();
}

void SoundFormatConverter::deliver() {
  platform::ByteArray chunk = std::move(output_);
  // The buffer is renewed before the callback runs, so the receiver works on a chunk of its own.
  output_ = platform::ByteArray();
  // Writing left the position at the end; the receiver reads from the start.
  chunk.setPosition(0);
  if (callback_) callback_(chunk);
}

void SoundFormatConverter::addData(platform::ByteArray& bytes) {
  while (bytes.bytesAvailable() >= 4) resampler_.add(bytes.readFloat(), [this](double v) { write(v); });
}

void SoundFormatConverter::flush() {
  if (resampler_.hasPartial()) {
    // Goes straight to the buffer, not through write(), so that the last sample leaves in one
    // chunk with whatever is waiting there.
    output_.writeShort(toSample(resampler_.partial() * 32767));
    // Keeps a second flush() from sending the same partial sample again.
    resampler_.clear();
  }
  if (output_.length() > 0) deliver();
}

}  // namespace lexoria
