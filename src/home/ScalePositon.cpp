/*
 * Shifts a coordinate by half the margin around the view; with no view, it comes back as it was.
 */
#include "home/ScalePositon.h"

#include "WyPlatform/ApplicationView.h"

namespace lexoria {

double ScalePositon::toX(double x) {
  const auto& v = ApplicationView::view();
  return v ? x - (v->fullWidth() - v->width()) / 2 : x;
}

double ScalePositon::toY(double y) {
  const auto& v = ApplicationView::view();
  return v ? y - (v->fullHeight() - v->height()) / 2 : y;
}

}  // namespace lexoria
