/*
 * Serves textures to the controls from a map filled by the test, in place of real asset groups. A
 * test registers plain colours under a name and optional atlas, and the controls then find them
 * through the global lookup. The textures must be registered before a control asks for them,
 * because a name that is not found throws. ScopedFakeAssets ties the installed source to the life
 * of a test fixture.
 */
#pragma once
// Asset groups for tests: named plain-colour textures, optionally inside a named atlas.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/AssetLookup.h"

namespace testsupport {

class FakeAssets : public lexoria::AssetLookup::Source {
public:
  // Installs itself as the lookup source; uninstalls when destroyed.
  static std::shared_ptr<FakeAssets> install() {
    auto f = std::make_shared<FakeAssets>();
    lexoria::AssetLookup::setSource(f);
    return f;
  }
  ~FakeAssets() override = default;

  // Adding the same atlas and name again replaces the earlier texture.
  platform::TexturePtr add(const std::string& name, int w, int h, std::uint32_t argb, const std::string& atlas = {}) {
    auto t = platform::Texture::fromColor(w, h, argb);
    textures_[{atlas, name}] = t;
    return t;
  }
  // The two textures of each standard-button style: white backgrounds, translucent overlays.
  void addButtonTextures() {
    add("common_button_standard_background", 160, 165, 0xFFFFFFFF);
    add("common_button_standard_overlay", 160, 165, 0x40FFFFFF);
    add("common_button_circleends_background", 240, 142, 0xFFFFFFFF);
    add("common_button_circleends_overlay", 240, 142, 0x40FFFFFF);
  }

  platform::TexturePtr getTexture(const std::string& name, const std::string& atlas, const std::string& group) override {
    auto it = textures_.find({atlas, name});
    // An empty atlas means any atlas. The map is sorted, so of several atlases with this name the
    // alphabetically first one wins.
    if (it == textures_.end() && atlas.empty())
      for (auto& [key, t] : textures_)
        if (key.second == name) return t;
    // With group and atlas both empty the path reads "//name".
    if (it == textures_.end()) throw lexoria::AssetLookup::notLoaded("Texture", group + "/" + atlas + "/" + name);
    return it->second;
  }
  std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string& atlas,
                                                      const std::string&) override {
    std::vector<platform::TexturePtr> out;
    // rfind with position 0 matches at the start only, so this tests for a prefix. Results come
    // sorted by atlas and then by name as text, which puts "a10" before "a2".
    for (auto& [key, t] : textures_)
      if ((atlas.empty() || key.first == atlas) && key.second.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }

private:
  std::map<std::pair<std::string, std::string>, platform::TexturePtr> textures_;
};

// Keeps a fake installed for one test.
struct ScopedFakeAssets {
  std::shared_ptr<FakeAssets> assets = FakeAssets::install();
  // Clears whatever source is set at that moment, even if the test has replaced or removed this
  // one.
  ~ScopedFakeAssets() { lexoria::AssetLookup::setSource(nullptr); }
  FakeAssets* operator->() { return assets.get(); }
};

}  // namespace testsupport
