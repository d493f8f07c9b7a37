#pragma once
// The view geometry that layers and the busy indicator need: the logical view and the whole
// drawn area around it, in stage coordinates.
namespace lexoria {

struct ViewArea {
  double left = 0, top = 0, right = 2208, bottom = 1242;
  double fullLeft = 0, fullTop = 0, fullWidth = 2208, fullHeight = 1242;

  // The area every layer and indicator uses; the application sets it once the screen is fitted.
  static ViewArea& current();
};

}  // namespace lexoria
