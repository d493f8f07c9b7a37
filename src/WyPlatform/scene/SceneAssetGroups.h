#pragma once
// The two asset groups a scene loads under its qualified name: its own group (the required
// assets, kept while the instance lives) and its display group (loaded for each showing and
// unloaded once the scene has gone).
#include <string>

#include "WyPlatform/asset/SpriteManager.h"
#include "platform/core/Value.h"

namespace lexoria {

class SceneAssetGroups {
public:
  explicit SceneAssetGroups(std::string sceneName);

  const std::string& own() const { return own_; }
  const std::string& display() const { return display_; }

  void loadDisplay(const platform::Value& list, SpriteManager::CompleteCallback onComplete,
                   SpriteManager::ErrorCallback onError = {}) const;
  void inactivateOwn() const;
  void inactivateDisplay() const;
  void unloadOwn() const;
  void unloadDisplay() const;

private:
  std::string own_;
  std::string display_;
};

}  // namespace lexoria
