#pragma once
// Common part of the kit's nine-slice, three-slice and tiled images: a control drawn as one
// quad batch of texture pieces, tinted by `color`, rebuilt at validation when it changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/rendering/QuadBatch.h"
#include "platform/uikit/Control.h"

namespace platform {

class SlicedImage : public Control {
public:
  SlicedImage();

  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);
  double textureScale() const { return textureScale_; }
  void setTextureScale(double s);
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool s);

  // The pieces as last drawn, in local coordinates (for layout checks).
  const std::vector<Rectangle>& pieceRects() const { return pieces_; }
  const std::shared_ptr<QuadBatch>& batch() const { return batch_; }

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;

protected:
  void draw() override;
  virtual void drawPieces() = 0;
  // One piece: the texture's (u0, v0)-(u1, v1) part drawn into the rectangle.
  void addPiece(const TexturePtr& texture, const Rectangle& r, double u0 = 0, double v0 = 0,
                double u1 = 1, double v1 = 1);

private:
  std::shared_ptr<QuadBatch> batch_;
  std::vector<Rectangle> pieces_;
  std::uint32_t color_ = 0xFFFFFF;
  double textureScale_ = 1;
  bool smoothing_ = true;
};

}  // namespace platform
