#include "platform/audio/FakeMicrophone.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/Clock.h"

namespace platform {

namespace {

class ReplaySource : public CaptureSource {
public:
  explicit ReplaySource(std::shared_ptr<const std::vector<float>> samples)
      : samples_(std::move(samples)), start_(monotonicClock().now()) {}
  void drain(std::vector<float>& out) override {
    const double elapsed = std::max(0.0, monotonicClock().now() - start_);
    // Rounded so that steps of 1/60 s never lose a sample to floating-point error.
    const auto due = static_cast<std::size_t>(std::llround(elapsed * 16000.0));
    for (; delivered_ < due; ++delivered_) out.push_back(delivered_ < samples_->size() ? (*samples_)[delivered_] : 0.0f);
  }

private:
  std::shared_ptr<const std::vector<float>> samples_;
  double start_;
  std::size_t delivered_ = 0;
};

std::vector<float> loadWav(const std::string& path) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
    throw std::runtime_error("FakeMicrophone: cannot read " + path + ": " + SDL_GetError());
  SDL_AudioStream* conv = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, 16000);
  if (!conv) {
    SDL_FreeWAV(buf);
    throw std::runtime_error(std::string("FakeMicrophone: cannot convert: ") + SDL_GetError());
  }
  const int put = SDL_AudioStreamPut(conv, buf, static_cast<int>(len));
  SDL_FreeWAV(buf);
  SDL_AudioStreamFlush(conv);
  std::vector<float> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(conv)) / sizeof(float));
  const int got = put == 0 ? SDL_AudioStreamGet(conv, out.data(), static_cast<int>(out.size() * sizeof(float))) : -1;
  SDL_FreeAudioStream(conv);
  if (got < 0) throw std::runtime_error("FakeMicrophone: cannot convert " + path);
  out.resize(static_cast<std::size_t>(got) / sizeof(float));
  return out;
}

}  // namespace

FakeMicrophone::FakeMicrophone(std::vector<float> samples, std::string name)
    : samples_(std::make_shared<const std::vector<float>>(std::move(samples))), name_(std::move(name)) {}

std::vector<float> FakeMicrophone::loadSamples(const std::string& path) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) return loadWav(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("FakeMicrophone: cannot read " + path);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

std::unique_ptr<CaptureSource> FakeMicrophone::open(int index, std::string& error) {
  if (index > 0) {
    error = "no capture device " + std::to_string(index);
    return nullptr;
  }
  return std::make_unique<ReplaySource>(samples_);
}

}  // namespace platform
