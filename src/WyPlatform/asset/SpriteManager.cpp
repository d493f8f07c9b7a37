/*
 * Keeps the process-wide set of asset groups, loads into them and finds assets by name. A load
 * passes from the list form through the optional resolver to loadAssetCore, which hands it to the
 * split router or queues the files in an AssetGroup. Groups live in a cache by name and, while
 * active, in a search list with the newest first; lookups without a group name walk that list.
 * Most asset getters throw when nothing is found instead of giving null. Each completed load also
 * re-examines the callbacks registered with waitImageLoad.
 */
#include "WyPlatform/asset/SpriteManager.h"

#include <algorithm>
#include <map>
#include <cctype>
#include <unordered_map>
#include <utility>

#include "WyPlatform/Util.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

using namespace platform;

namespace {

// A callback to run once every named group counts as loaded.
struct Wait {
  std::vector<std::string> names;
  std::function<void()> callback;
};

// Every group in `search` is also in `cache`. The reverse does not hold: an inactivated group
// stays in the cache only.
struct State {
  std::map<std::string, AssetGroupPtr, std::less<>> cache;  // assetManagerCache
  std::vector<AssetGroupPtr> search;                         // assetManagerCache4Search, newest first
  std::string locationBase;
  bool isNameCheckValid = false;
  bool isVerbose = false;
  bool isUseMipMapsByDefault = true;
  std::vector<Wait> waits;  // imageLoadWaitingQueue
  std::shared_ptr<AssetResolver> resolver;
  std::shared_ptr<SplitAssetRouter> splitRouter;
};

State& state() {
  static State s;
  return s;
}

// Being noreturn, it can end functions that return a value without a dummy return after it.
[[noreturn]] void notLoaded(const std::string& kind, const std::string& path) {
  throw Error("[SpriteManager] " + kind + " " + path + " is not loaded.", -1);
}

AssetGroupPtr findGroup(const std::string& name) {
  auto& c = state().cache;
  auto it = c.find(name);
  return it == c.end() ? nullptr : it->second;
}

void examineWaits() {
  auto& waits = state().waits;
  // Most recent first; a callback may queue further waits.
  for (std::size_t i = waits.size(); i-- > 0;) {
    if (i >= waits.size()) continue;
    if (SpriteManager::isLoaded(waits[i].names)) {
      // The callback is moved out and its entry erased before the call, because it may call
      // waitImageLoad and so re-enter this function; otherwise the nested pass would meet the same
      // entry again. Such a pass can also shrink the list: if the callback at index 2 leads to the
      // removal of all the others, index 1 is past the end and the check above skips it.
      auto cb = std::move(waits[i].callback);
      waits.erase(waits.begin() + static_cast<std::ptrdiff_t>(i));
      if (cb) cb();
    }
  }
}

// Duplicates are only traced, never rejected. `names` selects the kind to compare. Groups are
// visited in name order, so if groups a, b and c share a name, both b and c are reported against
// a.
void checkNames(const std::string& kind, std::vector<std::string> (AssetGroup::*names)() const) {
  std::unordered_map<std::string, std::string> firstGroup;
  for (const auto& [groupName, group] : state().cache) {
    std::unordered_map<std::string, bool> inGroup;
    for (const auto& n : ((*group).*names)()) {
      if (inGroup.count(n)) {
        trace("[SpriteManager] アセット " + groupName + " 内で" + kind + "名 " + n + " が重複しています。");
        // A repeat inside one group is reported as such and kept out of the comparison between
        // groups, so it does not produce a second message.
        continue;
      }
      inGroup[n] = true;
      auto it = firstGroup.find(n);
      if (it != firstGroup.end()) {
        trace("[SpriteManager] アセット " + groupName + " に含まれる" + kind + "名 " + n + " は\u3000" + it->second +
              " に含まれる物と重複しています。");
      } else {
        firstGroup[n] = groupName;
      }
    }
  }
}

// What `get` finds in the named group, or else in the first group of the search order that has
// it; null when none has.
template <class Get>
auto findNamed(const std::string& groupName, Get get) -> decltype(get(std::declval<const AssetGroup&>())) {
  if (!groupName.empty()) {
    // A named group is looked up in the cache, so inactivated groups are still reachable this way,
    // and there is no fallback to other groups.
    auto group = findGroup(groupName);
    return group ? get(*group) : nullptr;
  }
  for (const auto& group : state().search)
    if (auto found = get(*group)) return found;
  return nullptr;
}

// Decides whether an option asks for a pivot change: 0, an empty text, null and undefined do not,
// while 12 or "center" does.
bool setsPivot(const Value& v) {
  if (v.isNullish()) return false;
  if (v.isNumber()) return v.asNumber() != 0;
  if (v.isString()) return !v.asString().empty();
  return v.truthy();
}

}  // namespace

