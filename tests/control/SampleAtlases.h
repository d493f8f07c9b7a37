#pragma once
// The committed sample content's texture atlases as the controls' asset source, for screenshots
// with the real pictures. Lookups search the atlases loaded last first, as the asset groups do.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/AssetLookup.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/storage/Files.h"

namespace testsupport {

class SampleAtlases : public lexoria::AssetLookup::Source {
public:
  // Atlases by their path under the content root, without extension ("images/common0").
  static std::shared_ptr<SampleAtlases> install(const std::vector<std::string>& atlases) {
    auto s = std::make_shared<SampleAtlases>();
    for (const auto& a : atlases) s->load(a);
    lexoria::AssetLookup::setSource(s);
    return s;
  }
  ~SampleAtlases() override = default;

  void load(const std::string& base) {
    std::filesystem::path root = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" /
                                 "contents_root";
    auto picture = platform::readFileBytes(root / (base + ".atf"));
    if (!picture) picture = platform::readFileBytes(root / (base + ".png"));
    auto xml = platform::readTextFile(root / (base + ".xml"));
    if (!picture || !xml) throw std::runtime_error("sample atlas missing: " + base);
    auto tex = platform::Texture::fromBytes(picture->data(), picture->size(), base);
    atlases_.insert(atlases_.begin(), std::make_shared<platform::TextureAtlas>(tex, *xml));
  }

  platform::TexturePtr getTexture(const std::string& name, const std::string&, const std::string& group) override {
    for (const auto& a : atlases_)
      if (auto t = a->getTexture(name)) return t;
    throw lexoria::AssetLookup::notLoaded("Texture", group + "//" + name);
  }
  std::vector<platform::TexturePtr> getTexturesVector(const std::string& prefix, const std::string&,
                                                      const std::string&) override {
    for (const auto& a : atlases_)
      if (auto list = a->getTextures(prefix); !list.empty()) return list;
    return {};
  }

private:
  std::vector<platform::TextureAtlasPtr> atlases_;
};

// Where screenshots of the screens tour go.
inline std::string screenshotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

}  // namespace testsupport
