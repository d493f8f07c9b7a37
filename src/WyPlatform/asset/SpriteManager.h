#pragma once
// Every loaded picture, sound and raw file, held in named asset groups and found by asset name.
// Lookups search the active groups newest first; "_common" is never dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/asset/AssetGroup.h"
#include "WyPlatform/asset/AssetResolver.h"
#include "WyPlatform/asset/SplitAssetRouter.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/MovieClip.h"

namespace lexoria {

class SpriteManager {
public:
  static constexpr const char* defaultAssetsName = "_common";

  using CompleteCallback = std::function<void()>;
  using ProgressCallback = std::function<void(double)>;
  // Gets the object from each failed path to its error text; false stops the load.
  using ErrorCallback = std::function<bool(const platform::Value& errors)>;

  static void initWithAssetList(const std::string& locationBase, bool isNameCheckValid, bool isVerbose,
                                bool isUseMipMapsByDefault);
  static void setLocationBase(const std::string& base);
  static const std::string& locationBase();
  static std::string getLocation(const std::string& path);
  static std::string resourceNameFromPath(const std::string& path);

  // Split groups go to the router; null: every group is ordinary.
  static void setSplitRouter(std::shared_ptr<SplitAssetRouter> router);
  static const std::shared_ptr<SplitAssetRouter>& splitRouter();

  // The content cache; null: paths go to the loader unchanged.
  static void setResolver(std::shared_ptr<AssetResolver> resolver);

  // An empty group name means "_common".
  static void loadAssetsList(const std::string& name, const platform::Value& assetsList, CompleteCallback onComplete = {},
                             ProgressCallback onProgress = {}, ErrorCallback onError = {});
  static void loadAssetsListCore(const std::string& name, const platform::Value& assetsList,
                                 CompleteCallback onComplete = {}, ProgressCallback onProgress = {});
  static void loadAsset(const std::string& name, const platform::Value& resources, double scaleFactor,
                        const platform::Value& useMipMaps, CompleteCallback onComplete = {},
                        ProgressCallback onProgress = {});
  static void loadAssetCore(const std::string& name, const platform::Value& resources, double scaleFactor,
                            const platform::Value& useMipMaps, CompleteCallback onComplete = {},
                            ProgressCallback onProgress = {});
  static bool isLoaded(const std::vector<std::string>& names);
  static void waitImageLoad(const std::vector<std::string>& names, std::function<void()> callback);

  static void inactivateAsset(const std::string& name);
  static void unloadAsset(const std::string& name);

  // Lookups raise platform::Error (id -1) "[SpriteManager] <kind> <path> is not loaded.".
  static platform::TexturePtr getTexture(const std::string& name, const std::string& atlas = {},
                                         const std::string& group = {});
  static platform::ImagePtr getImage(const std::string& name, const std::string& atlas = {},
                                     const std::string& group = {});
  static platform::TexturePtr getAtlasTexture(const std::string& atlas, const std::string& name);
  static platform::ImagePtr getAtlasImage(const std::string& atlas, const std::string& name);
  static std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas = {},
                                                             const std::string& group = {});
  static std::vector<platform::TexturePtr> getFrameAnimationTextures(const std::string& atlas,
                                                                     const std::string& prefix);
  static platform::MovieClipPtr getFrameAnimation(double fps, const std::string& prefix, const std::string& atlas = {},
                                                  const std::string& group = {});
  static std::shared_ptr<platform::Sound> getSound(const std::string& name, const std::string& group = {});
  static std::shared_ptr<const platform::ByteArray> getByteArray(const std::string& name,
                                                                 const std::string& group = {});

  // Places a display object from an options object (pivot first, then the other properties
  // it has) and adds it on top of the parent when one is given.
  static std::shared_ptr<platform::DisplayObject> setProperties(const std::shared_ptr<platform::DisplayObject>& object,
                                                                platform::DisplayObjectContainer* parent,
                                                                const platform::Value& options);

  // Introspection: the held group of that name (active or not), the search order's names, and
  // the names of every held group.
  static AssetGroupPtr group(const std::string& name);
  static std::vector<std::string> searchOrder();
  static std::vector<std::string> groupNames();
};

}  // namespace lexoria
