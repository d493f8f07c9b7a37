/*
 * Sends split-resource sound requests to ResourcesSplitSpriteManager::getSound with no group
 * named, so its whole search list is tried.
 */
#include "content/manager/ResourcesSplitSoundLibrary.h"

#include "content/manager/ResourcesSplitSpriteManager.h"

namespace lexoria {

std::shared_ptr<platform::Sound> ResourcesSplitSoundLibrary::getSoundForResourceSplit(const std::string& name) {
  return ResourcesSplitSpriteManager::getSound(name);
}

}  // namespace lexoria
