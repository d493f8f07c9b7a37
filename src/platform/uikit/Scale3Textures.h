#pragma once
// A texture cut into three regions along one direction: the middle region begins at
// `regionStart` and is `regionLength` long (texture points); it is the one that stretches.
#include <array>
#include <memory>
#include <string>

#include "platform/display/textures/Texture.h"

namespace platform {

namespace Scale3Direction {
inline constexpr const char* HORIZONTAL = "horizontal";
inline constexpr const char* VERTICAL = "vertical";
}  // namespace Scale3Direction

class Scale3Textures {
public:
  // Throws std::invalid_argument for a null texture, an unknown direction or regions outside
  // the texture.
  Scale3Textures(TexturePtr texture, double regionStart, double regionLength,
                 std::string direction = Scale3Direction::HORIZONTAL);

  const TexturePtr& texture() const { return texture_; }
  bool horizontal() const { return direction_ == Scale3Direction::HORIZONTAL; }
  const std::string& direction() const { return direction_; }
  // 0 first, 1 middle, 2 last; null for an empty region.
  const TexturePtr& region(int i) const { return regions_.at(static_cast<std::size_t>(i)); }
  double regionSize(int i) const { return sizes_.at(static_cast<std::size_t>(i)); }

private:
  TexturePtr texture_;
  std::string direction_;
  std::array<double, 3> sizes_{};
  std::array<TexturePtr, 3> regions_;
};

using Scale3TexturesPtr = std::shared_ptr<Scale3Textures>;

}  // namespace platform
