#pragma once
// The picture of a VideoStream on the overlay, stretched into the view's box (320 by 240 until
// sized).
#include <memory>

#include "platform/display/textures/Texture.h"
#include "platform/video/OverlayObject.h"
#include "platform/video/VideoStream.h"

namespace platform {

class VideoView : public OverlayObject {
public:
  explicit VideoView(std::shared_ptr<VideoStream> stream = nullptr) : stream_(std::move(stream)) {
    width = 320;
    height = 240;
  }

  void setStream(std::shared_ptr<VideoStream> stream) { stream_ = std::move(stream); }
  const std::shared_ptr<VideoStream>& stream() const { return stream_; }
  // A new texture of the current picture scaled to width by height (white without a picture).
  TexturePtr snapshotTexture(int width, int height) const;

protected:
  void drawContent(Painter& painter, const RenderState& state) override;
  void onRendererReset() override {
    if (stream_) stream_->forgetTexture();
  }

private:
  std::shared_ptr<VideoStream> stream_;
};

}  // namespace platform
