#pragma once
// The picture of a VideoStream on the display engine's overlay, above the whole display tree,
// placed in stage coordinates. The picture is stretched into the view's box, 320 by 240 until
// sized.
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/video/VideoStream.h"

namespace platform {

class Engine;
class Painter;

class VideoView {
public:
  VideoView() = default;
  explicit VideoView(std::shared_ptr<VideoStream> stream) : stream_(std::move(stream)) {}
  ~VideoView() { removeFromOverlay(); }
  VideoView(const VideoView&) = delete;
  VideoView& operator=(const VideoView&) = delete;

  void setStream(std::shared_ptr<VideoStream> stream) { stream_ = std::move(stream); }
  const std::shared_ptr<VideoStream>& stream() const { return stream_; }

  void addToOverlay(Engine& engine);
  void removeFromOverlay();
  bool onOverlay() const { return static_cast<bool>(drawer_); }

  double x = 0, y = 0;
  double width = 320, height = 240;
  double alpha = 1;
  double rotation = 0;  // radians
  double scaleX = 1, scaleY = 1;
  bool visible = true;

  void draw(Painter& painter);

private:
  std::shared_ptr<VideoStream> stream_;
  LoopToken drawer_;
  LoopToken resetHook_;
};

}  // namespace platform
