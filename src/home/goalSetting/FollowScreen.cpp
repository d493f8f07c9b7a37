/*
 * Shows two fixed pictures and one button that leaves through the next slot; there is no choice to
 * store, so starting the screen only activates the button.
 */
#include "home/goalSetting/FollowScreen.h"

#include "WyPlatform/ApplicationView.h"

namespace lexoria {

std::shared_ptr<FollowScreen> FollowScreen::create() {
  auto s = platform::make<FollowScreen>();
  s->build();
  return s;
}

void FollowScreen::build() {
  const double cx = ApplicationView::kLogicalWidth / 2.0;
  addPicture("title", cx, 330);
  addPicture("advice", cx, 600);
  next_ = addButton("btn_next", cx, 930, [this] { pushNext(); });
}

void FollowScreen::onScreenStart() { activate(); }

}  // namespace lexoria
