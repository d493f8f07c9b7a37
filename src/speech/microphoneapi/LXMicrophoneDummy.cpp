/*
 * Replaces recorded sound with the bytes of a file, then with silence once the file runs out.
 * Incoming batches still set the pace: each one is swapped for a replay of matching size before
 * the base class delivers it.
 */
#include "speech/microphoneapi/LXMicrophoneDummy.h"

#include "content/LocalFile.h"
#include "content/ResourceDownloader.h"

namespace lexoria {

LXMicrophoneDummy::LXMicrophoneDummy(platform::RunLoop& loop) : LXMicrophoneManager(loop) {}

LXMicrophoneDummy::~LXMicrophoneDummy() = default;

void LXMicrophoneDummy::dummyAudioSource(std::optional<std::string> path) {
  dummyAudioSource_ = std::move(path);
  openDummyFile();
}

void LXMicrophoneDummy::callback(Callback cb) {
  LXMicrophoneManager::callback(std::move(cb));
  // Path and callback may be set in either order, as the file is requested only when both exist.
  // Setting the callback again restarts the replay from the beginning.
  openDummyFile();
}

void LXMicrophoneDummy::openDummyFile() {
  if (!callback() || !dummyAudioSource_) return;
  // Only the newest request may open its file: each request has a lifetime of its own, which the
  // next request ends, and the microphone's going ends the last.
  request_ = std::make_unique<platform::Lifetime>();
  // Until the new file opens, one opened earlier keeps playing; a failed request leaves it in
  // place.
  ResourceDownloader::resolvePath(*dummyAudioSource_, request_->guard([this](const std::shared_ptr<LocalFile>& f) {
    if (!f || !f->valid()) return;
    auto in = std::make_unique<std::ifstream>(f->path(), std::ios::binary);
    if (!in->is_open()) return;
    file_ = std::move(in);
  }));
}

platform::ByteArray LXMicrophoneDummy::readFromDummyFile(std::size_t byteCount) {
  platform::ByteArray out;
  if (file_ && file_->is_open()) {
    std::vector<std::uint8_t> bytes(byteCount);
    file_->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(byteCount));
    bytes.resize(static_cast<std::size_t>(file_->gcount()));
    out.writeBytes(bytes);
    // Peeking notices the end right after the last byte, so later batches are pure silence. With
    // 40 bytes left and 100 wanted, 40 are read and 15 zero floats fill the rest.
    if (file_->peek() == std::char_traits<char>::eof()) file_.reset();
  }
  while (out.length() < byteCount) out.writeFloat(0.0f);
  out.setPosition(0);
  return out;
}

void LXMicrophoneDummy::deliver(platform::ByteArray& batch) {
  if (!callback()) return;
  auto replay = readFromDummyFile(batch.length());
  LXMicrophoneManager::deliver(replay);
}

}  // namespace lexoria
