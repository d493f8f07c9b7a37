#pragma once
// The registry and lookups of the split-resource groups. Lookups search the split groups,
// newest first, and fall back to the ordinary groups. Every texture handed out is recorded by
// name; asking for a name again releases the earlier hand-out (disposed only when it was made
// for the request from a decoded picture, and even then freed only once no image holds it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/manager/ResourcesSplitAssetManager.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/MovieClip.h"

namespace lexoria {

class ResourcesSplitSpriteManager {
public:
  // Routes the split groups of SpriteManager, and the sound service's split-resource playback,
  // here.
  static void install();

  static void loadAssetCore(const std::string& assetName, const platform::Value& resources, double scaleFactor,
                            const platform::Value& useMipMaps, std::function<void()> onComplete = {},
                            std::function<void(double)> onProgress = {}, bool isUseMipMapsByDefault = false,
                            bool isVerbose = false, const std::string& locationBase = "",
                            bool isNameCheckValid = false);
  static bool isLoaded(const std::vector<std::string>& loadNameList);

  // Errors: platform::Error "[ResourcesSplitSpriteManager] …" with id -1, or the ordinary
  // groups' "not loaded" error.
  static platform::TexturePtr getTexture(const std::string& name, const std::string& atlasName = {},
                                         const std::string& assetName = {});
  static platform::TexturePtr getAtlasTexture(const std::string& atlasName, const std::string& textureName);
  static std::vector<platform::TexturePtr> getTexturesVector(const std::string& namePrefix,
                                                             const std::string& atlasName = {},
                                                             const std::string& assetName = {});
  static std::vector<platform::TexturePtr> getFrameAnimationTextures(const std::string& atlasName,
                                                                     const std::string& prefix);
  static platform::MovieClipPtr getFrameAnimation(double fps, const std::string& namePrefix,
                                                  const std::string& atlasName = {}, const std::string& assetName = {});
  static platform::ImagePtr getImage(const std::string& name, const std::string& atlasName = {},
                                     const std::string& assetName = {});
  static std::shared_ptr<platform::Sound> getSound(const std::string& name, const std::string& assetName = {});

  static void disposeTexture(const std::string& targetName);
  static void allDisposeTexture();
  static void unloadAsset(const std::string& assetName);

  // Introspection for tests and benches.
  static ResourcesSplitAssetManagerPtr assetManager(const std::string& assetName);
  static std::size_t handOutCount();
  // Forgets every group and hand-out (tests).
  static void reset();

protected:
  static void nameCheck(const std::string& nameType);
  static void inactivateAssetManager(const std::string& assetName);
  static void removeAssetManager(const std::string& assetName);
  static bool existsAssetManager(const std::string& assetName);
};

}  // namespace lexoria
