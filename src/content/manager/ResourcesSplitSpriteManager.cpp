/*
 * Keeps one shared registry of split groups and answers texture, sound and animation requests from
 * it. install plugs the class into SpriteManager and SoundManager; loadAssetCore then creates or
 * reuses a group by name and fills it through its queue. The groups map serves requests that name
 * a group and the search list serves the rest, so removing a group has to update both. Single
 * textures pass through getTexture, which records them in handOuts for disposeTexture and
 * allDisposeTexture to release later. Nothing here takes a lock, so calls must not overlap on
 * different threads.
 */
#include "content/manager/ResourcesSplitSpriteManager.h"

#include <algorithm>
#include <map>

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "content/manager/ResourcesSplitSoundLibrary.h"
#include "content/manager/ResourcesSplitTargetNames.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"

namespace lexoria {

using namespace platform;

namespace {

// What getTexture last returned for a name. owned is set only when a group reports the texture as
// new, and only then does a later release dispose it; atlas and ordinary-group textures stay
// unowned.
struct HandOut {
  TexturePtr texture;
  bool owned = false;
};

// The four option fields hold the values of the latest loadAssetCore call, not of one group, so a
// second load replaces them while the first may still be running.
struct State {
  bool isUseMipMapsByDefault = false;
  bool isVerbose = false;
  std::string locationBase;
  bool isNameCheckValid = false;
  std::map<std::string, ResourcesSplitAssetManagerPtr, std::less<>> groups;
  std::vector<ResourcesSplitAssetManagerPtr> search;  // newest first
  std::map<std::string, HandOut, std::less<>> handOuts;
};

// Built on first use, so a call made during static initialisation still finds it ready.
State& state() {
  static State s;
  return s;
}

// Being noreturn, it lets callers use the iterator or atlas they have just checked without another
// branch.
[[noreturn]] void fail(const std::string& message) { throw Error("[ResourcesSplitSpriteManager] " + message, -1); }

// A lookup's group must be a registered split group.
ResourcesSplitAssetManagerPtr requireGroup(const std::string& name) {
  auto it = state().groups.find(name);
  if (it == state().groups.end()) fail("asset " + name + " is not loaded.");
  return it->second;
}

class Router : public SplitAssetRouter {
public:
  bool isSplit(const std::string& name) const override { return ResourcesSplitTargetNames::isSplit(name); }
  void loadAssetCore(const std::string& groupName, const Value& resources, double scaleFactor, const Value& useMipMaps,
                     std::function<void()> onComplete, std::function<void(double)> onProgress, bool mip, bool verbose,
                     const std::string& base, bool check) override {
    ResourcesSplitSpriteManager::loadAssetCore(groupName, resources, scaleFactor, useMipMaps, std::move(onComplete),
                                               std::move(onProgress), mip, verbose, base, check);
  }
  bool isLoaded(const std::string& name) const override { return ResourcesSplitSpriteManager::isLoaded({name}); }
  void unloadAsset(const std::string& name) override { ResourcesSplitSpriteManager::unloadAsset(name); }
};

}  // namespace

// Both hooks are objects without state of their own, so a second call merely replaces them and
// leaves the loaded groups alone.
void ResourcesSplitSpriteManager::install() {
  SpriteManager::setSplitRouter(std::make_shared<Router>());
  SoundManager::setLibrary(std::make_shared<ResourcesSplitSoundLibrary>());
}

void ResourcesSplitSpriteManager::loadAssetCore(const std::string& assetName, const Value& resources, double scaleFactor,
                                                const Value& useMipMaps, std::function<void()> onComplete,
                                                std::function<void(double)> onProgress, bool isUseMipMapsByDefault,
                                                bool isVerbose, const std::string& locationBase, bool isNameCheckValid) {
  auto& s = state();
  s.isUseMipMapsByDefault = isUseMipMapsByDefault;
  s.isVerbose = isVerbose;
  s.locationBase = locationBase;
  s.isNameCheckValid = isNameCheckValid;
  // An empty name means the default group, which unloadAsset refuses to remove.
  std::string name = assetName.empty() ? SpriteManager::defaultAssetsName : assetName;
  Util::traceTime("loading " + name);
  ResourcesSplitAssetManagerPtr loader;
  // A known name adds to its existing group, which keeps its verbose flag and its place in the
  // search order, or its absence from it.
  if (auto it = s.groups.find(name); it != s.groups.end()) {
    loader = it->second;
  } else {
    loader = ResourcesSplitAssetManager::create();
    loader->verbose = s.isVerbose;
    s.groups[name] = loader;
    // The newest group goes in front: after loading A and then B, a texture name found in both
    // comes from B.
    s.search.insert(s.search.begin(), loader);
  }
  // Only whole scales are passed on: 2.7 becomes 2, while 0.5 is cut to 0 and then replaced by 1.
  // NaN is not equal to itself, so it skips the integer cast and also ends as 1.
  double whole = scaleFactor == scaleFactor ? static_cast<double>(static_cast<long long>(scaleFactor)) : 0;
  loader->setScaleFactor(whole == 0 ? 1 : whole);
  // Any value that is not a bool, null included, selects this call's default.
  loader->setUseMipMaps(useMipMaps.isBool() ? useMipMaps.asBool() : s.isUseMipMapsByDefault);
  for (const auto& r : resources.arr()) {
    // Caught per resource, so one that enqueue rejects is traced and the rest are still queued.
    try {
      if (r.isString())
        loader->enqueue(Value(s.locationBase + r.asString()));
      else
        loader->enqueue(r);
    } catch (const std::exception& e) {
      trace(std::string("[ResourcesSplitSpriteManager] ") + e.what());
    }
  }
  // Progress below 1, such as 0.5, goes to onProgress; reaching 1 goes to onComplete instead,
  // never to both. The callbacks are captured by copy because loading can outlast this call, and
  // the name check flag is read at the end, so a later load can have changed it.
  loader->loadQueue([name, onComplete, onProgress](double f) {
    if (f < 1) {
      if (onProgress) onProgress(f);
      return;
    }
    Util::traceTime("loaded " + name);
    if (state().isNameCheckValid) {
      nameCheck("Texture");
      nameCheck("Sound");
    }
    if (onComplete) onComplete();
  });
}

// Tests registration, which loadAssetCore does before it starts the queue, so true does not mean
// that loading has finished. An empty list gives true.
bool ResourcesSplitSpriteManager::isLoaded(const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [](const std::string& n) { return existsAssetManager(n); });
}

