/*
 * Cuts a texture into nine sub-textures once, at construction, and keeps the column widths and row
 * heights for layout.
 */
#include "platform/uikit/Scale9Textures.h"

#include <stdexcept>

namespace platform {

Scale9Textures::Scale9Textures(TexturePtr texture, const Rectangle& grid)
    : texture_(std::move(texture)), grid_(grid) {
  if (!texture_) throw std::invalid_argument("Scale9Textures: the texture is null");
  double w = texture_->width(), h = texture_->height();
  // The tolerance admits rounding errors at the far edges; a slightly negative last size is then
  // treated as empty.
  if (grid.x < 0 || grid.y < 0 || grid.width < 0 || grid.height < 0 || grid.right() > w + 1e-9 ||
      grid.bottom() > h + 1e-9)
    throw std::invalid_argument("Scale9Textures: the grid lies outside the texture");
  // A width of 50 with a grid at x 10, 25 wide, gives columns of 10, 25 and 15.
  widths_ = {grid.x, grid.width, w - grid.right()};
  heights_ = {grid.y, grid.height, h - grid.bottom()};
  double xs[3] = {0, grid.x, grid.right()};
  double ys[3] = {0, grid.y, grid.bottom()};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c)
      if (widths_[c] > 0 && heights_[r] > 0)
        regions_[r * 3 + c] = Texture::fromTexture(texture_, Rectangle{xs[c], ys[r], widths_[c], heights_[r]});
}

}  // namespace platform
