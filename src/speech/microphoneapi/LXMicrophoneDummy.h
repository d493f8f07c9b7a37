#pragma once
// The developer microphone: keeps the live microphone's pace but replaces every batch with as
// many bytes of a replay file (raw 32-bit floats, most significant byte first, 16 kHz mono, no
// header), then silence. The file comes through the content cache and replays from its start
// whenever the callback or the path is set.
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Lifetime.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"

namespace lexoria {

class LXMicrophoneDummy : public LXMicrophoneManager {
public:
  explicit LXMicrophoneDummy(platform::RunLoop& loop = platform::RunLoop::main());
  ~LXMicrophoneDummy() override;

  const std::optional<std::string>& dummyAudioSource() const { return dummyAudioSource_; }
  void dummyAudioSource(std::optional<std::string> path);
  void callback(Callback cb) override;
  using LXMicrophoneManager::callback;

  bool replayFileOpen() const { return file_ && file_->is_open(); }

protected:
  void deliver(platform::ByteArray& batch) override;
  platform::ByteArray readFromDummyFile(std::size_t byteCount);
  void openDummyFile();

private:
  std::optional<std::string> dummyAudioSource_;
  std::unique_ptr<std::ifstream> file_;
  std::unique_ptr<platform::Lifetime> request_;
};

}  // namespace lexoria
