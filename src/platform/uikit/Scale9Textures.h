#pragma once
// A texture cut into nine regions by the rectangle of its centre region (in texture points).
#include <array>
#include <memory>

#include "platform/display/textures/Texture.h"

namespace platform {

class Scale9Textures {
public:
  // Throws std::invalid_argument for a null texture or a grid outside the texture.
  Scale9Textures(TexturePtr texture, const Rectangle& scale9Grid);

  const TexturePtr& texture() const { return texture_; }
  const Rectangle& scale9Grid() const { return grid_; }
  // Row by row from the top left: 0 top-left … 4 centre … 8 bottom-right. Null for an
  // empty region.
  const TexturePtr& region(int i) const { return regions_.at(static_cast<std::size_t>(i)); }
  double regionWidth(int column) const { return widths_.at(static_cast<std::size_t>(column)); }
  double regionHeight(int row) const { return heights_.at(static_cast<std::size_t>(row)); }

private:
  TexturePtr texture_;
  Rectangle grid_;
  std::array<double, 3> widths_{};
  std::array<double, 3> heights_{};
  std::array<TexturePtr, 9> regions_;
};

using Scale9TexturesPtr = std::shared_ptr<Scale9Textures>;

}  // namespace platform
