#pragma once
// The application's microphone: the opening goes through the permission request and reports
// failures as fixed reason texts, and every batch of raw float samples goes to one callback
// (no chunking). On Linux a present capture device counts as granted.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Lifetime.h"
#include "platform/data/ByteArray.h"
#include "speech/microphoneapi/MicrophoneManager.h"

namespace lexoria {

class LXMicrophoneManager : public MicrophoneManager {
public:
  static constexpr const char* ERROR_NOERROR = "Microphone ok.";
  static constexpr const char* ERROR_MICROPHONEMANAGER_FAILED = "MicrophoneManager::openMicrophone failed.";
  static constexpr const char* ERROR_NOTSUPPORTED = "Microphone not supported.";
  static constexpr const char* ERROR_OPENFAILED = "Opening default microphone device failed.";
  static constexpr const char* ERROR_NOTGRANTED = "Permisson for microphones not granted.";
  static constexpr const char* ERROR_MUTED = "Microphone muted.";

  // A batch of 32-bit float samples, most significant byte first, positioned at its start.
  using Callback = std::function<void(platform::ByteArray& samples)>;
  using ResultCallback = std::function<void(bool opened, const std::optional<std::string>& reason)>;

  explicit LXMicrophoneManager(platform::RunLoop& loop = platform::RunLoop::main());
  ~LXMicrophoneManager() override;

  // A program error: the permission has to be asked first.
  bool openMicrophone(std::uint32_t device, bool isUseHeadSet) override;
  // The answer comes at once when the permission is already decided, else after the user's.
  void openMicrophoneWithPermission(std::uint32_t device, bool isUseHeadSet, ResultCallback onResult);

  const Callback& callback() const { return callback_; }
  // None stops the delivery without closing the microphone.
  virtual void callback(Callback cb) { callback_ = std::move(cb); }

protected:
  bool openMicrophone_callFromSubClass(std::uint32_t device, bool isUseHeadSet);
  void sampleDataHandler(std::span<const float> batch) override;
  // Hands a batch to the callback; the dummy replaces its bytes first.
  virtual void deliver(platform::ByteArray& batch);

private:
  void openNow(std::uint32_t device, bool isUseHeadSet, const ResultCallback& onResult);

  Callback callback_;
  platform::ByteArray batch_;
  std::shared_ptr<platform::Microphone> permissionMic_;
  platform::Listener permissionListener_;
  platform::Lifetime life_;
};

}  // namespace lexoria
