#pragma once
// A knob or track of a scroll field: two end caps and a body between them, all in one colour.
// The caps are the shared picture "common_scrollfield_scrollbarend" (a plain block when it is
// not loaded); the far cap is the same picture mirrored.
#include <cstdint>
#include <memory>

#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ScrollBar : public platform::Sprite {
public:
  static constexpr const char* CAP_TEXTURE = "common_scrollfield_scrollbarend";

  // Length along the bar's axis; thickness across it is the cap picture's.
  double length() const { return length_; }
  void setLength(double l);
  double thickness() const { return thickness_; }
  void setThickness(double t);
  double capLength() const { return capLength_; }
  // The body's colour.
  std::uint32_t color() const { return body_->color(); }
  void setColor(std::uint32_t rgb);
  bool vertical() const { return vertical_; }

protected:
  ScrollBar(bool vertical, double length, std::uint32_t color);

private:
  static platform::TexturePtr capTexture();
  void layout();

  bool vertical_;
  double length_ = 0;
  double thickness_ = 0;
  double capLength_ = 0;
  platform::ImagePtr startCap_, endCap_;
  std::shared_ptr<platform::Quad> body_;
};

using ScrollBarPtr = std::shared_ptr<ScrollBar>;

}  // namespace lexoria
