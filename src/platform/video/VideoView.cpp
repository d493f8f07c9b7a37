#include "platform/video/VideoView.h"

#include <SDL.h>

#include "platform/display/Engine.h"
#include "platform/display/Painter.h"

namespace platform {

void VideoView::addToOverlay(Engine& engine) {
  if (onOverlay()) return;
  drawer_ = engine.addOverlayDrawer([this](Painter& p) { draw(p); });
  // A lost device takes every texture with it; the stream must make a new one.
  resetHook_ = engine.addEventHook([this](const SDL_Event& e) {
    if (e.type == SDL_RENDER_DEVICE_RESET && stream_) stream_->forgetTexture();
  });
}

void VideoView::removeFromOverlay() {
  drawer_.reset();
  resetHook_.reset();
}

void VideoView::draw(Painter& painter) {
  if (!visible || alpha <= 0 || !stream_ || width <= 0 || height <= 0) return;
  SDL_Texture* t = stream_->texture(painter.sdl());
  if (!t) return;
  RenderState state;
  state.matrix = Matrix::scaling(scaleX, scaleY)
                     .then(Matrix::rotation(rotation))
                     .then(Matrix::translation(x, y))
                     .then(painter.stageToWindow());
  state.alpha = alpha;
  painter.drawSdlTexture(t, {0, 0, width, height}, state);
}

}  // namespace platform
