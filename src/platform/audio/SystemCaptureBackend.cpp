#include <string>

#include "platform/audio/CaptureBackend.h"
#include "platform/audio/PulseSources.h"
#include "platform/backend/Audio.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

class SystemCaptureSource : public CaptureSource {
public:
  explicit SystemCaptureSource(std::unique_ptr<backend::AudioCapture> device) : device_(std::move(device)) {}
  // Destroyed on the closing thread: closing waits as long as the device delivers nothing.
  void drain(std::vector<float>& out) override { device_->drain(out); }

private:
  std::unique_ptr<backend::AudioCapture> device_;
};

class SystemCaptureBackend : public CaptureBackend {
public:
  SystemCaptureBackend() {
    std::string error;
    audio_ = std::make_unique<backend::AudioSubsystem>(error);
    if (!audio_->up()) {
      audio_.reset();
      trace("Microphone: audio unavailable: " + error);
    }
  }
  ~SystemCaptureBackend() override {
    if (!audio_) return;
    // Quitting audio closes every device, the one still closing too: when a close still waits
    // after a second, audio stays up.
    if (!waitForCaptureCloses(1.0)) {
      trace("Microphone: a capture device is still closing; audio stays open");
      (void)audio_.release();
    }
  }
  bool supported() const override { return audio_ != nullptr; }
  std::vector<std::string> deviceNames() const override {
    if (!audio_) return {};
    return backend::captureDeviceNames();
  }
  // The pulseaudio and pipewire drivers name a capture device by its source's description.
  bool muted(int index) const override {
    if (!audio_) return false;
    const std::string d = backend::audioDriver();
    // The dummy and disk drivers have no sound server behind them.
    if (d == "dummy" || d == "disk") return false;
    const auto sources = d == "pulseaudio" || d == "pipewire" ? pulseSources() : std::nullopt;
    if (!sources) {
      static bool told = false;
      if (!told) trace("Microphone: no PulseAudio server behind audio driver " + d + "; microphones are taken as not muted");
      told = true;
      return false;
    }
    const std::optional<std::string> name = nameOf(index);
    for (const auto& s : *sources)
      if (name ? s.description == *name : s.isDefault) return s.muted;
    return false;
  }
  std::unique_ptr<CaptureSource> open(int index, std::string& error) override {
    if (!audio_) {
      error = "audio unavailable";
      return nullptr;
    }
    const std::optional<std::string> name = nameOf(index);
    if (index >= 0 && !name) {
      error = "no capture device " + std::to_string(index);
      return nullptr;
    }
    auto device = backend::AudioCapture::open(name.value_or(""), error);
    if (!device) return nullptr;
    return std::make_unique<SystemCaptureSource>(std::move(device));
  }

private:
  // The device's name at index; nothing for the default (-1) or an index past the list.
  static std::optional<std::string> nameOf(int index) {
    if (index < 0) return std::nullopt;
    const auto names = backend::captureDeviceNames();
    if (static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
    return names[static_cast<std::size_t>(index)];
  }

  std::unique_ptr<backend::AudioSubsystem> audio_;
};

}  // namespace

std::shared_ptr<CaptureBackend> makeSystemCaptureBackend() { return std::make_shared<SystemCaptureBackend>(); }

}  // namespace platform
