#include "WyPlatform/SoundRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "WyPlatform/AreaResampler.h"

namespace lexoria {

SoundRecorder::SoundRecorder(std::shared_ptr<platform::ByteArray> buffer)
    : ownsBuffer_(buffer == nullptr), buffer_(buffer ? std::move(buffer) : std::make_shared<platform::ByteArray>()) {}

double SoundRecorder::length() const { return static_cast<double>(buffer_->length()) / 2 / rate_; }

void SoundRecorder::normalize() {
  int peak = 0;
  buffer_->setPosition(0);
  while (buffer_->bytesAvailable() >= 2) peak = std::max(peak, std::abs(static_cast<int>(buffer_->readShort())));
  buffer_->setPosition(buffer_->length());
  amplification_ = peak == 0 ? NORMALIZE_AMPLIFIER_LIMIT
                             : std::min(static_cast<double>(SAMPLE_VALUE_MAX) / peak, NORMALIZE_AMPLIFIER_LIMIT);
}

std::shared_ptr<platform::Sound> SoundRecorder::getSound(double start, double end) {
  const double b0 = std::floor(start * rate_) * 2;
  const double n = std::ceil(end * rate_) * 2 - b0;
  const auto length = static_cast<double>(buffer_->length());
  // The span comes from a recognition reply: a NaN bound gives nothing, and an end past the
  // recording (however far) stops at its end before anything is sized from it.
  if (!(b0 >= 0) || b0 >= length || !(n > 0)) return nullptr;
  buffer_->setPosition(static_cast<std::size_t>(b0));
  const auto samples = static_cast<std::size_t>(std::min(n, length - b0) / 2);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(static_cast<double>(samples) * (platform::Sound::kRate / rate_)) + 2);
  AreaResampler resampler(platform::Sound::kRate / rate_);
  auto emit = [&out](double v) { out.push_back(static_cast<float>(std::clamp(v, -1.0, 1.0))); };
  for (std::size_t left = samples; left > 0 && buffer_->bytesAvailable() >= 2; --left)
    resampler.add(amplification_ * buffer_->readShort() / 32768.0, emit);
  if (resampler.hasPartial()) emit(resampler.partial());
  if (out.empty()) return nullptr;
  return platform::Sound::fromSamples(out, 1);
}

void SoundRecorder::addData(const platform::ByteArray& bytes) {
  // Callers hand over freshly written buffers whose position stands at their end.
  buffer_->writeBytes(bytes.bytes());
}

void SoundRecorder::dispose() {
  if (ownsBuffer_) buffer_->clear();
}

}  // namespace lexoria