void SpriteManager::initWithAssetList(const std::string& locationBase, bool isNameCheckValid, bool isVerbose,
                                      bool isUseMipMapsByDefault) {
  auto& s = state();
  s.locationBase = locationBase;
  s.isNameCheckValid = isNameCheckValid;
  s.isVerbose = isVerbose;
  s.isUseMipMapsByDefault = isUseMipMapsByDefault;
  // Groups are purged before the cache drops them, since outside holders could otherwise keep
  // their textures alive. Pending waits are discarded without being called; the resolver and the
  // split router stay installed.
  for (auto& [n, g] : s.cache) g->purge();
  s.cache.clear();
  s.search.clear();
  s.waits.clear();
}

void SpriteManager::setLocationBase(const std::string& base) { state().locationBase = base; }
const std::string& SpriteManager::locationBase() { return state().locationBase; }
// Plain joining without a separator: the base must bring its own trailing slash, as in "assets/" +
// "hero.png".
std::string SpriteManager::getLocation(const std::string& path) { return state().locationBase + path; }

// Strips the directories and the last extension: "ui/hero.png" gives "hero" and "a.b.png" gives
// "a.b". An ending that is empty or holds anything but letters, digits and underscores is not
// taken for an extension, so "v1.2-beta" stays whole.
std::string SpriteManager::resourceNameFromPath(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return name;
  bool word = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_';
  });
  return word ? name.substr(0, dot) : name;
}

void SpriteManager::setResolver(std::shared_ptr<AssetResolver> resolver) { state().resolver = std::move(resolver); }

void SpriteManager::loadAssetsList(const std::string& name, const Value& assetsList, CompleteCallback onComplete,
                                   ProgressCallback onProgress, ErrorCallback onError) {
  auto resolver = state().resolver;
  if (!resolver) {
    loadAssetsListCore(name, assetsList, std::move(onComplete), std::move(onProgress));
    return;
  }
  // Held by shared pointer because the resolver rewrites the paths in place and finishes after
  // this function has returned.
  auto list = std::make_shared<Value>(assetsList);
  resolver->resolveAssetsList(list, [name, list, onComplete = std::move(onComplete),
                                     onProgress = std::move(onProgress), onError = std::move(onError)](
                                        const Value& errors) {
    // With errors present, onError decides: false abandons the load and onComplete is never
    // called. When it returns true, or there is no onError, loading goes on with the unresolved
    // paths still as texts.
    if (errors.size() > 0 && onError && !onError(errors)) return;
    loadAssetsListCore(name, *list, onComplete, onProgress);
  });
}

// Loads the entries strictly one after another, each started by the completion of the one before.
// They all go into the same group, whose scale factor is read when the files are loaded, so this
// order keeps each entry's scale in force for its own files.
void SpriteManager::loadAssetsListCore(const std::string& name, const Value& assetsList, CompleteCallback onComplete,
                                       ProgressCallback onProgress) {
  auto list = std::make_shared<Array>(assetsList.arr());
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  // The function refers to itself weakly; a strong reference inside its own closure would form a
  // cycle and never be freed.
  std::weak_ptr<std::function<void(std::size_t)>> weakNext = next;
  *next = [name, list, weakNext, onComplete = std::move(onComplete), onProgress = std::move(onProgress)](std::size_t i) {
    // An empty list arrives here at once and completes without loading anything.
    if (i >= list->size()) {
      if (onComplete) onComplete();
      return;
    }
    const Value& entry = (*list)[i];
    double n = static_cast<double>(list->size());
    // The strong reference travels in the completion callback, so the chain lives exactly as long
    // as some entry is still pending.
    auto self = weakNext.lock();
    loadAsset(
        name, entry["resources"], entry["scaleFactor"].toNumber(), entry["useMipMaps"],
        [self, i] { (*self)(i + 1); },
        [onProgress, i, n](double f) {
          // Each entry gets an equal share of the range: the second of four, half loaded, gives (1
          // + 0.5) / 4 = 0.375.
          if (onProgress) onProgress((static_cast<double>(i) + f) / n);
        });
  };
  // The chain keeps itself alive through the completion of each entry.
  auto start = next;
  (*start)(0);
}

