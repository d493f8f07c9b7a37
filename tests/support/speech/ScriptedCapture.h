#pragma once
// A capture backend whose devices, mute flags and samples a test scripts: samples pushed with
// push() arrive at the next Microphone phase of the run loop, in one batch.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/CaptureBackend.h"

namespace testsupport::speech {

class ScriptedCapture : public platform::CaptureBackend {
public:
  struct Device {
    std::string name;
    bool muted = false;
    bool opens = true;  // false: listed, but opening it fails (unplugged, taken)
  };

  ScriptedCapture() : ScriptedCapture(std::vector<Device>{Device{"Test microphone"}}) {}
  explicit ScriptedCapture(std::vector<Device> devices, bool supported = true)
      : devices_(std::move(devices)), supported_(supported) {}

  bool supported() const override { return supported_; }
  std::vector<std::string> deviceNames() const override {
    std::vector<std::string> names;
    for (const auto& d : devices_) names.push_back(d.name);
    return names;
  }
  bool muted(int index) const override {
    if (devices_.empty()) return false;
    return devices_[static_cast<std::size_t>(index < 0 ? 0 : index)].muted;
  }
  std::unique_ptr<platform::CaptureSource> open(int index, std::string& error) override;

  // Queued for every open source.
  void push(const std::vector<float>& samples) { pending_->insert(pending_->end(), samples.begin(), samples.end()); }
  int opened() const { return *opened_; }
  // Sources close on the capture closing thread: the count waits for them.
  int openNow() const {
    platform::waitForCaptureCloses();
    return *openNow_;
  }

private:
  std::vector<Device> devices_;
  bool supported_;
  std::shared_ptr<std::vector<float>> pending_ = std::make_shared<std::vector<float>>();
  std::shared_ptr<int> opened_ = std::make_shared<int>(0);
  std::shared_ptr<std::atomic<int>> openNow_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace testsupport::speech
