/*
 * Builds a textured quad and, when four positions are given, moves its corners there in vertex
 * order.
 */
#include "control/StrainedImage.h"

namespace lexoria {

StrainedImage::StrainedImage(platform::TexturePtr texture, const std::optional<std::array<platform::Point, 4>>& points)
    : Image(std::move(texture)) {
  if (points)
    for (int i = 0; i < 4; ++i) setVertexPosition(i, (*points)[static_cast<std::size_t>(i)]);
}

}  // namespace lexoria
