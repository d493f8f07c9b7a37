#include "platform/audio/Microphone.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.h"

namespace platform {

namespace {
std::shared_ptr<CaptureBackend>& backendSlot() {
  static std::shared_ptr<CaptureBackend> backend;
  return backend;
}
std::shared_ptr<CaptureBackend> backend() {
  auto& b = backendSlot();
  if (!b) b = makeSdlCaptureBackend();
  return b;
}
}  // namespace

void Microphone::setBackend(std::shared_ptr<CaptureBackend> b) { backendSlot() = std::move(b); }

bool Microphone::isSupported() { return backend()->supported(); }

std::vector<std::string> Microphone::names() { return backend()->deviceNames(); }

std::string Microphone::permissionStatus() { return names().empty() ? std::string() : std::string("granted"); }

std::shared_ptr<Microphone> Microphone::getMicrophone(int index, RunLoop* loop) {
  auto b = backend();
  const auto list = b->deviceNames();
  if (list.empty() || index >= static_cast<int>(list.size())) return nullptr;
  const int at = index < 0 ? -1 : index;
  const std::string name = list[static_cast<std::size_t>(std::max(at, 0))];
  return std::make_shared<Microphone>(b, at, name, loop ? *loop : RunLoop::main());
}

Microphone::Microphone(std::shared_ptr<CaptureBackend> b, int index, std::string name, RunLoop& loop)
    : backend_(std::move(b)), index_(index), name_(std::move(name)), loop_(loop) {}

Microphone::~Microphone() {
  *alive_ = false;
  token_.reset();
}

void Microphone::requestPermission() {
  std::weak_ptr<bool> alive = alive_;
  loop_.post(0, [this, alive] {
    if (alive.expired()) return;
    dispatchEventWith(PERMISSION_STATUS, false, Value("granted"));
  });
}

void Microphone::setGain(double gain) { gain_ = std::clamp(gain, 0.0, 100.0); }

void Microphone::setSilenceLevel(double level, int timeoutMs) {
  silenceLevel_ = std::clamp(level, 0.0, 100.0);
  silenceTimeoutMs_ = timeoutMs;
}

void Microphone::setSampleHandler(SampleHandler handler) {
  handler_ = std::move(handler);
  if (!handler_) {
    token_.reset();
    source_.reset();
    return;
  }
  if (source_) return;
  std::string error;
  source_ = backend_->open(index_, error);
  if (!source_) {
    trace("Microphone: cannot open " + name_ + ": " + error);
    dispatchEventWith(STATUS, false, Value{{"level", "error"}, {"code", "openFailed"}, {"text", error}});
    return;
  }
  activity_ = 0;
  token_ = loop_.add(FramePhase::Microphone, [this](double) { pump(); });
}

void Microphone::pump() {
  if (!source_) return;
  batch_.clear();
  source_->drain(batch_);
  if (batch_.empty()) return;
  const float factor = static_cast<float>(gain_ / 50.0);
  float peak = 0;
  for (float& s : batch_) {
    s = std::clamp(s * factor, -1.0f, 1.0f);
    peak = std::max(peak, std::fabs(s));
  }
  activity_ = peak * 100.0;
  // A copy: the handler may replace or clear itself.
  if (auto h = handler_) h(batch_);
}

}  // namespace platform
