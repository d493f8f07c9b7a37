#pragma once
// One run of the sound-format converter bench: the input's bytes arrive in pieces of any size;
// on every arrival whole 4-byte float samples are read in chunks of at most 8192 bytes and
// converted (a partial sample waits for the next piece); the end flushes the converter and
// hands over everything converted.
#include <functional>
#include <string>
#include <string_view>

#include "WyPlatform/SoundFormatConverter.h"
#include "platform/data/ByteArray.h"

namespace lexoria {

class SoundConverterRun {
public:
  static constexpr std::size_t BUFFER_SIZE = 1600;
  static constexpr std::size_t READ_CHUNK = 8192;
  static constexpr double RATE_IN = 22050;
  static constexpr double RATE_OUT = 16000;

  SoundConverterRun();
  SoundConverterRun(const SoundConverterRun&) = delete;
  SoundConverterRun& operator=(const SoundConverterRun&) = delete;

  // A piece of the input arrived (it may end inside a sample).
  void received(std::string_view bytes);
  // The input is complete: the rest is read, the converter flushed and disposed.
  void completed();

  // 16-bit big-endian mono samples at the output rate, so far.
  const std::string& output() const { return output_; }
  bool finished() const { return finished_; }

private:
  void readAvailable();

  SoundFormatConverter converter_;
  std::string pending_;
  std::string output_;
  bool finished_ = false;
};

}  // namespace lexoria
