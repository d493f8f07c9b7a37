#pragma once
// Where a window opens: a remembered rectangle kept on the usable part of a display, or a first
// size that fits. Rectangles here are a frame's top-left corner with the client area's size,
// which is what window creation takes and what is remembered between runs.
#include <optional>
#include <vector>

#include "platform/backend/Pixels.h"
#include "platform/backend/Window.h"

namespace platform {

struct WindowRect {
  int x = 0, y = 0;  // the frame's top-left corner
  int width = 0, height = 0;  // the client area
  bool operator==(const WindowRect&) const = default;
};

// The remembered rectangle (or, without one, a client area of firstWidth by firstHeight centred
// on the main display) moved and cut so that its frame lies wholly in the usable area of the
// display it lies most on (centred on the main one when it lies on none). A first size too large shrinks
// keeping its aspect ratio; a remembered one is cut to fit on each side. Without areas the
// rectangle stays as asked.
WindowRect fitWindow(const std::optional<WindowRect>& remembered, int firstWidth, int firstHeight,
                     const std::vector<backend::Rect>& areas, const backend::FrameBorders& borders);

}  // namespace platform
