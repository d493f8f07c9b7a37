#include "platform/video/VideoView.h"

namespace platform {

void VideoView::drawContent(Painter& painter, const RenderState& state) {
  if (!stream_) return;
  if (SDL_Texture* t = stream_->texture(painter.sdl())) painter.drawSdlTexture(t, {0, 0, width, height}, state);
}

}  // namespace platform
