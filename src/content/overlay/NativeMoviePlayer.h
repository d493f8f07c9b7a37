#pragma once
// A movie on the native overlay: a video file of the content cache or the application package,
// decoded by the platform's video stream, with play, stop, rewind and seek; start, frame, end
// and final callbacks (the final one exactly once, also after an error); an optional touch
// callback; and a snapshot texture. Only local files play: nothing is streamed or downloaded.
#include <functional>
#include <memory>
#include <string>

#include "content/overlay/NativeOverlayPlaceholder.h"
#include "platform/core/RunLoop.h"
#include "platform/display/textures/Texture.h"
#include "platform/video/VideoStream.h"
#include "platform/video/VideoView.h"

namespace lexoria {

class NativeMoviePlayer : public NativeOverlayPlaceholder {
public:
  using Callback = std::function<void()>;
  using FrameCallback = std::function<void(double seconds)>;
  using TouchCallback = std::shared_ptr<std::function<void()>>;

  static constexpr double volumeFactor = 0.5;

  // The mixer movie sound plays through (SoundMixer::shared() when null).
  static void setMixer(platform::SoundMixer* mixer);

  // A content path (looked up in the cache, then in the application package) or a file://
  // address. Throws platform::Error "[NativeMoviePlayer] <path> is not exists." when there is no
  // such local file, and for any address that is not a local file.
  static std::shared_ptr<NativeMoviePlayer> create(const std::string& pathOrUrl, bool autoPlay = true,
                                                   Callback onStarted = {}, FrameCallback onEnterFrame = {},
                                                   Callback onFinished = {}, Callback onFinally = {});
  NativeMoviePlayer();
  ~NativeMoviePlayer() override;

  void play();
  void stop();
  void rewind() { seek(0); }
  void seek(double offsetSeconds);

  // The video box: 320 by 240 until set, whatever the movie's own size.
  double width() const { return view_->width; }
  double height() const { return view_->height; }
  void setWidth(double w) override;
  void setHeight(double h) override;

  const TouchCallback& touchListener() const { return touch_; }
  void setTouchListener(TouchCallback callback);

  // A new texture of the current picture in the box's size; the caller owns it.
  platform::TexturePtr getTexture() const;
  void dispose() override;

  const std::shared_ptr<platform::VideoStream>& stream() const { return stream_; }
  bool isPlaying() const { return playing_; }

protected:
  void addNativeObject() override;
  void removeNativeObject() override;

private:
  void prepare(const std::string& fileUrl);
  void onStatus(platform::Event& e);
  void finalCallback();

  std::shared_ptr<platform::VideoView> view_;
  std::shared_ptr<platform::VideoStream> stream_;
  Callback onStarted_, onFinished_, onFinally_;
  FrameCallback onEnterFrame_;
  TouchCallback touch_;
  platform::Listener touchHandler_;
  bool waitingForStart_ = false;
  bool autoPlay_ = true;
  bool playing_ = false;
  platform::LoopToken frameWatch_;
};

}  // namespace lexoria
