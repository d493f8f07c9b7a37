/*
 * Hands out capture sources that share one sample buffer and one open count with their
 * ScriptedCapture. Shared ownership keeps both alive for a source that outlives the backend. A
 * drain appends the pending samples to the caller's vector and empties the buffer.
 */
#include "support/speech/ScriptedCapture.h"

#include <algorithm>

namespace testsupport::speech {

namespace {
class Source : public platform::CaptureSource {
public:
  Source(std::shared_ptr<std::vector<float>> pending, std::shared_ptr<std::atomic<int>> openNow)
      : pending_(std::move(pending)), openNow_(std::move(openNow)) {
    ++*openNow_;
  }
  ~Source() override { --*openNow_; }
  void drain(std::vector<float>& out) override {
    out.insert(out.end(), pending_->begin(), pending_->end());
    pending_->clear();
  }

private:
  std::shared_ptr<std::vector<float>> pending_;
  std::shared_ptr<std::atomic<int>> openNow_;
};
}  // namespace

std::unique_ptr<platform::CaptureSource> ScriptedCapture::open(int index, std::string& error) {
  if (index >= static_cast<int>(devices_.size())) {
    error = "no such device";
    return nullptr;
  }
  // A negative index stands for device 0, as in muted().
  if (!devices_[static_cast<std::size_t>(std::max(index, 0))].opens) {
    error = "device unavailable";
    return nullptr;
  }
  ++*opened_;
  return std::make_unique<Source>(pending_, openNow_);
}

}  // namespace testsupport::speech
