/*
 * Forwards the controls' texture lookups to the static SpriteManager with name, atlas and group
 * unchanged. The object holds no state of its own, so search order and the error for a missing
 * texture are the manager's.
 */
#include "WyPlatform/asset/SpriteManagerAssetSource.h"

#include "WyPlatform/asset/SpriteManager.h"

namespace lexoria {

platform::TexturePtr SpriteManagerAssetSource::getTexture(const std::string& name, const std::string& atlas,
                                                          const std::string& group) {
  return SpriteManager::getTexture(name, atlas, group);
}

std::vector<platform::TexturePtr> SpriteManagerAssetSource::getTexturesVector(const std::string& prefix,
                                                                              const std::string& atlas,
                                                                              const std::string& group) {
  return SpriteManager::getTexturesVector(prefix, atlas, group);
}

}  // namespace lexoria
