#pragma once
// The loader of one split-resource asset group. Pictures stay decoded in main memory and every
// texture request makes a new texture from them, owned by whoever asked; compressed textures,
// atlases, fonts, sounds and documents are held as loaded. Runs load three resources at a time
// and report progress fractions whose last one is exactly 1.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/data/ByteArray.h"
#include "platform/data/Xml.h"
#include "platform/display/textures/Texture.h"
#include "platform/display/textures/TextureAtlas.h"

namespace lexoria {

class ResourcesSplitAssetManager : public platform::EventDispatcher {
public:
  struct TextureOptions {
    double scaleFactor = 1;
    bool mipMaps = false;
    bool repeat = false;
    std::string format = "bgra";
    std::function<void(const platform::TexturePtr&)> onReady;
  };
  struct QueueEntry {
    std::string name;
    platform::Value asset;  // a path or address text, or a file entry ("nativePath")
    TextureOptions options;
  };
  // What a raw load hands on: nothing (failed), a sound, a decoded picture or bytes.
  struct RawResult {
    enum class Kind { None, Sound, Image, Bytes } kind = Kind::None;
    std::shared_ptr<platform::Sound> sound;
    platform::TexturePtr image;
    std::shared_ptr<platform::ByteArray> bytes;
  };
  using ProgressCallback = std::function<void(double)>;

  static std::shared_ptr<ResourcesSplitAssetManager> create(double scaleFactor = 1, bool useMipmaps = false);
  explicit ResourcesSplitAssetManager(double scaleFactor = 1, bool useMipmaps = false);
  ~ResourcesSplitAssetManager() override;

  // Queueing. Texts and file entries go by name; lists are entered item by item.
  void enqueue(const platform::Value& items);
  std::string enqueueWithName(const platform::Value& asset, std::string name = {},
                              const TextureOptions* options = nullptr);
  std::size_t numQueuedAssets() const { return queue_.size(); }
  const std::vector<QueueEntry>& queue() const { return queue_; }

  // Throws std::invalid_argument without onProgress, std::logic_error without a ready engine.
  void loadQueue(ProgressCallback onProgress);
  bool isLoading() const { return runningRuns_ > 0; }
  void purgeQueue();
  void purge();
  void dispose();

  // Stores.
  void addTexture(const std::string& name, platform::TexturePtr texture);
  void addTextureAtlas(const std::string& name, platform::TextureAtlasPtr atlas);
  void addSound(const std::string& name, std::shared_ptr<platform::Sound> sound);
  void addXml(const std::string& name, platform::XmlDocument xml);
  void addObject(const std::string& name, platform::Value object);
  void addByteArray(const std::string& name, std::shared_ptr<platform::ByteArray> bytes);
  void addBitMap(const std::string& name, platform::TexturePtr image);

  // A held texture, else a new texture from a decoded picture (see isNewTexture), else an
  // atlas region; null when none.
  platform::TexturePtr getTexture(const std::string& name);
  // Whether the texture was made by getTexture from a decoded picture (the caller owns it).
  bool isNewTexture(const platform::TexturePtr& texture) const;
  platform::TextureAtlasPtr getTextureAtlas(const std::string& name) const;
  std::shared_ptr<platform::Sound> getSound(const std::string& name) const;
  std::shared_ptr<platform::SoundChannel> playSound(const std::string& name, double startTime = 0, int loops = 0);
  platform::XmlDocument getXml(const std::string& name) const;
  platform::Value getObject(const std::string& name) const;
  std::shared_ptr<platform::ByteArray> getByteArray(const std::string& name) const;
  bool hasBitMap(const std::string& name) const { return bitmaps_.count(name) > 0; }

  using Names = std::vector<std::string>;
  Names getTextureNames(const std::string& prefix = {}, Names result = {}) const;
  std::vector<platform::TexturePtr> getTextures(const std::string& prefix = {},
                                                std::vector<platform::TexturePtr> result = {});
  Names getTextureAtlasNames(const std::string& prefix = {}, Names result = {}) const;
  Names getSoundNames(const std::string& prefix = {}, Names result = {}) const;
  Names getXmlNames(const std::string& prefix = {}, Names result = {}) const;
  Names getObjectNames(const std::string& prefix = {}, Names result = {}) const;
  Names getByteArrayNames(const std::string& prefix = {}, Names result = {}) const;

