/*
 * Draws the stream's current picture stretched over the view's box and makes still textures of it.
 * A view without a stream draws nothing, while its still texture falls back to plain white.
 */
#include "platform/video/VideoView.h"

#include "platform/backend/Pixels.h"

namespace platform {

TexturePtr VideoView::snapshotTexture(int w, int h) const {
  if (w <= 0 || h <= 0) return nullptr;
  if (!stream_) return Texture::fromColor(w, h, 0xFFFFFFFF);
  backend::Surface s = stream_->snapshot(w, h);
  if (!s) return Texture::fromColor(w, h, 0xFFFFFFFF);
  return Texture::fromSurface(s);
}

void VideoView::drawContent(Painter& painter, const RenderState& state) {
  if (!stream_) return;
  if (backend::GpuTexture* t = stream_->texture(painter.renderer()))
    painter.drawGpuTexture(t, {0, 0, width, height}, state, stream_->pictureSerial());
}

}  // namespace platform
