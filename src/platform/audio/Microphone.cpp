#include "platform/audio/Microphone.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {
std::shared_ptr<CaptureBackend>& backendSlot() {
  static std::shared_ptr<CaptureBackend> backend;
  return backend;
}
std::shared_ptr<CaptureBackend> captureBackend() {
  auto& b = backendSlot();
  if (!b) b = makeSystemCaptureBackend();
  return b;
}
std::shared_ptr<EchoReference>& referenceSlot() {
  static std::shared_ptr<EchoReference> reference;
  return reference;
}
// Without a mixer made nothing plays, so there is nothing to cancel yet.
std::shared_ptr<EchoReference> echoReference() {
  if (auto& r = referenceSlot()) return r;
  if (auto* mixer = SoundMixer::sharedIfMade()) return mixer->echoReference();
  return nullptr;
}
constexpr const char* kHalfDuplex = "halfDuplex";
}  // namespace

void Microphone::setBackend(std::shared_ptr<CaptureBackend> b) { backendSlot() = std::move(b); }

void Microphone::setEchoReference(std::shared_ptr<EchoReference> reference) { referenceSlot() = std::move(reference); }

bool Microphone::isSupported() { return captureBackend()->supported(); }

std::vector<std::string> Microphone::names() { return captureBackend()->deviceNames(); }

std::string Microphone::permissionStatus() { return names().empty() ? std::string() : std::string("granted"); }

std::shared_ptr<Microphone> Microphone::getMicrophone(int index, RunLoop* loop) {
  auto b = captureBackend();
  const auto list = b->deviceNames();
  if (list.empty() || index >= static_cast<int>(list.size())) return nullptr;
  const int at = index < 0 ? -1 : index;
  const std::string name = list[static_cast<std::size_t>(std::max(at, 0))];
  return std::make_shared<Microphone>(b, at, name, loop ? *loop : RunLoop::main());
}

Microphone::Microphone(std::shared_ptr<CaptureBackend> b, int index, std::string name, RunLoop& loop)
    : backend_(std::move(b)), index_(index), name_(std::move(name)), loop_(loop) {}

Microphone::~Microphone() {
  life_.end();
  stopCapture();
}

void Microphone::requestPermission() {
  loop_.post(0, life_.guard([this] { dispatchEventWith(PERMISSION_STATUS, false, Value("granted")); }));
}

void Microphone::setGain(double gain) { gain_ = std::clamp(gain, 0.0, 100.0); }

void Microphone::setSilenceLevel(double level, int timeoutMs) {
  silenceLevel_ = std::clamp(level, 0.0, 100.0);
  silenceTimeoutMs_ = timeoutMs;
}

void Microphone::setEchoSuppressionMode(std::string mode) {
  echoMode_ = std::move(mode);
  if (echoMode_ != kHalfDuplex) echo_.reset();
}

void Microphone::stopCapture() {
  token_.reset();
  waitToken_.reset();
  echo_.reset();
  // The device closes on the closing thread: a stalled one cannot hold the frame loop.
  retireCaptureSource(std::move(source_));
}

void Microphone::setSampleHandler(SampleHandler handler) {
  handler_ = std::move(handler);
  if (!handler_) {
    stopCapture();
    return;
  }
  if (source_) return;
  std::string error;
  // Asked before opening: a close that ends between a refused opening and the question would
  // otherwise go unseen, and the opening fail although the device is free again.
  const bool closing = captureClosesPending() > 0;
  source_ = backend_->open(index_, error);
  // A driver that captures from one device at a time refuses while the last one still closes on
  // the closing thread: only then does the opening wait for it, and not past kReopenWaitSeconds.
  if (!source_ && closing && waitForCaptureCloses(kReopenWaitSeconds)) {
    error.clear();
    source_ = backend_->open(index_, error);
  }
  if (!source_) {
    trace("Microphone: cannot open " + name_ + ": " + error);
    dispatchEventWith(STATUS, false, Value{{"level", "error"}, {"code", "openFailed"}, {"text", error}});
    return;
  }
  activity_ = 0;
  active_ = false;
  stallReported_ = false;
  lastSamples_ = monotonicClock().now();
  token_ = loop_.add(FramePhase::Microphone, [this](double) { pump(); });
  waitToken_ = loop_.addWaitSource([](WaitPlan& plan) { plan.within(0); });
}

void Microphone::watchStall(double now, bool delivered) {
  if (delivered) {
    lastSamples_ = now;
    stallReported_ = false;
    return;
  }
  if (stallReported_ || now - lastSamples_ < kStallSeconds) return;
  stallReported_ = true;
  const std::string text = "no samples for " + Value(kStallSeconds).toString() + " s";
  trace("Microphone: " + name_ + " delivers nothing: " + text);
  dispatchEventWith(STATUS, false, Value{{"level", "error"}, {"code", STALLED}, {"text", text}});
}

void Microphone::updateActivity(double now) {
  // Level 0 counts every batch as sound; level 100 none.
  const bool sound = silenceLevel_ <= 0 || activity_ > silenceLevel_;
  if (sound) lastSound_ = now;
  bool change = false;
  if (!active_ && sound) {
    active_ = change = true;
  } else if (active_ && !sound && silenceTimeoutMs_ >= 0 && (now - lastSound_) * 1000.0 >= silenceTimeoutMs_) {
    active_ = false;
    change = true;
  }
  if (change) dispatchEventWith(ACTIVITY, false, Value{{"activating", active_}, {"activityLevel", activityLevel()}});
}

void Microphone::pump() {
  if (!source_) return;
  batch_.clear();
  source_->drain(batch_);
  const double now = monotonicClock().now();
  watchStall(now, !batch_.empty());
  if (batch_.empty()) return;
  if (echoMode_ == kHalfDuplex && !echo_) {
    if (auto reference = echoReference()) echo_ = std::make_unique<EchoCanceller>(std::move(reference));
  }
  const float factor = static_cast<float>(gain_ / 50.0);
  for (float& s : batch_) s = std::clamp(s * factor, -1.0f, 1.0f);
  if (echo_) echo_->process(batch_);
  if (batch_.empty()) return;  // a partial 10 ms frame waits for the next batch
  float peak = 0;
  for (float s : batch_) peak = std::max(peak, std::fabs(s));
  activity_ = peak * 100.0;
  // Listeners may close the microphone.
  const auto watch = life_.watch();
  updateActivity(now);
  if (watch.ended() || !source_ || !active_) return;
  // A copy: the handler may replace or clear itself.
  if (auto h = handler_) h(batch_);
}

}  // namespace platform
