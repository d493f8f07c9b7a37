#pragma once
// The asset groups as controls and stage plans see them: textures by name, optionally within
// an atlas or a group. The application installs the asset groups as the source; tests install
// a fake. Header-only so that the controls can use it without linking the stage builder.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Error.h"
#include "platform/display/objects/Image.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

class AssetLookup {
public:
  class Source {
  public:
    virtual ~Source() = default;
    // Both raise the asset groups' not-loaded error when nothing matches.
    virtual platform::TexturePtr getTexture(const std::string& name, const std::string& atlas,
                                            const std::string& group) = 0;
    virtual std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                                const std::string& group) = 0;
  };

  static void setSource(std::shared_ptr<Source> s) { source() = std::move(s); }
  static std::shared_ptr<Source> currentSource() { return source(); }

  static platform::TexturePtr getTexture(const std::string& name, const std::string& atlas = {},
                                         const std::string& group = {}) {
    if (!source()) throw notLoaded("Texture", group + "/" + atlas + "/" + name);
    return source()->getTexture(name, atlas, group);
  }

  // An image of the texture named by the part of `name` before its first ".".
  static platform::ImagePtr getImage(const std::string& name, const std::string& atlas = {},
                                     const std::string& group = {}) {
    return platform::make<platform::Image>(getTexture(name.substr(0, name.find('.')), atlas, group));
  }

  static std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas = {},
                                                             const std::string& group = {}) {
    if (!source()) throw notLoaded("Textures for prefix", group + "/" + atlas + "/" + prefix);
    return source()->getTexturesVector(prefix, atlas, group);
  }

  static platform::Error notLoaded(const std::string& kind, const std::string& path) {
    return platform::Error("[SpriteManager] " + kind + " " + path + " is not loaded.", -1);
  }

private:
  static std::shared_ptr<Source>& source() {
    static std::shared_ptr<Source> s;
    return s;
  }
};

}  // namespace lexoria
