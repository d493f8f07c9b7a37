/*
 * Fills the control's actual size with a grid of three columns and three rows of texture regions.
 * Borders follow textureScale, not the control's size, and the middle column and row take the
 * rest. Null textures are refused on entry, so drawPieces needs no check.
 */
#include "platform/uikit/Scale9Image.h"

#include <stdexcept>

namespace platform {

Scale9Image::Scale9Image(Scale9TexturesPtr textures, double textureScale) : textures_(std::move(textures)) {
  if (!textures_) throw std::invalid_argument("Scale9Image: the textures are null");
  setTextureScale(textureScale);
  readjustSize();
}

void Scale9Image::setTextures(Scale9TexturesPtr t) {
  if (!t) throw std::invalid_argument("Scale9Image: the textures are null");
  if (t == textures_) return;
  textures_ = std::move(t);
  invalidate(InvalidationFlag::DATA);
}

void Scale9Image::readjustSize() {
  setSize(textures_->texture()->width() * textureScale(), textures_->texture()->height() * textureScale());
}

void Scale9Image::drawPieces() {
  const double s = textureScale();
  double cols[3] = {textures_->regionWidth(0) * s, 0, textures_->regionWidth(2) * s};
  double rows[3] = {textures_->regionHeight(0) * s, 0, textures_->regionHeight(2) * s};
  cols[1] = actualWidth() - cols[0] - cols[2];
  rows[1] = actualHeight() - rows[0] - rows[2];
  // Borders of 10 and 20 in a width of 24 leave -6 for the middle; each gives up 3, so they become
  // 7 and 17 and the middle column is skipped.
  if (cols[1] < 0) {
    cols[0] += cols[1] / 2;
    cols[2] += cols[1] / 2;
  }
  if (rows[1] < 0) {
    rows[0] += rows[1] / 2;
    rows[2] += rows[1] / 2;
  }
  double y = 0;
  for (int r = 0; r < 3; ++r) {
    double x = 0;
    for (int c = 0; c < 3; ++c) {
      if (cols[c] > 0 && rows[r] > 0) addPiece(textures_->region(r * 3 + c), Rectangle{x, y, cols[c], rows[r]});
      if (cols[c] > 0) x += cols[c];
    }
    // A skipped row must not move the position, or a negative middle would pull the last row
    // upwards.
    if (rows[r] > 0) y += rows[r];
  }
}

}  // namespace platform
