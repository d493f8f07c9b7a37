/*
 * Answers sound lookups by passing the name to SpriteManager, with nothing cached here.
 */
#include "content/sound/AssetGroupSoundLibrary.h"

#include "WyPlatform/asset/SpriteManager.h"

namespace lexoria {

std::shared_ptr<platform::Sound> AssetGroupSoundLibrary::getSound(const std::string& name) {
  return SpriteManager::getSound(name);
}

}  // namespace lexoria
