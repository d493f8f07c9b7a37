/*
 * Works out the opening rectangle in three steps: pick a display area, reduce the client size
 * until the frame fits there, then place the frame. WindowRect sizes exclude the borders, so these
 * are added before any comparison with an area.
 */
#include "platform/display/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

long overlap(const backend::Rect& a, const backend::Rect& b) {
  const long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  // Both sides must be positive: two negative gaps would multiply into a false overlap.
  return w > 0 && h > 0 ? w * h : 0;
}

// The frame's start on one axis: inside [lo, lo + room - extent], or at lo when it cannot fit.
int keepInside(int start, int extent, int lo, int room) { return std::max(lo, std::min(start, lo + room - extent)); }

}  // namespace

WindowRect fitWindow(const std::optional<WindowRect>& remembered, int firstWidth, int firstHeight,
                     const std::vector<backend::Rect>& areas, const backend::FrameBorders& b) {
  WindowRect r = remembered.value_or(WindowRect{0, 0, std::max(1, firstWidth), std::max(1, firstHeight)});
  if (areas.empty()) return r;
  const int sideW = b.left + b.right, sideH = b.top + b.bottom;
  const backend::Rect* area = &areas.front();
  // Stays 0 for a first opening or a remembered frame that touches no area, which leaves the first
  // area chosen and selects centring below. On equal overlaps the earlier area wins.
  long best = 0;
  if (remembered) {
    const backend::Rect frame{r.x, r.y, r.width + sideW, r.height + sideH};
    for (const auto& a : areas)
      if (long o = overlap(frame, a); o > best) {
        best = o;
        area = &a;
      }
  }
  const int roomW = std::max(1, area->w - sideW), roomH = std::max(1, area->h - sideH);
  if (r.width > roomW || r.height > roomH) {
    if (remembered) {
      r.width = std::min(r.width, roomW);
      r.height = std::min(r.height, roomH);
    } else {
      // One factor for both sides keeps the proportions: 1280 by 720 in a room of 1000 by 700
      // gives 0.78125, so 1000 by 562.
      const double s = std::min(double(roomW) / r.width, double(roomH) / r.height);
      r.width = std::max(1, static_cast<int>(std::floor(r.width * s)));
      r.height = std::max(1, static_cast<int>(std::floor(r.height * s)));
    }
  }
  const int frameW = r.width + sideW, frameH = r.height + sideH;
  if (best > 0) {
    r.x = keepInside(r.x, frameW, area->x, area->w);
    r.y = keepInside(r.y, frameH, area->y, area->h);
  } else {
    r.x = area->x + std::max(0, (area->w - frameW) / 2);
    r.y = area->y + std::max(0, (area->h - frameH) / 2);
  }
  return r;
}

}  // namespace platform
