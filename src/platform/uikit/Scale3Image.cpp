/*
 * Fills the control's actual size with three texture regions laid along one axis. The constructor
 * and setTextures both refuse null, so drawing uses textures_ unchecked. Replacing the textures
 * keeps the current size until readjustSize is called.
 */
#include "platform/uikit/Scale3Image.h"

#include <stdexcept>

namespace platform {

Scale3Image::Scale3Image(Scale3TexturesPtr textures, double textureScale) : textures_(std::move(textures)) {
  if (!textures_) throw std::invalid_argument("Scale3Image: the textures are null");
  // Must precede readjustSize, which multiplies by this scale.
  setTextureScale(textureScale);
  readjustSize();
}

void Scale3Image::setTextures(Scale3TexturesPtr t) {
  if (!t) throw std::invalid_argument("Scale3Image: the textures are null");
  if (t == textures_) return;
  textures_ = std::move(t);
  invalidate(InvalidationFlag::DATA);
}

void Scale3Image::readjustSize() {
  setSize(textures_->texture()->width() * textureScale(), textures_->texture()->height() * textureScale());
}

void Scale3Image::drawPieces() {
  const bool h = textures_->horizontal();
  const double along = h ? actualWidth() : actualHeight();
  const double across = h ? actualHeight() : actualWidth();
  const double texAcross = h ? textures_->texture()->height() : textures_->texture()->width();
  const double k = texAcross > 0 ? across / texAcross : 0;
  // With a texture 30 thick and ends of 10 and 20, drawn 60 thick and 200 long, k is 2: the ends
  // take 20 and 40, the middle 140.
  double sizes[3] = {textures_->regionSize(0) * k, 0, textures_->regionSize(2) * k};
  sizes[1] = along - sizes[0] - sizes[2];
  // Too short for both ends, each gives up half of what is lacking: at length 40 they become 10
  // and 30.
  if (sizes[1] < 0) {
    sizes[0] += sizes[1] / 2;
    sizes[2] += sizes[1] / 2;
  }
  double pos = 0;
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] <= 0) continue;
    Rectangle r = h ? Rectangle{pos, 0, sizes[i], across} : Rectangle{0, pos, across, sizes[i]};
    addPiece(textures_->region(i), r);
    pos += sizes[i];
  }
}

}  // namespace platform
