#include "platform/video/VideoView.h"

#include <SDL.h>

namespace platform {

TexturePtr VideoView::snapshotTexture(int w, int h) const {
  if (w <= 0 || h <= 0) return nullptr;
  if (!stream_) return Texture::fromColor(w, h, 0xFFFFFFFF);
  SDL_Surface* s = stream_->snapshot(w, h);
  if (!s) return Texture::fromColor(w, h, 0xFFFFFFFF);
  TexturePtr t = Texture::fromSurface(s);
  SDL_FreeSurface(s);
  return t;
}

void VideoView::drawContent(Painter& painter, const RenderState& state) {
  if (!stream_) return;
  if (SDL_Texture* t = stream_->texture(painter.sdl())) 
    painter.drawSdlTexture(t, {0, 0, width, height}, state, stream_->pictureSerial());
}

}  // namespace platform
