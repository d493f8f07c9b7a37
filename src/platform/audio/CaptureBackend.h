#pragma once
// Where microphone samples come from: SDL capture devices, or a fake that replays a file.
// Samples are 16 kHz mono float.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CaptureSource {
public:
  virtual ~CaptureSource() = default;
  // Appends every sample captured since the previous call.
  virtual void drain(std::vector<float>& out) = 0;
};

class CaptureBackend {
public:
  virtual ~CaptureBackend() = default;
  virtual bool supported() const = 0;
  virtual std::vector<std::string> deviceNames() const = 0;
  // Whether the device at index (-1: the default) is muted. SDL reports no hardware mute.
  virtual bool muted(int /*index*/) const { return false; }
  // index -1 is the default device. Null with `error` set when it cannot be opened.
  virtual std::unique_ptr<CaptureSource> open(int index, std::string& error) = 0;
};

// SDL capture devices of the current audio driver, opened without a callback and drained with
// SDL_DequeueAudio.
std::shared_ptr<CaptureBackend> makeSdlCaptureBackend();

}  // namespace platform