  void removeTexture(const std::string& name, bool dispose = true);
  void removeTextureAtlas(const std::string& name, bool dispose = true);
  void removeSound(const std::string& name);
  void removeXml(const std::string& name, bool dispose = true);
  void removeObject(const std::string& name);
  void removeByteArray(const std::string& name, bool dispose = true);

  // Settings.
  bool verbose = true;
  bool checkPolicyFile = false;
  bool keepAtlasXmls = false;
  bool keepFontXmls = false;
  int numConnections = 3;
  bool useMipMaps() const { return defaults_.mipMaps; }
  void setUseMipMaps(bool v) { defaults_.mipMaps = v; }
  bool textureRepeat() const { return defaults_.repeat; }
  void setTextureRepeat(bool v) { defaults_.repeat = v; }
  double scaleFactor() const { return defaults_.scaleFactor; }
  void setScaleFactor(double v) { defaults_.scaleFactor = v; }
  const std::string& textureFormat() const { return defaults_.format; }
  void setTextureFormat(std::string v) { defaults_.format = std::move(v); }

  // The naming rule. Throws std::invalid_argument when no name can be made.
  virtual std::string getName(const platform::Value& rawAsset) const;
  static std::string getBasenameFromUrl(const std::string& url);
  static std::string getExtensionFromUrl(const std::string& url);
  // Whether the first significant byte (after a byte-order mark and 0, LF, CR, space) is c.
  static bool byteArrayStartsWith(const std::vector<std::uint8_t>& bytes, char c);

  int lostTextureCount() const { return lostTextures_; }
  int restoredTextureCount() const { return restoredTextures_; }

protected:
  virtual void loadRawAsset(const platform::Value& rawAsset, std::function<void(double)> onProgress,
                            std::function<void(RawResult)> onComplete);
  virtual std::shared_ptr<platform::ByteArray> transformData(std::shared_ptr<platform::ByteArray> data,
                                                             const std::string& url);
  virtual void log(const std::string& message) const;

private:
  struct Run;
  struct Description {
    std::string kind;  // "TextureAtlas" or "font"
    platform::XmlDocument xml;
  };
  void enqueueFolder(const std::filesystem::path& folder);
  void startEntry(const std::shared_ptr<Run>& run, std::size_t index);
  void processRawAsset(const std::shared_ptr<Run>& run, std::size_t index, RawResult raw);
  void entryDone(const std::shared_ptr<Run>& run, std::size_t index);
  void descriptionStep(const std::shared_ptr<Run>& run, std::size_t index);
  void handleDescription(const Description& d);
  void reportProgress(const std::shared_ptr<Run>& run);
  void handleXml(const std::shared_ptr<Run>& run, const std::string& name, platform::XmlDocument xml);
  void restoreTexture(const QueueEntry& entry);
  void later(std::function<void()> fn);
  void queueDecode(std::function<void()> job);
  std::weak_ptr<ResourcesSplitAssetManager> weakSelf();

  TextureOptions defaults_;
  int lostTextures_ = 0;
  int restoredTextures_ = 0;
  int runningRuns_ = 0;
  std::vector<QueueEntry> queue_;
  std::vector<std::shared_ptr<Run>> runs_;  // the runs in progress

  std::map<std::string, platform::TexturePtr, std::less<>> textures_;
  std::map<std::string, platform::TextureAtlasPtr, std::less<>> atlases_;
  std::map<std::string, std::shared_ptr<platform::Sound>, std::less<>> sounds_;
  std::map<std::string, platform::XmlDocument, std::less<>> xmls_;
  std::map<std::string, platform::Value, std::less<>> objects_;
  std::map<std::string, std::shared_ptr<platform::ByteArray>, std::less<>> byteArrays_;
  std::map<std::string, platform::TexturePtr, std::less<>> bitmaps_;
  // Textures handed out from decoded pictures, weakly, to tell them apart.
  std::vector<std::weak_ptr<platform::Texture>> madeTextures_;
  // Picture decodes wait here and run one per frame, so a burst of arrivals does not make one
  // long frame.
  std::deque<std::function<void()>> decodes_;
  platform::LoopToken decodeTick_;
  platform::LoopToken decodeWait_;  // a decode waiting needs the next frame
  platform::Lifetime life_;
};

using ResourcesSplitAssetManagerPtr = std::shared_ptr<ResourcesSplitAssetManager>;

}  // namespace lexoria
