#pragma once
// The system's sound devices: one playback device fed from the audio thread, capture devices
// drained on the main thread, and sound files decoded to the microphone's format. Samples are
// 32-bit floats, channels interleaved.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::backend {

// Starts the audio subsystem once per holder; false (and `error`) when there is none.
class AudioSubsystem {
public:
  explicit AudioSubsystem(std::string& error);
  ~AudioSubsystem();
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool up() const { return up_; }

private:
  bool up_ = false;
};

// A playback device that pulls `frames` frames into `out` on the audio thread.
class AudioOutput {
public:
  using Fill = void (*)(void* user, float* out, std::size_t frames);
  // The default device at `rate` Hz with `channels` channels; null (and `error`) when it cannot
  // be opened. It plays at once.
  static std::unique_ptr<AudioOutput> open(int rate, int channels, int bufferFrames, Fill fill, void* user,
                                           std::string& error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

private:
  AudioOutput() = default;
  static void callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int channels_ = 0;
  Fill fill_ = nullptr;
  void* user_ = nullptr;
};

// A capture device at 16 kHz mono, queued (no callback): drained on the main thread.
class AudioCapture {
public:
  // The named device (empty: the default); null (and `error`) when it cannot be opened.
  static std::unique_ptr<AudioCapture> open(const std::string& name, std::string& error);
  // Closing joins the device's thread, which waits as long as the device delivers nothing.
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;
  // Appends every sample captured since the previous call.
  void drain(std::vector<float>& out);

private:
  AudioCapture() = default;
  std::uint32_t device_ = 0;
};

std::vector<std::string> captureDeviceNames();
// The running audio driver's name ("pulseaudio", "pipewire", "dummy", "disk", ...), "" for none.
std::string audioDriver();
// A sound file (WAV) as 16 kHz mono samples. Throws std::runtime_error when it cannot be read.
std::vector<float> loadSpeechSamples(const std::string& path);

}  // namespace platform::backend