// Only traces duplicates; lookups are unaffected. Groups are visited in name order, not load
// order, and any type other than "Texture" checks sounds.
void ResourcesSplitSpriteManager::nameCheck(const std::string& nameType) {
  std::map<std::string, std::string> seen;  // name → group where first met
  for (const auto& [group, loader] : state().groups) {
    auto names = nameType == "Texture" ? loader->getTextureNames() : loader->getSoundNames();
    for (const auto& n : names) {
      auto it = seen.find(n);
      if (it != seen.end()) {
        if (it->second == group)
          trace("[ResourcesSplitSpriteManager] アセット " + group + " 内で" + nameType + "名 " + n + " が重複しています。");
        else
          trace("[ResourcesSplitSpriteManager] アセット " + group + " に含まれる" + nameType + "名 " + n + " は\u3000" +
                it->second + " に含まれる物と重複しています。");
      }
      // The entry moves on to the current group, so a name in groups A, B and C is reported for B
      // against A, then for C against B.
      seen[n] = group;
    }
  }
}

TexturePtr ResourcesSplitSpriteManager::getTexture(const std::string& name, const std::string& atlasName,
                                                   const std::string& assetName) {
  // The record is keyed by texture name alone, so asking for the same name from another atlas or
  // group also releases the earlier one. This happens before the lookup, so the release stands
  // even if the lookup throws.
  disposeTexture(name);
  auto& s = state();
  TexturePtr found;
  bool owned = false;
  // A named group must be registered, and a named atlas must be in it, or the call throws. A
  // texture merely absent from them falls through to the ordinary groups below.
  if (!assetName.empty()) {
    auto loader = requireGroup(assetName);
    if (!atlasName.empty()) {
      auto atlas = loader->getTextureAtlas(atlasName);
      if (!atlas) fail("TextureAtlas " + assetName + "/" + atlasName + " is not loaded.");
      found = atlas->getTexture(name);
    } else {
      found = loader->getTexture(name);
      owned = found && loader->isNewTexture(found);
    }
  } else if (!atlasName.empty()) {
    // A group that has the atlas but not the texture does not end the search; the next group's
    // atlas of that name is tried.
    for (const auto& loader : s.search) {
      if (auto atlas = loader->getTextureAtlas(atlasName))
        if ((found = atlas->getTexture(name))) break;
    }
  } else {
    for (const auto& loader : s.search) {
      if ((found = loader->getTexture(name))) {
        owned = loader->isNewTexture(found);
        break;
      }
    }
  }
  if (!found) {
    trace("ResourcesSplitSpriteManager not texture");
    // owned is still false here, so a texture from the ordinary groups is never disposed through
    // this record.
    found = SpriteManager::getTexture(name, atlasName, assetName);
  }
  s.handOuts[name] = {found, owned};
  return found;
}

// Takes the atlas first, the reverse of getTexture, and searches without a group.
TexturePtr ResourcesSplitSpriteManager::getAtlasTexture(const std::string& atlasName, const std::string& textureName) {
  return getTexture(textureName, atlasName);
}

