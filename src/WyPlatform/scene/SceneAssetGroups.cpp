/*
 * Derives two group names from one scene name and passes each operation on to SpriteManager; the
 * object holds only the names, so destroying it unloads nothing.
 */
#include "WyPlatform/scene/SceneAssetGroups.h"

#include <utility>

namespace lexoria {

// "a::B" gives the display group "a::B::_display"; own_ is declared before display_, so it is set
// when display_ reads it.
SceneAssetGroups::SceneAssetGroups(std::string sceneName)
    : own_(std::move(sceneName)), display_(own_ + "::_display") {}

void SceneAssetGroups::loadDisplay(const platform::Value& list, SpriteManager::CompleteCallback onComplete,
                                   SpriteManager::ErrorCallback onError) const {
  SpriteManager::loadAssetsList(display_, list, std::move(onComplete), {}, std::move(onError));
}

void SceneAssetGroups::inactivateOwn() const { SpriteManager::inactivateAsset(own_); }
void SceneAssetGroups::inactivateDisplay() const { SpriteManager::inactivateAsset(display_); }
void SceneAssetGroups::unloadOwn() const { SpriteManager::unloadAsset(own_); }
void SceneAssetGroups::unloadDisplay() const { SpriteManager::unloadAsset(display_); }

}  // namespace lexoria
