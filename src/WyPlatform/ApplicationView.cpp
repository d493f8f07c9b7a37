/*
 * Builds a view from measured values and keeps the latest one in a single shared slot, which
 * create() replaces and view() reads.
 */
#include "WyPlatform/ApplicationView.h"

namespace lexoria {

namespace {
std::shared_ptr<ApplicationView>& current() {
  static std::shared_ptr<ApplicationView> v;
  return v;
}
}  // namespace

std::shared_ptr<ApplicationView> ApplicationView::create(double width, double height, double top, double left,
                                                         double fullWidth, double fullHeight, double fullTop,
                                                         double fullLeft, double resolution) {
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<ApplicationView> v(new ApplicationView());
  v->width_ = width;
  v->height_ = height;
  v->top_ = top;
  v->left_ = left;
  v->fullWidth_ = fullWidth;
  v->fullHeight_ = fullHeight;
  v->fullTop_ = fullTop;
  v->fullLeft_ = fullLeft;
  v->resolution_ = resolution;
  // Published only once every field is set. A view made earlier lives on while others still hold
  // it.
  current() = v;
  return v;
}

// Returns the slot itself, so a kept reference shows the next view after another create().
const std::shared_ptr<ApplicationView>& ApplicationView::view() { return current(); }

}  // namespace lexoria
