#pragma once
// The vertical scroll area of the text dialogs: an opaque background, a clipped content layer
// that follows a drag, and no movement when the content fits.
#include <cstdint>
#include <memory>

#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class DialogScrollField : public platform::Sprite {
public:
  DialogScrollField(double width, double height, double contentWidth, double contentHeight,
                    std::uint32_t background);
  static std::shared_ptr<DialogScrollField> create(double width, double height, double contentWidth,
                                                   double contentHeight, std::uint32_t background) {
    return platform::make<DialogScrollField>(width, height, contentWidth, contentHeight, background);
  }

  const std::shared_ptr<platform::Sprite>& contentLayer() const { return content_; }
  double frameWidth() const { return width_; }
  double frameHeight() const { return height_; }
  double contentHeight() const { return contentHeight_; }
  void setContentHeight(double h);
  // 0 at the top; clamped to the scrollable range.
  double scrollPosition() const { return position_; }
  void setScrollPosition(double y);
  double maxScroll() const;

private:
  double width_, height_, contentHeight_;
  double position_ = 0;
  std::shared_ptr<platform::Quad> background_;
  std::shared_ptr<platform::Sprite> clip_;
  std::shared_ptr<platform::Sprite> content_;
};

using DialogScrollFieldPtr = std::shared_ptr<DialogScrollField>;

}  // namespace lexoria
