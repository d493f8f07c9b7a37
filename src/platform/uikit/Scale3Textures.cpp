/*
 * Cuts a texture into three adjoining sub-textures once, at construction, so that drawing only
 * looks them up. An empty region keeps its size entry but gets no sub-texture.
 */
#include "platform/uikit/Scale3Textures.h"

#include <stdexcept>

namespace platform {

Scale3Textures::Scale3Textures(TexturePtr texture, double regionStart, double regionLength,
                               std::string direction)
    : texture_(std::move(texture)), direction_(std::move(direction)) {
  if (!texture_) throw std::invalid_argument("Scale3Textures: the texture is null");
  if (direction_ != Scale3Direction::HORIZONTAL && direction_ != Scale3Direction::VERTICAL)
    throw std::invalid_argument("Scale3Textures: unknown direction \"" + direction_ + "\"");
  double w = texture_->width(), h = texture_->height();
  double total = horizontal() ? w : h;
  // The tolerance lets rounding errors through; a last size that comes out slightly negative then
  // counts as empty below.
  if (regionStart < 0 || regionLength < 0 || regionStart + regionLength > total + 1e-9)
    throw std::invalid_argument("Scale3Textures: the regions lie outside the texture");
  // The last region takes what is left: a total of 100 with start 30 and length 50 gives 30, 50
  // and 20.
  sizes_ = {regionStart, regionLength, total - regionStart - regionLength};
  double start = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (sizes_[i] > 0) {
      Rectangle r = horizontal() ? Rectangle{start, 0, sizes_[i], h} : Rectangle{0, start, w, sizes_[i]};
      regions_[i] = Texture::fromTexture(texture_, r);
    }
    start += sizes_[i];
  }
}

}  // namespace platform
