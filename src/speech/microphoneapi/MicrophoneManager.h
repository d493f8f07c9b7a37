#pragma once
// A small microphone API: picks a usable microphone, applies a preset by device kind, captures
// 16 kHz mono audio and reports it as 1600-byte chunks of 16-bit samples ("sampling") and its
// diagnostics as "log" events. Subclasses replace the sample handler.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/Microphone.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/data/ByteArray.h"

namespace lexoria {

class MicrophoneManager : public platform::EventDispatcher {
public:
  static constexpr std::uint32_t DEVICE_WINDOWS = 1;
  static constexpr std::uint32_t DEVICE_MAC = 2;
  static constexpr std::uint32_t DEVICE_ANDROID = 3;
  static constexpr std::uint32_t DEVICE_IOS = 4;
  static constexpr std::uint32_t DEVICE_TAVIMO = 5;
  static constexpr const char* TAG = "[MicrophoneManager]";
  static constexpr std::uint32_t MAX_BYTE_LENGTH = 1600;
  static constexpr double FINISHED_MIC_SAMPLE_DATA_INTERVAL = 100;  // ms
  // Dispatched when the open microphone stops delivering samples (a stalled or unplugged
  // device); its data is the status text.
  static constexpr const char* LOST = "microphoneLost";

  // Gain, silence level (0 to 100), silence time-out and echo suppression for one opening.
  struct Preset {
    double gain;
    double silenceLevel;
    int silenceTimeout;  // ms
    const char* echoSuppressionMode;
  };
  static Preset presetFor(std::uint32_t device, bool isUseHeadSet);

  // A 32-bit float sample as a stored 16-bit sample: x × 32767 cut toward zero, of which the
  // low 16 bits are kept (no clamping). A value past the 32-bit range (a corrupt replay file)
  // gives 0 instead of undefined behaviour.
  static std::uint16_t toSample16(float x);

  explicit MicrophoneManager(platform::RunLoop& loop = platform::RunLoop::main());
  ~MicrophoneManager() override;

  virtual bool openMicrophone(std::uint32_t device, bool isUseHeadSet);
  void closeMicrophone();

  bool utteranceEnded() const { return utteranceEnded_; }
  void utteranceEnded(bool v) { utteranceEnded_ = v; }

  void setGain(double gain);
  double getGain() const;                 // -1 without a microphone
  double getMicActivityLevel() const;     // 0 to 100; -1 without a microphone
  std::optional<std::string> getMicName() const;
  static std::vector<std::string> getMicNames();

  // The microphone in use (it may stay recorded after a failed opening).
  const std::shared_ptr<platform::Microphone>& microphone() const { return m_Mic; }
  bool isOpen() const { return open_; }

protected:
  virtual void sampleDataHandler(std::span<const float> batch);
  void onMicStatus(const platform::Value& status);
  void onMicActivity(bool activating, double activityLevel);
  void log(const std::string& text);
  platform::RunLoop& loop() { return loop_; }

  std::shared_ptr<platform::Microphone> m_Mic;
  std::int32_t m_nRate = 16;

private:
  static platform::ByteArray& recBytes();
  static std::shared_ptr<platform::ByteArray>& recBytesPtr();
  void reportChunk();
  void flushTimerHandler();

  platform::RunLoop& loop_;
  platform::LoopToken flushTimer_;
  platform::Listener statusListener_;
  bool utteranceEnded_ = false;
  bool open_ = false;
};

}  // namespace lexoria
