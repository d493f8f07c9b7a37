/*
 * Covers the control's area with copies of one texture, row by row, cutting the last ones to fit.
 */
#include "platform/uikit/TiledImage.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

TiledImage::TiledImage(TexturePtr texture, double textureScale) : texture_(std::move(texture)) {
  if (!texture_) throw std::invalid_argument("TiledImage: the texture is null");
  setTextureScale(textureScale);
  setSize(texture_->width() * textureScale, texture_->height() * textureScale);
}

void TiledImage::setTexture(TexturePtr t) {
  if (!t) throw std::invalid_argument("TiledImage: the texture is null");
  if (t == texture_) return;
  texture_ = std::move(t);
  invalidate(InvalidationFlag::DATA);
}

void TiledImage::drawPieces() {
  const double tw = texture_->width() * textureScale();
  const double th = texture_->height() * textureScale();
  // A step of zero would keep the loops below from ending.
  if (tw <= 0 || th <= 0) return;
  for (double y = 0; y < actualHeight(); y += th) {
    double h = std::min(th, actualHeight() - y);
    for (double x = 0; x < actualWidth(); x += tw) {
      double w = std::min(tw, actualWidth() - x);
      // A tile 100 wide in an image 250 wide gives pieces at 0, 100 and 200; the last is 50 wide
      // and shows u from 0 to 0.5.
      addPiece(texture_, Rectangle{x, y, w, h}, 0, 0, w / tw, h / th);
    }
  }
}

}  // namespace platform
