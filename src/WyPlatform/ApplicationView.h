#pragma once
// Where the fixed 2208 by 1242 logical view lies inside the drawn area, in logical pixels, and
// how many device pixels one logical pixel takes.
#include <memory>

namespace lexoria {

class ApplicationView {
public:
  // The application's logical stage size, given to the engine at start-up.
  static constexpr int kLogicalWidth = 2208;
  static constexpr int kLogicalHeight = 1242;

  // Makes the view and publishes it as the static `view`.
  static std::shared_ptr<ApplicationView> create(double width, double height, double top, double left,
                                                 double fullWidth, double fullHeight, double fullTop,
                                                 double fullLeft, double resolution);
  // The view made last (null before the first).
  static const std::shared_ptr<ApplicationView>& view();

  double width() const { return width_; }
  double height() const { return height_; }
  double top() const { return top_; }
  double left() const { return left_; }
  double bottom() const { return top_ + height_; }
  double right() const { return left_ + width_; }
  double fullWidth() const { return fullWidth_; }
  double fullHeight() const { return fullHeight_; }
  double fullTop() const { return fullTop_; }
  double fullLeft() const { return fullLeft_; }
  double fullBottom() const { return fullTop_ + fullHeight_; }
  double fullRight() const { return fullLeft_ + fullWidth_; }
  double resolution() const { return resolution_; }
  double resolutionForFilter() const { return 1 / resolution_; }
  double bannerHeight() const { return bannerHeight_; }
  void setBannerHeight(double h) { bannerHeight_ = h; }

private:
  ApplicationView() = default;
  double width_ = 0, height_ = 0, top_ = 0, left_ = 0;
  double fullWidth_ = 0, fullHeight_ = 0, fullTop_ = 0, fullLeft_ = 0;
  double resolution_ = 1;
  double bannerHeight_ = 0;
};

}  // namespace lexoria