// These textures are not entered in handOuts, so disposeTexture has no hold on them. With a group
// named, its answer is returned as it is, even when empty.
std::vector<TexturePtr> ResourcesSplitSpriteManager::getTexturesVector(const std::string& prefix,
                                                                       const std::string& atlasName,
                                                                       const std::string& assetName) {
  auto& s = state();
  bool asked = false;
  if (!assetName.empty()) {
    auto loader = requireGroup(assetName);
    if (!atlasName.empty()) {
      auto atlas = loader->getTextureAtlas(atlasName);
      if (!atlas) fail("TextureAtlas " + assetName + "/" + atlasName + " is not loaded.");
      return atlas->getTextures(prefix);
    }
    return loader->getTextures(prefix);
  }
  for (const auto& loader : s.search) {
    std::vector<TexturePtr> out;
    if (!atlasName.empty()) {
      auto atlas = loader->getTextureAtlas(atlasName);
      if (!atlas) continue;
      out = atlas->getTextures(prefix);
    } else {
      out = loader->getTextures(prefix);
    }
    // Set once a group could answer, even with nothing. The ordinary groups are asked only if no
    // group was searchable or none had the atlas; otherwise an empty result stays empty.
    asked = true;
    if (!out.empty()) return out;
  }
  if (asked) return {};
  trace("ResourcesSplitSpriteManager not texture");
  return SpriteManager::getTexturesVector(prefix, atlasName, assetName);
}

std::vector<TexturePtr> ResourcesSplitSpriteManager::getFrameAnimationTextures(const std::string& atlasName,
                                                                               const std::string& prefix) {
  return getTexturesVector(prefix, atlasName);
}

MovieClipPtr ResourcesSplitSpriteManager::getFrameAnimation(double fps, const std::string& prefix,
                                                            const std::string& atlasName, const std::string& assetName) {
  return make<MovieClip>(getTexturesVector(prefix, atlasName, assetName), fps);
}

ImagePtr ResourcesSplitSpriteManager::getImage(const std::string& name, const std::string& atlasName,
                                               const std::string& assetName) {
  // Cuts at the first dot: "icon.png" looks up "icon" and "a.b.png" looks up "a". Without a dot,
  // find returns npos and the whole name is kept.
  return make<Image>(getTexture(name.substr(0, name.find('.')), atlasName, assetName));
}

// Unlike getTexture, an unregistered group name does not throw here but goes straight to the
// ordinary groups. A registered group that lacks the sound also ends there, without trying other
// split groups.
std::shared_ptr<Sound> ResourcesSplitSpriteManager::getSound(const std::string& name, const std::string& assetName) {
  if (!assetName.empty() && existsAssetManager(assetName)) {
    if (auto sound = requireGroup(assetName)->getSound(name)) return sound;
  } else if (assetName.empty()) {
    for (const auto& loader : state().search)
      if (auto sound = loader->getSound(name)) return sound;
  }
  return SpriteManager::getSound(name, assetName);
}

void ResourcesSplitSpriteManager::disposeTexture(const std::string& targetName) {
  auto& record = state().handOuts;
  auto it = record.find(targetName);
  if (it == record.end()) return;
  HandOut h = std::move(it->second);
  // The entry is gone before dispose runs, so the record never refers to a texture already
  // disposed here.
  record.erase(it);
  // An image that still shows it keeps the pixels alive; they go with the last holder.
  if (h.owned && h.texture) h.texture->dispose();
}

// Purges the groups but keeps them registered and searchable, so isLoaded still answers true for
// them.
void ResourcesSplitSpriteManager::allDisposeTexture() {
  auto& s = state();
  for (auto& [name, loader] : s.groups) loader->purge();
  auto record = std::move(s.handOuts);
  // A moved-from map has unspecified contents, so it is cleared explicitly.
  s.handOuts.clear();
  for (auto& [name, h] : record)
    if (h.owned && h.texture) h.texture->dispose();
}

void ResourcesSplitSpriteManager::unloadAsset(const std::string& assetName) {
  if (assetName.empty() || assetName == SpriteManager::defaultAssetsName || !existsAssetManager(assetName)) return;
  removeAssetManager(assetName);
}

// Hides the group from lookups that name no group; it stays registered and can still be asked for
// by name.
void ResourcesSplitSpriteManager::inactivateAssetManager(const std::string& assetName) {
  auto& s = state();
  auto it = s.groups.find(assetName);
  if (it == s.groups.end()) return;
  s.search.erase(std::remove(s.search.begin(), s.search.end(), it->second), s.search.end());
}

void ResourcesSplitSpriteManager::removeAssetManager(const std::string& assetName) {
  auto& s = state();
  auto it = s.groups.find(assetName);
  if (it == s.groups.end()) return;
  // Must come before the erase, because it finds the loader through the same groups entry. Without
  // it the search list would keep the purged loader alive and keep asking it.
  inactivateAssetManager(assetName);
  it->second->purge();
  s.groups.erase(assetName);
}

bool ResourcesSplitSpriteManager::existsAssetManager(const std::string& assetName) {
  return state().groups.count(assetName) > 0;
}

ResourcesSplitAssetManagerPtr ResourcesSplitSpriteManager::assetManager(const std::string& assetName) {
  auto it = state().groups.find(assetName);
  return it == state().groups.end() ? nullptr : it->second;
}

std::size_t ResourcesSplitSpriteManager::handOutCount() { return state().handOuts.size(); }

// Drops the hand-out record without disposing its textures, and leaves the option fields as they
// were.
void ResourcesSplitSpriteManager::reset() {
  auto& s = state();
  for (auto& [n, l] : s.groups) l->purge();
  s.groups.clear();
  s.search.clear();
  s.handOuts.clear();
}

}  // namespace lexoria
