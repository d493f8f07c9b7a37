#pragma once
// Streams 32-bit float mono samples at one rate into 16-bit big-endian mono samples at another,
// delivered in chunks of a chosen size.
#include <cstddef>
#include <functional>
#include <string>

#include "WyPlatform/AreaResampler.h"
#include "platform/data/ByteArray.h"

namespace lexoria {

class SoundFormatConverter {
public:
  using ChunkCallback = std::function<void(platform::ByteArray&)>;

  SoundFormatConverter(ChunkCallback callback, std::size_t chunkSize);

  double rateIn() const { return rateIn_; }
  void setRateIn(double r) { rateIn_ = r; }
  double rateOut() const { return rateOut_; }
  void setRateOut(double r) { rateOut_ = r; }

  // The fixed format: readable only; the setters fail with "not implemented".
  int channelIn() const { return 1; }
  int channelOut() const { return 1; }
  std::string formatIn() const { return "float"; }
  std::string formatOut() const { return "int"; }
  int sizeIn() const { return 4; }
  int sizeOut() const { return 2; }
  void setChannelIn(int);
  void setChannelOut(int);
  void setFormatIn(const std::string&);
  void setFormatOut(const std::string&);
  void setSizeIn(int);
  void setSizeOut(int);

  // Throws std::invalid_argument unless both rates are positive.
  void start();
  // Converts every whole float sample from the input's position on, in its byte order.
  void addData(platform::ByteArray& bytes);
  void flush();
  void dispose() { callback_ = nullptr; }

private:
  void write(double value);
  void deliver();
  ChunkCallback callback_;
  std::size_t chunkSize_;
  double rateIn_ = 44100, rateOut_ = 44100;
  double ratio_ = 1;
  AreaResampler resampler_;
  platform::ByteArray output_;
};

}  // namespace lexoria
