#pragma once
// One textured quad whose four corners can be moved one by one; each corner keeps the texture
// coordinate of its corner of the texture. Vertices: 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right.
#include <array>
#include <optional>

#include "platform/display/objects/Image.h"

namespace lexoria {

class StrainedImage : public platform::Image {
public:
  explicit StrainedImage(platform::TexturePtr texture,
                         const std::optional<std::array<platform::Point, 4>>& points = std::nullopt);

  void setVertexPositionXY(int vertex, double x, double y) { setVertexPosition(vertex, {x, y}); }
};

}  // namespace lexoria
