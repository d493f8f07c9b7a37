#pragma once
// The asset groups as the controls see them, with the application's own pictures of its chrome
// (standard button, dialog frame and close button, system-scene buttons, the hidden corner
// button) from the package when the content's atlases do not hold them, so a dialog can always
// be drawn, also before any content arrived.
#include <map>
#include <memory>
#include <string>

#include "WyPlatform/AssetLookup.h"

namespace lexoria {

class ChromeAssetSource : public AssetLookup::Source {
public:
  // Package folder of the chrome pictures, one PNG per texture name.
  static constexpr const char* FOLDER = "images/chrome";

  explicit ChromeAssetSource(std::shared_ptr<AssetLookup::Source> groups);

  platform::TexturePtr getTexture(const std::string& name, const std::string& atlas, const std::string& group) override;
  std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                      const std::string& group) override;

private:
  platform::TexturePtr packaged(const std::string& name);

  std::shared_ptr<AssetLookup::Source> groups_;
  std::map<std::string, platform::TexturePtr> cache_;
};

}  // namespace lexoria
