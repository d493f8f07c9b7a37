/*
 * Loads samples from a file and replays them through ReplaySource, which works out from the
 * elapsed clock time how many samples are due and appends those not yet delivered. Each open()
 * starts a new replay from the first sample, while the sources share one immutable buffer.
 */
#include "platform/audio/FakeMicrophone.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/backend/Audio.h"
#include "platform/core/Clock.h"

namespace platform {

namespace {

class ReplaySource : public CaptureSource {
public:
  explicit ReplaySource(std::shared_ptr<const std::vector<float>> samples)
      : samples_(std::move(samples)), start_(monotonicClock().now()) {}
  void drain(std::vector<float>& out) override {
    // A negative time would turn into a huge count when cast to an unsigned type.
    const double elapsed = std::max(0.0, monotonicClock().now() - start_);
    // Rounded so that steps of 1/60 s never lose a sample to floating-point error.
    const auto due = static_cast<std::size_t>(std::llround(elapsed * 16000.0));
    // At 0.5 s 8000 samples are due; with 7840 already delivered, this call appends 160.
    for (; delivered_ < due; ++delivered_) out.push_back(delivered_ < samples_->size() ? (*samples_)[delivered_] : 0.0f);
  }

private:
  std::shared_ptr<const std::vector<float>> samples_;
  double start_;
  std::size_t delivered_ = 0;
};

std::vector<float> loadWav(const std::string& path) {
  try {
    return backend::loadSpeechSamples(path);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("FakeMicrophone: ") + e.what());
  }
}

}  // namespace

FakeMicrophone::FakeMicrophone(std::vector<float> samples, std::string name)
    : samples_(std::make_shared<const std::vector<float>>(std::move(samples))), name_(std::move(name)) {}

std::vector<float> FakeMicrophone::loadSamples(const std::string& path) {
  // The match is case-sensitive, and the length test keeps size() - 4 from wrapping around. Other
  // names are read as raw floats.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) return loadWav(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("FakeMicrophone: cannot read " + path);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Trailing bytes that do not fill a float are dropped: 10 bytes give 2 samples.
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

std::unique_ptr<CaptureSource> FakeMicrophone::open(int index, std::string& error) {
  // Negative indexes and 0 both open the single device.
  if (index > 0) {
    error = "no capture device " + std::to_string(index);
    return nullptr;
  }
  return std::make_unique<ReplaySource>(samples_);
}

}  // namespace platform
