/*
 * Asks the asset groups for a texture first and turns to a PNG in the package when they throw or
 * when there are no groups. Loaded pictures stay in a cache by name alone, whatever atlas or group
 * was asked for.
 */
#include "shell/ChromeAssetSource.h"

#include "platform/core/Trace.h"
#include "platform/storage/Folders.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

using namespace platform;

ChromeAssetSource::ChromeAssetSource(std::shared_ptr<AssetLookup::Source> groups) : groups_(std::move(groups)) {}

TexturePtr ChromeAssetSource::packaged(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  TexturePtr t;
  SafePath p = applicationPath(std::string(FOLDER) + "/" + name + ".png");
  if (p && std::filesystem::exists(p.path)) {
    try {
      t = Texture::fromFile(p.path.string());
      trace("[ChromeAssetSource] " + name + " drawn from the application's own picture");
    } catch (const std::exception& e) {
      trace(std::string("[ChromeAssetSource] ") + e.what());
    }
  }
  // A null result is stored too, so a missing or unreadable picture is not looked for again by
  // this object.
  cache_[name] = t;
  return t;
}

TexturePtr ChromeAssetSource::getTexture(const std::string& name, const std::string& atlas, const std::string& group) {
  try {
    if (groups_) return groups_->getTexture(name, atlas, group);
  } catch (const std::exception&) {
    if (auto t = packaged(name)) return t;
    // With no packaged picture either, the caller gets the groups' own exception; the notLoaded
    // error below is for the case without groups.
    throw;
  }
  if (auto t = packaged(name)) return t;
  throw AssetLookup::notLoaded("Texture", group + "/" + atlas + "/" + name);
}

std::vector<TexturePtr> ChromeAssetSource::getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                             const std::string& group) {
  // Lookups by prefix have no packaged fallback.
  if (!groups_) throw AssetLookup::notLoaded("Textures for prefix", group + "/" + atlas + "/" + prefix);
  return groups_->getTexturesVector(prefix, atlas, group);
}

}  // namespace lexoria
