/*
 * Ties an object to the engine's overlay through two tokens, one for drawing and one for renderer
 * resets. Both callbacks capture the object, so the tokens must be released before it dies.
 */
#include "platform/video/OverlayObject.h"

#include "platform/display/Engine.h"

namespace platform {

void OverlayObject::addToOverlay(Engine& engine) {
  if (onOverlay()) return;
  drawer_ = engine.addOverlayDrawer([this](Painter& p) { draw(p); });
  resetHook_ = engine.addEventHook([this](const InputEvent& e) {
    if (e.type == InputEvent::Type::RenderDeviceReset) onRendererReset();
  });
}

void OverlayObject::removeFromOverlay() {
  drawer_.reset();
  resetHook_.reset();
}

void OverlayObject::draw(Painter& painter) {
  if (!visible || alpha <= 0 || width <= 0 || height <= 0) return;
  RenderState state;
  // Scaling and rotation come before translation, so both act about the box's own corner.
  state.matrix = Matrix::scaling(scaleX, scaleY)
                     .then(Matrix::rotation(rotation))
                     .then(Matrix::translation(x, y))
                     .then(painter.stageToWindow());
  state.alpha = alpha;
  drawContent(painter, state);
}

}  // namespace platform
