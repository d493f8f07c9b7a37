#pragma once
// Asset paths resolved through the content cache (ResourceDownloader).
#include "WyPlatform/asset/AssetResolver.h"

namespace lexoria {

class ContentCacheResolver : public AssetResolver {
public:
  void resolveAssetsList(const std::shared_ptr<platform::Value>& assetsList,
                         std::function<void(const platform::Value& errors)> onDone) override;
  void resolveResources(const std::shared_ptr<platform::Value>& resources, std::function<void()> onDone) override;
};

}  // namespace lexoria
