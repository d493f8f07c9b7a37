#pragma once
// A video file decoded with FFmpeg on the main thread, a step at a time: each frame decodes
// only what the clock has reached (plus a little sound ahead for the mixer). Its sound plays
// through the SoundMixer; its picture is read as the current frame or uploaded into a
// streaming texture of the render device. Only local files are opened.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundMixer.h"
#include "platform/backend/Pixels.h"
#include "platform/backend/Render.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/core/RunLoop.h"

namespace platform {

// One decoded picture: yuv420p planes (Y, U, V) or a single RGBA plane.
struct VideoFrame {
  int width = 0;
  int height = 0;
  double time = 0;  // presentation time in seconds
  bool yuv = true;
  std::vector<std::uint8_t> planes[3];
  int pitches[3] = {0, 0, 0};
};

class VideoStream : public EventDispatcher {
public:
  // Event types. "error" carries the reason text.
  static constexpr const char* BUFFER_FULL = "bufferFull";      // a picture is ready after open or seek
  static constexpr const char* PLAY_COMPLETE = "playComplete";  // once when the end is reached
  static constexpr const char* ERROR = "error";

  struct Options {
    SoundMixer* mixer = nullptr;  // SoundMixer::shared() when null
    RunLoop* loop = nullptr;      // RunLoop::main() when null
  };

  VideoStream() : VideoStream(Options{}) {}
  explicit VideoStream(Options options);
  ~VideoStream() override;

  // Opens a local file path or file:// address, paused at 0 seconds. Failures arrive as an
  // "error" event in a later frame.
  void open(const std::string& pathOrUrl);
  void close();
  bool isOpen() const;

  void play();  // from the current time
  void pause();
  void resume() { play(); }
  bool paused() const { return paused_; }
  void seek(double seconds);
  double time() const;  // seconds
  double duration() const { return duration_; }
  void setVolume(double v);
  double volume() const { return volume_; }

  int videoWidth() const;
  int videoHeight() const;
  // The picture for the current time; null before the first one is decoded.
  const VideoFrame* currentFrame() const { return hasCurrent_ ? &current_ : nullptr; }
  // How many distinct pictures have been shown since open.
  std::uint64_t framesShown() const { return framesShown_; }
  // Names the current picture, never the same for two pictures in the process (0: none); a
  // frame showing the same picture as the last need not be drawn again.
  std::uint64_t pictureSerial() const { return hasCurrent_ ? pictureSerial_ : 0; }

  // The current picture in a streaming texture of `renderer` (re-uploaded only when it
  // changed); null without a picture. The stream owns the texture.
  backend::GpuTexture* texture(backend::Renderer* renderer);
  // Drops the texture without destroying it (its renderer already did).
  void forgetTexture() { texture_ = nullptr; }
  // A new RGBA buffer of the given size with the current picture scaled into it (white
  // without one); empty when it cannot be made.
  backend::Surface snapshot(int width, int height) const;

  // Decodes what the clock needs now (the run loop does this every frame).
  void update();

private:
  struct Decoder;
  void fail(const std::string& reason);
  void postEvent(const char* type, Value data = {});

  std::unique_ptr<Decoder> d_;
  SoundMixer* mixer_;
  RunLoop& loop_;
  LoopToken token_;
  LoopToken waitToken_;
  std::shared_ptr<SoundStream> sound_;
  bool paused_ = true;
  double baseTime_ = 0;     // media time when the clock was last anchored
  double anchorClock_ = 0;  // clock time of that anchor
  double duration_ = 0;
  double volume_ = 1;
  bool announceBuffer_ = false;
  bool ended_ = false;
  bool hasCurrent_ = false;
  VideoFrame current_;
  std::uint64_t framesShown_ = 0;
  std::uint64_t pictureSerial_ = 0;
  backend::GpuTexture* texture_ = nullptr;
  backend::Renderer* textureRenderer_ = nullptr;
  bool textureStale_ = true;
  Lifetime life_;
};

}  // namespace platform
