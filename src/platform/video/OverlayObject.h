#pragma once
// Something drawn on the display engine's overlay, above the whole display tree, placed in
// stage coordinates: a box at (x, y) of width by height, turned by rotation about its origin
// and scaled, with an opacity.
#include "platform/core/RunLoop.h"
#include "platform/display/rendering/Painter.h"

namespace platform {

class Engine;

class OverlayObject {
public:
  OverlayObject() = default;
  virtual ~OverlayObject() { removeFromOverlay(); }
  OverlayObject(const OverlayObject&) = delete;
  OverlayObject& operator=(const OverlayObject&) = delete;

  void addToOverlay(Engine& engine);
  void removeFromOverlay();
  bool onOverlay() const { return static_cast<bool>(drawer_); }

  double x = 0, y = 0;
  double width = 0, height = 0;
  double alpha = 1;
  double rotation = 0;  // radians
  double scaleX = 1, scaleY = 1;
  bool visible = true;

  // Draws now with the painter in stage coordinates (what the overlay pass does).
  void draw(Painter& painter);

protected:
  // Fills the box (0, 0, width, height) of the given state.
  virtual void drawContent(Painter& painter, const RenderState& state) = 0;
  // The renderer lost every texture made on it.
  virtual void onRendererReset() {}

private:
  LoopToken drawer_;
  LoopToken resetHook_;
};

}  // namespace platform
