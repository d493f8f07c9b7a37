/*
 * Builds stage objects with their textures taken from the split groups, and pools what it builds
 * for removal. A scope object swaps the source of AssetLookup while newButton, withSplitLookups or
 * create_rec runs, and SplitSource forwards those lookups to ResourcesSplitSpriteManager. The
 * source is shared by the whole program, so lookups made after the scope ends, for instance in a
 * button's push callback, use whatever source is set then.
 */
#include "content/manager/ResourcesSplitStageCarpenter.h"

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/manager/ResourcesSplitSpriteManager.h"

namespace lexoria {

using namespace platform;

namespace {

class SplitSource : public AssetLookup::Source {
public:
  TexturePtr getTexture(const std::string& name, const std::string& atlas, const std::string& group) override {
    return ResourcesSplitSpriteManager::getTexture(name, atlas, group);
  }
  std::vector<TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas,
                                            const std::string& group) override {
    return ResourcesSplitSpriteManager::getTexturesVector(prefix, atlas, group);
  }
};

// The builder's lookups go to the split groups while it builds, then back to what was there.
class UseSplitLookups {
public:
  UseSplitLookups() : previous_(AssetLookup::currentSource()) {
    static const auto split = std::make_shared<SplitSource>();
    AssetLookup::setSource(split);
  }
  // Runs on exceptions too. Scopes nest: an inner one saves the split source and puts it back, and
  // the outermost restores the original.
  ~UseSplitLookups() { AssetLookup::setSource(previous_); }
  UseSplitLookups(const UseSplitLookups&) = delete;
  UseSplitLookups& operator=(const UseSplitLookups&) = delete;

private:
  std::shared_ptr<AssetLookup::Source> previous_;
};

}  // namespace

ActivatableButtonPtr ResourcesSplitStageCarpenter::newButton(DisplayObjectContainer* parent, const std::string& atlasName,
                                                             const std::string& spriteNameMain,
                                                             const std::string& spriteNameDown,
                                                             std::function<void()> onPush, const Value& overTexture,
                                                             bool avoidFilter) {
  UseSplitLookups lookups;
  return UIFactory::newButton(parent, atlasName, spriteNameMain, spriteNameDown, std::move(onPush), overTexture,
                              avoidFilter);
}

void ResourcesSplitStageCarpenter::withSplitLookups(const std::function<void()>& build) {
  UseSplitLookups lookups;
  if (build) build();
}

void ResourcesSplitStageCarpenter::create_rec(const std::shared_ptr<DisplayObjectContainer>& parent, const Value& plans,
                                              Scene* scene) {
  UseSplitLookups lookups;
  // pooled_ holds bare addresses. Once the pool is empty those objects may be gone and a new
  // object may reuse an address, which a stale entry would keep out of the pool.
  if (removePoolSize() == 0) pooled_.clear();
  // Marks where this call's records begin: with 3 before and 5 after, entries 3 and 4 are new.
  std::size_t before = records().size();
  StageCarpenter::create_rec(parent, plans, scene);
  // Nested objects were pooled by the inner call, before their container is pooled here.
  const auto& all = records();
  for (std::size_t i = before; i < all.size(); ++i) {
    const auto& object = all[i]->object;
    // The insert fails for an object already pooled by a nested call, so it is added once.
    if (object && pooled_.insert(object.get()).second) addRemovePool(object);
  }
}

}  // namespace lexoria
