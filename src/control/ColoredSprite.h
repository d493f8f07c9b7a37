#pragma once
// A container holding one solid-colour rectangle at its origin. Sizing it resizes the
// rectangle; the container keeps scale 1.
#include <cstdint>
#include <memory>

#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ColoredSprite : public platform::Sprite {
public:
  explicit ColoredSprite(std::uint32_t color, double width = 1, double height = 1);

  void setWidth(double w) override;
  void setHeight(double h) override;
  virtual std::uint32_t color() const { return quad_->color(); }
  // Bits above the 24-bit RGB value are ignored.
  virtual void setColor(std::uint32_t rgb) { quad_->setColor(rgb & 0xFFFFFF); }

  const std::shared_ptr<platform::Quad>& quad() const { return quad_; }

private:
  std::shared_ptr<platform::Quad> quad_;
};

using ColoredSpritePtr = std::shared_ptr<ColoredSprite>;

}  // namespace lexoria
