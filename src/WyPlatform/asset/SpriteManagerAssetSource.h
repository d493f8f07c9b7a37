#pragma once
// The asset groups as the source of the controls' asset lookup.
#include "WyPlatform/AssetLookup.h"

namespace lexoria {

class SpriteManagerAssetSource : public AssetLookup::Source {
public:
  platform::TexturePtr getTexture(const std::string& name, const std::string& atlas,
                                  const std::string& group) override;
  std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                      const std::string& group) override;
};

}  // namespace lexoria
