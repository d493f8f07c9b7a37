#pragma once
// Named sub-textures of one texture, described by
// <TextureAtlas><SubTexture name x y width height [frameX frameY frameWidth frameHeight]
// [rotated]/></TextureAtlas>. Coordinates are pixels of the picture.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/textures/Texture.h"

namespace platform {

class TextureAtlas {
public:
  // Throws DisplayError naming the problem for malformed XML or sub-textures.
  TextureAtlas(TexturePtr texture, const std::string& xml);
  explicit TextureAtlas(TexturePtr texture);

  const TexturePtr& texture() const { return texture_; }
  // Null when there is no sub-texture of that name.
  TexturePtr getTexture(const std::string& name) const;
  // Sub-textures whose names start with `prefix`, in name order.
  std::vector<TexturePtr> getTextures(const std::string& prefix = {}) const;
  std::vector<std::string> getNames(const std::string& prefix = {}) const;
  // Region and frame in points of the texture.
  void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt,
                 bool rotated = false);
  void removeRegion(const std::string& name);
  std::size_t size() const { return textures_.size(); }
  void dispose();

private:
  void parse(const std::string& xml);
  TexturePtr texture_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
};

using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

}  // namespace platform