void SpriteManager::loadAsset(const std::string& name, const Value& resources, double scaleFactor,
                              const Value& useMipMaps, CompleteCallback onComplete, ProgressCallback onProgress) {
  auto resolver = state().resolver;
  bool anyText = false;
  // The resolver is needed only while some path is still a text; a list made of file references
  // alone goes straight to loading. Texts left over from resolveAssetsList therefore get another
  // try here.
  for (const auto& r : resources.arr()) anyText = anyText || r.isString();
  if (!resolver || !anyText) {
    loadAssetCore(name, resources, scaleFactor, useMipMaps, std::move(onComplete), std::move(onProgress));
    return;
  }
  auto res = std::make_shared<Value>(resources);
  // If a path fails again it simply stays a text, and loadAssetCore treats it as relative to the
  // location base.
  resolver->resolveResources(res, [=] { loadAssetCore(name, *res, scaleFactor, useMipMaps, onComplete, onProgress); });
}

void SpriteManager::loadAssetCore(const std::string& groupName, const Value& resources, double scaleFactor,
                                  const Value& useMipMaps, CompleteCallback onComplete, ProgressCallback onProgress) {
  auto& s = state();
  std::string name = groupName.empty() ? defaultAssetsName : groupName;
  if (s.splitRouter && s.splitRouter->isSplit(name)) {
    // The router loads on its own and no AssetGroup is created here. It receives the current
    // settings as arguments, and its completion is wrapped so that waiting callbacks are examined
    // as for ordinary groups.
    s.splitRouter->loadAssetCore(
        groupName, resources, scaleFactor, useMipMaps,
        [onComplete] {
          if (onComplete) onComplete();
          examineWaits();
        },
        std::move(onProgress), s.isUseMipMapsByDefault, s.isVerbose, s.locationBase, s.isNameCheckValid);
    return;
  }
  Util::traceTime("loading " + name);
  auto group = findGroup(name);
  if (!group) {
    group = std::make_shared<AssetGroup>(name);
    s.cache[name] = group;
    // Inserted at the front, so a newer group's asset hides one of the same name in older groups.
    // Loading again into an existing group does not move it, nor bring an inactivated one back
    // into the search.
    s.search.insert(s.search.begin(), group);
  }
  // The comparison with itself filters out NaN, which must not reach the integer conversion. The
  // fraction is then cut and anything not positive becomes 1: 2.7 gives 2, while 0.5, -1 and NaN
  // give 1.
  double scale = scaleFactor == scaleFactor ? static_cast<double>(static_cast<long long>(scaleFactor)) : 0;
  group->setScaleFactor(scale <= 0 ? 1 : scale);
  // Anything but a real boolean, such as an omitted option, selects the default from
  // initWithAssetList.
  group->setUseMipMaps(useMipMaps.isBool() ? useMipMaps.asBool() : s.isUseMipMapsByDefault);
  for (const auto& r : resources.arr()) {
    if (r.isString()) {
      // A text here is a path the content cache could not or would not resolve: it is joined
      // to the location base only when it cannot leave it.
      const std::string& path = r.asString();
      if (auto error = checkRelativePath(path); error != PathError::None) {
        trace("[SpriteManager] refused path " + path + ": " + pathErrorText(error));
        // Only this path is dropped; the remaining resources still load.
        continue;
      }
      group->enqueue(s.locationBase + path);
    } else if (r.isReference() && r.ref()) {
      // A reference already names a complete local file, so it is queued without the location
      // base. One without a text "nativePath" is skipped silently.
      Value p = r.ref()->getProperty("nativePath");
      if (p.isString()) group->enqueue(p.asString());
    }
  }
  std::weak_ptr<AssetGroup> weak = group;
  group->loadQueue(
      [onProgress](double f) {
        if (onProgress && f < 1) onProgress(f);
      },
      [name, weak, onComplete] {
        Util::traceTime("loaded " + name);
        // Checked on completion, since the names inside atlases are known only after their
        // descriptions have been read.
        if (state().isNameCheckValid) {
          checkNames("Texture", &AssetGroup::textureNames);
          checkNames("Sound", &AssetGroup::soundNames);
        }
        // The loader's own callback runs before the waiting ones, so whatever it sets up is ready
        // for them.
        if (onComplete) onComplete();
        examineWaits();
      });
}

