#pragma once
// A capture backend with one device that replays recorded samples at the pace of the monotonic
// clock (so a stepped manual clock delivers exactly the samples of the elapsed time), then
// silence. For tests and for developing without a microphone.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/CaptureBackend.h"

namespace platform {

class FakeMicrophone : public CaptureBackend {
public:
  explicit FakeMicrophone(std::vector<float> samples, std::string name = "Fake microphone");
  // A ".wav" file (any WAV the backend reads, converted to 16 kHz mono float) or raw native float
  // samples at 16 kHz mono. Throws std::runtime_error when it cannot be read.
  static std::vector<float> loadSamples(const std::string& path);

  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {name_}; }
  std::unique_ptr<CaptureSource> open(int index, std::string& error) override;

private:
  std::shared_ptr<const std::vector<float>> samples_;
  std::string name_;
};

}  // namespace platform
