#pragma once
// Where microphone samples come from: the system's capture devices, or a fake that replays a file.
// Samples are 16 kHz mono float.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A source is destroyed on the closing thread (retireCaptureSource): its destructor may block.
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
  // Whether the device at index (-1: the default) is muted.
  virtual bool muted(int /*index*/) const { return false; }
  // index -1 is the default device. Null with `error` set when it cannot be opened.
  virtual std::unique_ptr<CaptureSource> open(int index, std::string& error) = 0;
};

// The capture devices of the current audio driver, queued and drained each frame. Mute states
// come from the PulseAudio server when the driver plays through one.
std::shared_ptr<CaptureBackend> makeSystemCaptureBackend();

// Closing a capture device can wait on its driver's thread for as long as the device delivers
// nothing (a stalled or unplugged source): sources are destroyed in order on one thread of
// their own, so the frame loop never waits for them.
void retireCaptureSource(std::unique_ptr<CaptureSource> source);
// Sources retired and not yet destroyed.
std::size_t captureClosesPending();
// Blocks until every retired source is destroyed.
void waitForCaptureCloses();
// The same for at most `seconds` of wall time; false when a close is still waiting.
bool waitForCaptureCloses(double seconds);

}  // namespace platform