// A name may be satisfied by either the cache or the split router. An empty list is always loaded.
bool SpriteManager::isLoaded(const std::vector<std::string>& names) {
  const auto& router = state().splitRouter;
  for (const auto& n : names)
    if (!findGroup(n) && !(router && router->isLoaded(n))) return false;
  return true;
}

// If the condition already holds, the callback runs before this returns. The wait is stored first
// so that one routine handles both the immediate and the later case.
void SpriteManager::waitImageLoad(const std::vector<std::string>& names, std::function<void()> callback) {
  state().waits.push_back({names, std::move(callback)});
  examineWaits();
}

// Takes the group out of unnamed lookups but keeps its assets, which can still be fetched by
// giving the group name. The default group cannot be inactivated.
void SpriteManager::inactivateAsset(const std::string& name) {
  if (name.empty() || name == defaultAssetsName) return;
  auto group = findGroup(name);
  if (!group) return;
  auto& search = state().search;
  search.erase(std::remove(search.begin(), search.end(), group), search.end());
}

void SpriteManager::setSplitRouter(std::shared_ptr<SplitAssetRouter> router) { state().splitRouter = std::move(router); }
const std::shared_ptr<SplitAssetRouter>& SpriteManager::splitRouter() { return state().splitRouter; }

void SpriteManager::unloadAsset(const std::string& name) {
  // The router is told first and for every name, even those the next line turns away for ordinary
  // groups.
  if (state().splitRouter) state().splitRouter->unloadAsset(name);
  if (name.empty() || name == defaultAssetsName) return;
  auto group = findGroup(name);
  if (!group) return;
  inactivateAsset(name);
  // Disposes the textures even if images still use them, so display objects showing them should be
  // removed before unloading.
  group->purge();
  state().cache.erase(name);
}

// With a group name only that group is consulted. Without one, the active groups are tried from
// newest to oldest, and a group that lacks the atlas, or has it without this region, is passed
// over. Failure throws in either case, so the result is never null.
TexturePtr SpriteManager::getTexture(const std::string& name, const std::string& atlas, const std::string& groupName) {
  if (!groupName.empty()) {
    auto group = findGroup(groupName);
    if (!group) notLoaded(atlas.empty() ? "Texture" : "TextureAtlas", groupName + "/" + atlas + "/" + name);
    if (!atlas.empty()) {
      auto a = group->getTextureAtlas(atlas);
      if (!a) notLoaded("TextureAtlas", groupName + "/" + atlas);
      if (auto t = a->getTexture(name)) return t;
    } else if (auto t = group->getTexture(name)) {
      return t;
    }
    notLoaded("Texture", groupName + "/" + atlas + "/" + name);
  }
  for (const auto& group : state().search) {
    if (!atlas.empty()) {
      auto a = group->getTextureAtlas(atlas);
      if (!a) continue;
      if (auto t = a->getTexture(name)) return t;
    } else if (auto t = group->getTexture(name)) {
      return t;
    }
  }
  notLoaded("Texture", "/" + atlas + "/" + name);
}

ImagePtr SpriteManager::getImage(const std::string& name, const std::string& atlas, const std::string& group) {
  // Everything from the first dot on is dropped, so "hero.png" asks for the texture "hero".
  return make<Image>(getTexture(name.substr(0, name.find('.')), atlas, group));
}

TexturePtr SpriteManager::getAtlasTexture(const std::string& atlas, const std::string& name) {
  return getTexture(name, atlas);
}

ImagePtr SpriteManager::getAtlasImage(const std::string& atlas, const std::string& name) {
  return make<Image>(getAtlasTexture(atlas, name));
}

