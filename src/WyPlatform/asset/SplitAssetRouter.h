#pragma once
// Where the asset groups hand over the groups that are loaded as split resources (decoded
// pictures, textures made on request); installed by the content layer.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

class SplitAssetRouter {
public:
  virtual ~SplitAssetRouter() = default;
  virtual bool isSplit(const std::string& groupName) const = 0;
  virtual void loadAssetCore(const std::string& groupName, const platform::Value& resources, double scaleFactor,
                             const platform::Value& useMipMaps, std::function<void()> onComplete,
                             std::function<void(double)> onProgress, bool isUseMipMapsByDefault, bool isVerbose,
                             const std::string& locationBase, bool isNameCheckValid) = 0;
  virtual bool isLoaded(const std::string& groupName) const = 0;
  virtual void unloadAsset(const std::string& groupName) = 0;
};

}  // namespace lexoria
