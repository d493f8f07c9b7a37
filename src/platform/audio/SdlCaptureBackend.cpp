#include <SDL.h>

#include <string>

#include "platform/audio/CaptureBackend.h"
#include "platform/audio/PulseSources.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

class SdlCaptureSource : public CaptureSource {
public:
  explicit SdlCaptureSource(SDL_AudioDeviceID dev) : dev_(dev) {}
  // Runs on the closing thread: SDL joins its capture thread, which waits as long as the device
  // delivers nothing.
  ~SdlCaptureSource() override { SDL_CloseAudioDevice(dev_); }
  void drain(std::vector<float>& out) override {
    for (;;) {
      constexpr Uint32 kSampleBytes = sizeof(float);
      const Uint32 queued = SDL_GetQueuedAudioSize(dev_) / kSampleBytes * kSampleBytes;
      if (queued == 0) return;
      const std::size_t at = out.size();
      out.resize(at + queued / sizeof(float));
      const Uint32 got = SDL_DequeueAudio(dev_, out.data() + at, queued);
      out.resize(at + got / sizeof(float));
      if (got < queued) return;
    }
  }

private:
  SDL_AudioDeviceID dev_;
};

class SdlCaptureBackend : public CaptureBackend {
public:
  SdlCaptureBackend() {
    init_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!init_) trace(std::string("Microphone: audio unavailable: ") + SDL_GetError());
  }
  ~SdlCaptureBackend() override {
    if (!init_) return;
    // Quitting SDL audio closes every device, the one still closing too: when a close still
    // waits after a second, SDL audio stays up.
    if (waitForCaptureCloses(1.0))
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else
      trace("Microphone: a capture device is still closing; SDL audio stays open");
  }
  bool supported() const override { return init_; }
  std::vector<std::string> deviceNames() const override {
    std::vector<std::string> names;
    if (!init_) return names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 1);
      names.emplace_back(name ? name : "");
    }
    return names;
  }
  // SDL's pulseaudio and pipewire drivers name a capture device by its source's description.
  bool muted(int index) const override {
    if (!init_) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string d = driver ? driver : "";
    // The dummy and disk drivers have no sound server behind them.
    if (d == "dummy" || d == "disk") return false;
    const auto sources = d == "pulseaudio" || d == "pipewire" ? pulseSources() : std::nullopt;
    if (!sources) {
      static bool told = false;
      if (!told) trace("Microphone: no PulseAudio server behind audio driver " + d + "; microphones are taken as not muted");
      told = true;
      return false;
    }
    const char* name = index >= 0 ? SDL_GetAudioDeviceName(index, 1) : nullptr;
    for (const auto& s : *sources)
      if (name ? s.description == name : s.isDefault) return s.muted;
    return false;
  }
  std::unique_ptr<CaptureSource> open(int index, std::string& error) override {
    if (!init_) {
      error = "audio unavailable";
      return nullptr;
    }
    const char* name = index >= 0 ? SDL_GetAudioDeviceName(index, 1) : nullptr;
    if (index >= 0 && !name) {
      error = "no capture device " + std::to_string(index);
      return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 16000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // queued: drained each frame on the main thread
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(name, 1, &want, nullptr, 0);
    if (dev == 0) {
      error = SDL_GetError();
      return nullptr;
    }
    SDL_PauseAudioDevice(dev, 0);
    return std::make_unique<SdlCaptureSource>(dev);
  }

private:
  bool init_ = false;
};

}  // namespace

std::shared_ptr<CaptureBackend> makeSdlCaptureBackend() { return std::make_shared<SdlCaptureBackend>(); }

}  // namespace platform