std::vector<TexturePtr> SpriteManager::getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                         const std::string& groupName) {
  const std::string path = groupName + "/" + atlas + "/" + prefix;
  // Reports through `atlasFound` whether the atlas exists at all, which an empty result alone
  // could not tell. When no atlas is asked for, it counts as found.
  auto fromGroup = [&](const AssetGroup& g, bool& atlasFound) -> std::vector<TexturePtr> {
    if (atlas.empty()) {
      atlasFound = true;
      return g.getTextures(prefix);
    }
    auto a = g.getTextureAtlas(atlas);
    atlasFound = a != nullptr;
    return a ? a->getTextures(prefix) : std::vector<TexturePtr>{};
  };
  if (!groupName.empty()) {
    auto group = findGroup(groupName);
    if (!group) notLoaded("Textures for prefix", path);
    bool found = false;
    auto out = fromGroup(*group, found);
    // A missing group or atlas throws, but an existing one without matches gives an empty vector.
    if (!found) notLoaded("Textures for prefix", path);
    return out;
  }
  const auto& search = state().search;
  if (search.empty()) notLoaded("Textures for prefix", path);
  bool anyAtlas = false;
  for (const auto& group : search) {
    bool found = false;
    auto out = fromGroup(*group, found);
    anyAtlas = anyAtlas || found;
    // The first group with any match supplies the whole result; matches from several groups are
    // not merged.
    if (!out.empty()) return out;
  }
  // An empty result is returned only if at least one group could be searched; if none has the
  // requested atlas, this throws.
  if (!anyAtlas) notLoaded("Textures for prefix", path);
  return {};
}

std::vector<TexturePtr> SpriteManager::getFrameAnimationTextures(const std::string& atlas, const std::string& prefix) {
  return getTexturesVector(prefix, atlas);
}

MovieClipPtr SpriteManager::getFrameAnimation(double fps, const std::string& prefix, const std::string& atlas,
                                              const std::string& group) {
  // When no atlas is named, the frames come in character order, so frame numbers should be
  // zero-filled: "walk_02" sorts before "walk_10", but "walk_2" does not.
  return make<MovieClip>(getTexturesVector(prefix, atlas, group), fps);
}

std::shared_ptr<Sound> SpriteManager::getSound(const std::string& name, const std::string& groupName) {
  if (auto s = findNamed(groupName, [&](const AssetGroup& g) { return g.getSound(name); })) return s;
  notLoaded("Sound", groupName + "/" + name);
}

std::shared_ptr<const ByteArray> SpriteManager::getByteArray(const std::string& name, const std::string& groupName) {
  if (auto b = findNamed(groupName, [&](const AssetGroup& g) { return g.getByteArray(name); })) return b;
  notLoaded("ByteArray", groupName + "/" + name);
}

// Applies the options as properties and gives back the same object, so calls can be nested. A null
// object is returned as it is, without touching the parent.
std::shared_ptr<DisplayObject> SpriteManager::setProperties(const std::shared_ptr<DisplayObject>& object,
                                                            DisplayObjectContainer* parent, const Value& options) {
  if (!object) return object;
  Value opts = options;  // a copy: the caller's object stays as it was
  const Value& px = opts["pivotX"];
  const Value& py = opts["pivotY"];
  // Pivots go through Util::setPivot because they may be alignment words such as "center", which
  // have to be worked out from the object's bounds.
  if (setsPivot(px) || setsPivot(py)) {
    Util::setPivot(*object, setsPivot(px) ? px : Value(), setsPivot(py) ? py : Value());
  }
  for (const auto& [key, value] : opts.obj()) {
    // Already handled above; assigning them here would overwrite the computed pivot with the raw
    // option.
    if (key == "pivotX" || key == "pivotY") continue;
    object->setProperty(key, value);
  }
  // Added last, so the object joins the parent with its properties already in place.
  if (parent) parent->addChild(object);
  return object;
}

// Finds inactivated groups too, and gives null for an unknown name instead of throwing.
AssetGroupPtr SpriteManager::group(const std::string& name) { return findGroup(name); }

std::vector<std::string> SpriteManager::searchOrder() {
  std::vector<std::string> names;
  for (const auto& g : state().search) names.push_back(g->name());
  return names;
}

// Lists every cached group in name order, inactivated ones included, whereas searchOrder() lists
// only the active ones, newest first.
std::vector<std::string> SpriteManager::groupNames() {
  std::vector<std::string> names;
  for (const auto& [name, g] : state().cache) names.push_back(name);
  return names;
}

}  // namespace lexoria
