/*
 * Settles the permission question before opening the microphone, then passes captured batches on
 * as raw float bytes. openMicrophoneWithPermission either goes straight to openNow or waits for a
 * permission event that leads there, and openNow turns the outcome into a reason text. Once the
 * base class captures, sampleDataHandler packs a batch into the reused batch_ and deliver gives it
 * to the callback.
 */
#include "speech/microphoneapi/LXMicrophoneManager.h"

#include <stdexcept>

#include "platform/core/Trace.h"

namespace lexoria {

LXMicrophoneManager::LXMicrophoneManager(platform::RunLoop& loop) : MicrophoneManager(loop) {}

LXMicrophoneManager::~LXMicrophoneManager() {
  if (permissionMic_ && permissionListener_)
    permissionMic_->removeEventListener(platform::Microphone::PERMISSION_STATUS, permissionListener_);
}

bool LXMicrophoneManager::openMicrophone(std::uint32_t, bool) {
  throw std::logic_error(
      "Permission の確認が必要なため openMicrophone は使えなくなりました. openMicrophoneWithPermission を使用してください.");
}

// The qualified call bypasses the override above, which throws.
bool LXMicrophoneManager::openMicrophone_callFromSubClass(std::uint32_t device, bool isUseHeadSet) {
  return MicrophoneManager::openMicrophone(device, isUseHeadSet);
}

void LXMicrophoneManager::openMicrophoneWithPermission(std::uint32_t device, bool isUseHeadSet,
                                                       ResultCallback onResult) {
  if (!platform::Microphone::isSupported()) {
    if (onResult) onResult(false, std::string(ERROR_NOTSUPPORTED));
    return;
  }
  if (platform::Microphone::permissionStatus() == "granted") {
    openNow(device, isUseHeadSet, onResult);
    return;
  }
  auto mic = platform::Microphone::getMicrophone(-1, &loop());
  if (!mic) {
    if (onResult) onResult(false, std::string(ERROR_OPENFAILED));
    return;
  }
  // A newer request replaces a pending one: the earlier listener goes, so the earlier onResult is
  // not called.
  if (permissionMic_ && permissionListener_)
    permissionMic_->removeEventListener(platform::Microphone::PERMISSION_STATUS, permissionListener_);
  permissionMic_ = mic;
  permissionListener_ = mic->addEventListener(
      platform::Microphone::PERMISSION_STATUS, life_.guard([this, device, isUseHeadSet, onResult](platform::Event& e) {
        const bool granted = e.data().toString() == "granted";
        // The request is over: the listener and the asking microphone go (after this call).
        auto asked = std::move(permissionMic_);
        // The posted task keeps a reference until a later loop turn, so dropping permissionMic_
        // here cannot destroy the microphone while it is still dispatching this event.
        loop().post(0, [asked] {});
        if (granted)
          openNow(device, isUseHeadSet, onResult);
        else if (onResult)
          onResult(false, std::string(ERROR_NOTGRANTED));
      }));
  mic->requestPermission();
}

void LXMicrophoneManager::openNow(std::uint32_t device, bool isUseHeadSet, const ResultCallback& onResult) {
  if (openMicrophone_callFromSubClass(device, isUseHeadSet)) {
    // Replaces the preset's silence level of 10 or 15, which the base opening has just set.
    m_Mic->setSilenceLevel(0, -1);
    if (onResult) onResult(true, std::nullopt);
    return;
  }
  // A failed opening can leave a muted device in m_Mic, or nothing at all, hence the null check.
  const bool muted = m_Mic && m_Mic->muted();
  if (onResult) onResult(false, std::string(muted ? ERROR_MUTED : ERROR_MICROPHONEMANAGER_FAILED));
}

void LXMicrophoneManager::sampleDataHandler(std::span<const float> batch) {
  if (batch.empty()) return;
  // The same buffer serves the next batch, so a callback that needs the samples later has to copy
  // them.
  batch_.clear();
  for (float x : batch) batch_.writeFloat(x);
  batch_.setPosition(0);
  deliver(batch_);
}

void LXMicrophoneManager::deliver(platform::ByteArray& batch) {
  // Calling a copy lets the callback replace or clear itself while it runs.
  if (auto cb = callback_) cb(batch);
}

}  // namespace lexoria
