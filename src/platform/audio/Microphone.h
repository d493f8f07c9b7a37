#pragma once
// A microphone capturing 16 kHz mono float samples. Capture runs while a sample handler is set;
// each frame's Microphone phase drains what was captured, applies the gain and hands it to the
// handler in order. Linux has no microphone permission prompt: a present device counts as
// granted.
// Echo suppression "halfDuplex" cancels what the sound output plays from the capture;
// "headset" leaves the capture as it is. The silence level gates the capture: it is active from
// the first batch louder than the level until no batch has been for the silence time-out, and
// while it is inactive no samples are delivered and the activity level reads 0; each change is
// an "activity" event. Level 0 keeps it active always.
// Closing never waits for the device, and a capture that delivers nothing for kStallSeconds is
// reported as an error status. An opening waits (bounded) for a close only when the driver
// refuses it while one is pending.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/CaptureBackend.h"
#include "platform/audio/EchoCanceller.h"
#include "platform/audio/EchoReference.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/core/RunLoop.h"

namespace platform {

class Microphone : public EventDispatcher {
public:
  static constexpr int kRateKHz = 16;
  // Event types. "status" carries {level, code, text}; "permissionStatus" carries "granted".
  static constexpr const char* STATUS = "status";
  static constexpr const char* PERMISSION_STATUS = "permissionStatus";
  // Carries {activating, activityLevel}.
  static constexpr const char* ACTIVITY = "activity";
  static constexpr const char* STALLED = "captureStalled";  // the code of a stall's status
  static constexpr double kStallSeconds = 3;
  // How long an opening refused by the driver waits for a capture device still closing.
  static constexpr double kReopenWaitSeconds = 1;

  using SampleHandler = std::function<void(std::span<const float>)>;

  // Replaces where samples come from (null: the system's capture devices).
  static void setBackend(std::shared_ptr<CaptureBackend> backend);
  // Replaces what "halfDuplex" cancels (null: what SoundMixer::shared() plays).
  static void setEchoReference(std::shared_ptr<EchoReference> reference);
  static bool isSupported();
  static std::vector<std::string> names();
  // The default microphone (index -1) or the one at index; null when there is none.
  static std::shared_ptr<Microphone> getMicrophone(int index = -1, RunLoop* loop = nullptr);
  // "granted" while a capture device exists, empty otherwise.
  static std::string permissionStatus();

  ~Microphone() override;

  // Answers with a "permissionStatus" event in a later frame, never synchronously.
  void requestPermission();

  const std::string& name() const { return name_; }
  int index() const { return index_; }
  bool muted() const { return backend_->muted(index_); }

  double gain() const { return gain_; }
  void setGain(double gain);  // 0 to 100; 50 leaves the samples as captured
  int rate() const { return kRateKHz; }
  // Only 16 kHz is captured; false (and no change) for any other rate.
  bool setRate(int kHz) { return kHz == kRateKHz; }
  const std::string& codec() const { return codec_; }
  void setCodec(std::string codec) { codec_ = std::move(codec); }
  double silenceLevel() const { return silenceLevel_; }
  int silenceTimeout() const { return silenceTimeoutMs_; }
  void setSilenceLevel(double level, int timeoutMs = -1);
  const std::string& echoSuppressionMode() const { return echoMode_; }
  void setEchoSuppressionMode(std::string mode);
  // Peak of the last batch after the gain and echo suppression, 0 to 100; 0 while the silence
  // level holds the capture; -1 while not capturing.
  double activityLevel() const {
    if (!capturing()) return -1;
    return active_ ? activity_ : 0;
  }
  bool active() const { return capturing() && active_; }

  // Setting a handler opens capture, clearing it closes capture.
  void setSampleHandler(SampleHandler handler);
  bool capturing() const { return source_ != nullptr; }

  Microphone(std::shared_ptr<CaptureBackend> backend, int index, std::string name, RunLoop& loop);

private:
  void pump();
  void updateActivity(double now);
  void watchStall(double now, bool delivered);
  void stopCapture();

  std::shared_ptr<CaptureBackend> backend_;
  int index_;
  std::string name_;
  RunLoop& loop_;
  double gain_ = 50;
  std::string codec_ = "Speex";
  double silenceLevel_ = 10;
  int silenceTimeoutMs_ = 2000;
  std::string echoMode_ = "halfDuplex";
  double activity_ = 0;
  bool active_ = false;
  double lastSound_ = 0;
  double lastSamples_ = 0;
  bool stallReported_ = false;
  std::unique_ptr<EchoCanceller> echo_;
  SampleHandler handler_;
  std::unique_ptr<CaptureSource> source_;
  std::vector<float> batch_;
  LoopToken token_;
  LoopToken waitToken_;  // capturing needs every frame
  Lifetime life_;
};

}  // namespace platform
