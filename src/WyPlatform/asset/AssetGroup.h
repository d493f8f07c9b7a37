#pragma once
// One named group of loaded assets: textures, texture atlases, bitmap fonts, sounds and raw
// bytes, each known by its asset name. Files are queued, then loaded together.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/data/ByteArray.h"
#include "platform/display/textures/Texture.h"
#include "platform/display/textures/TextureAtlas.h"

namespace lexoria {

class AssetGroup : public std::enable_shared_from_this<AssetGroup> {
public:
  explicit AssetGroup(std::string name) : name_(std::move(name)) {}
  ~AssetGroup();

  const std::string& name() const { return name_; }
  double scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(double s) { scaleFactor_ = s; }
  bool useMipMaps() const { return useMipMaps_; }
  void setUseMipMaps(bool m) { useMipMaps_ = m; }

  // A local file path to load with the next loadQueue().
  void enqueue(std::string path) { queue_.push_back(std::move(path)); }
  // Loads every queued file on a later frame; onProgress gets fractions below 1, onDone runs
  // when all are in. A file that cannot be read is traced and left out.
  void loadQueue(std::function<void(double)> onProgress, std::function<void()> onDone);
  bool isLoading() const { return loading_ > 0; }

  // The texture of that name, itself or inside one of the group's atlases; null when absent.
  platform::TexturePtr getTexture(const std::string& name) const;
  platform::TextureAtlasPtr getTextureAtlas(const std::string& name) const;
  // Textures whose names begin with the prefix, in name order, atlases included.
  std::vector<platform::TexturePtr> getTextures(const std::string& prefix) const;
  std::shared_ptr<platform::Sound> getSound(const std::string& name) const;
  std::shared_ptr<const platform::ByteArray> getByteArray(const std::string& name) const;

  // Names per kind, for the duplicate check: plain and atlas textures; sounds.
  std::vector<std::string> textureNames() const;
  std::vector<std::string> soundNames() const;

  void addTexture(const std::string& name, platform::TexturePtr t) { textures_[name] = std::move(t); }
  void addSound(const std::string& name, std::shared_ptr<platform::Sound> s) { sounds_[name] = std::move(s); }

  // Disposes every texture and font and forgets everything.
  void purge();

private:
  void loadFiles(const std::vector<std::string>& files, std::function<void(double)> onProgress);

  std::string name_;
  double scaleFactor_ = 1;
  bool useMipMaps_ = false;
  int loading_ = 0;
  std::vector<std::string> queue_;
  std::map<std::string, platform::TexturePtr, std::less<>> textures_;
  std::map<std::string, platform::TextureAtlasPtr, std::less<>> atlases_;
  std::map<std::string, std::shared_ptr<platform::Sound>, std::less<>> sounds_;
  std::map<std::string, std::shared_ptr<const platform::ByteArray>, std::less<>> bytes_;
  std::vector<std::string> fonts_;
};

using AssetGroupPtr = std::shared_ptr<AssetGroup>;

}  // namespace lexoria
