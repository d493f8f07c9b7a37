/*
 * Turns a queue of local file paths into named textures, atlases, fonts, sounds and raw bytes, and
 * answers lookups by name. A load takes the whole queue, runs on a later turn of the run loop, and
 * sorts each file by its extension. Descriptions in XML wait until the pictures are in, because an
 * atlas or font is built from a texture of the same name. Decoded pictures are shared between
 * groups through a process-wide table of weak references. Fonts also enter TextField's registry,
 * so purging or destroying a group has to take them out again.
 */
#include "WyPlatform/asset/AssetGroup.h"

#include <sys/stat.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "WyPlatform/asset/SpriteManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Xml.h"
#include "platform/display/text/BitmapFont.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

using namespace platform;

namespace {

// Only a dot after the last slash counts, so "img/Hero.PNG" gives "png" while "v1.2/readme" gives
// an empty text.
std::string lowerExtension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// An empty file is a success with empty `out`: inserting nothing marks the string stream as
// failed, not `in`, and only `in` is tested.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return static_cast<bool>(in) || in.eof();
}

bool isPicture(const std::string& ext) {
  return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "atf";
}

// The decoded pictures that some group still holds, by file and scale. Only weak references:
// a picture's memory goes with the last group (or image) that holds it.
struct SharedPictures {
  std::map<std::string, std::weak_ptr<Texture>, std::less<>> held;

  // The file's identity at this moment; empty when it cannot be had (then nothing is shared).
  static std::string key(const std::string& path, double scale) {
    struct stat sb;
    if (::stat(path.c_str(), &sb) != 0) return {};
    // Size, modification time and scale are part of the key, so a file rewritten in place or
    // wanted at another scale is decoded afresh instead of matching the older texture.
    return path + '\n' + std::to_string(sb.st_size) + ':' + std::to_string(sb.st_mtim.tv_sec) + '.' +
           std::to_string(sb.st_mtim.tv_nsec) + ':' + std::to_string(scale);
  }
  // A texture can be disposed while somebody still holds it, as purge() does, so a successful lock
  // is not enough. A disposed one counts as absent and the caller decodes the file again.
  TexturePtr find(const std::string& k) {
    auto it = held.find(k);
    if (it == held.end()) return nullptr;
    auto t = it->second.lock();
    return t && !t->isDisposed() ? t : nullptr;
  }
  void keep(std::string k, const TexturePtr& t) {
    // Entries whose texture is gone are swept on each insertion; otherwise keys of old file
    // versions would pile up.
    std::erase_if(held, [](const auto& e) { return e.second.expired(); });
    held[std::move(k)] = t;
  }
};

SharedPictures& sharedPictures() {
  static SharedPictures s;
  return s;
}

}  // namespace

AssetGroup::~AssetGroup() {
  // The registry is not owned by the group, so its entries must be removed by name. After purge()
  // the list is empty and nothing is unregistered twice.
  for (const auto& f : fonts_) TextField::unregisterBitmapFont(f, true);
}

void AssetGroup::loadQueue(std::function<void(double)> onProgress, std::function<void()> onDone) {
  std::vector<std::string> files;
  // The swap empties the queue at once: paths enqueued after this call belong to the next
  // loadQueue().
  files.swap(queue_);
  ++loading_;
  // The posted task must not keep the group alive. If the last owner lets go before it runs,
  // neither callback is called.
  std::weak_ptr<AssetGroup> weak = weak_from_this();
  // Loading completes on a later frame, as a real loader's would.
  RunLoop::main().post(0, [weak, files = std::move(files), onProgress = std::move(onProgress),
                           onDone = std::move(onDone)] {
    auto self = weak.lock();
    if (!self) return;  // unloaded meanwhile
    self->loadFiles(files, onProgress);
    // Lowered before onDone, so isLoading() is already false inside the callback unless another
    // load is pending. It is a counter because several loads may be posted at once.
    --self->loading_;
    if (onDone) onDone();
  });
}

void AssetGroup::loadFiles(const std::vector<std::string>& files, std::function<void(double)> onProgress) {
  struct Xml {
    std::string name, text;
  };
  std::vector<Xml> descriptions;
  std::size_t done = 0;
  // Called once per file, including shared and unreadable ones. With four files it reports 0.25,
  // 0.5 and 0.75; the final 1 is held back because onDone signals the end.
  auto progress = [&] {
    ++done;
    if (onProgress && done < files.size()) onProgress(static_cast<double>(done) / static_cast<double>(files.size()));
  };
  for (const auto& path : files) {
    std::string name = SpriteManager::resourceNameFromPath(path);
    std::string ext = lowerExtension(path);
    // Scale is part of the key, so setScaleFactor() has to be called before the load runs. Other
    // kinds of file get an empty key and are not shared.
    std::string shareKey = isPicture(ext) ? SharedPictures::key(path, scaleFactor_) : std::string();
    if (auto shared = shareKey.empty() ? nullptr : sharedPictures().find(shareKey)) {
      textures_[name] = std::move(shared);
      progress();
      continue;
    }
    std::string bytes;
    if (!readFile(path, bytes)) {
      trace("[AssetGroup] cannot read " + path);
      progress();
      continue;
    }
    try {
      if (isPicture(ext)) {
        auto texture = Texture::fromBytes(bytes.data(), bytes.size(), path, scaleFactor_);
        // The table takes its weak reference before the texture is moved into the group on the
        // next line.
        if (!shareKey.empty()) sharedPictures().keep(std::move(shareKey), texture);
        textures_[name] = std::move(texture);
      } else if (ext == "mp3") {
        sounds_[name] = Sound::fromMp3({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      } else if (ext == "xml") {
        descriptions.push_back({name, bytes});
        // The text is also kept as bytes, since not every XML file describes an atlas or font. The
        // entry is dropped below once an atlas or font has been built from it.
        bytes_[name] = std::make_shared<ByteArray>(ByteArray::fromString(bytes));
      } else {
        bytes_[name] = std::make_shared<ByteArray>(ByteArray::fromString(bytes));
      }
    } catch (const std::exception& e) {
      // One damaged file costs only itself; the loop goes on with the next.
      trace("[AssetGroup] cannot load " + path + ": " + e.what());
    }
    progress();
  }
  // Descriptions pair with the picture of the same name once every picture is in.
  for (const auto& d : descriptions) {
    pugi::xml_document doc;
    // The nesting depth is checked before the parser sees the text. A description that fails
    // either test stays available as plain bytes.
    if (!platform::xmlDepthWithin(d.text) || !doc.load_buffer(d.text.data(), d.text.size())) continue;
    std::string root = doc.document_element().name();
    auto tex = textures_.find(d.name);
    if (tex == textures_.end() || (root != "TextureAtlas" && root != "font")) continue;
    try {
      if (root == "TextureAtlas") {
        atlases_[d.name] = std::make_shared<TextureAtlas>(tex->second, d.text);
      } else {
        auto font = std::make_shared<BitmapFont>(tex->second, d.text);
        // The font is registered under the name it reports, which need not be the file's name;
        // that same name is remembered for unregistering.
        TextField::registerBitmapFont(font, font->name());
        fonts_.push_back(font->name());
      }
      // Reached only when construction succeeded. From here the sheet is no longer found as a
      // plain texture, nor the XML as bytes; after an exception both remain.
      textures_.erase(tex);
      bytes_.erase(d.name);
    } catch (const std::exception& e) {
      trace("[AssetGroup] cannot read the description " + d.name + ": " + e.what());
    }
  }
}

TexturePtr AssetGroup::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  // A plain texture wins over an atlas region of the same name; among atlases, the first by atlas
  // name wins.
  if (it != textures_.end()) return it->second;
  for (const auto& [n, atlas] : atlases_) {
    if (auto t = atlas->getTexture(name)) return t;
  }
  return nullptr;
}

TextureAtlasPtr AssetGroup::getTextureAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second;
}

std::vector<TexturePtr> AssetGroup::getTextures(const std::string& prefix) const {
  std::vector<std::pair<std::string, TexturePtr>> found;
  // The map is sorted, so all names with the prefix lie side by side from lower_bound on. An empty
  // prefix matches everything.
  for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it)
    found.emplace_back(it->first, it->second);
  for (const auto& [n, atlas] : atlases_) {
    for (const auto& sub : atlas->getNames(prefix)) found.emplace_back(sub, atlas->getTexture(sub));
  }
  // Plain "walk_3" and atlas regions "walk_1" and "walk_2" come out as 1, 2, 3. The order is by
  // characters, so "walk_10" precedes "walk_2". Equal names keep the plain texture first.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TexturePtr> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::shared_ptr<Sound> AssetGroup::getSound(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second;
}

std::shared_ptr<const ByteArray> AssetGroup::getByteArray(const std::string& name) const {
  auto it = bytes_.find(name);
  return it == bytes_.end() ? nullptr : it->second;
}

// Names are not made unique: one that is both a plain texture and a region, or sits in two
// atlases, appears twice, which is how the duplicate check notices it.
std::vector<std::string> AssetGroup::textureNames() const {
  std::vector<std::string> names;
  for (const auto& [n, t] : textures_) names.push_back(n);
  for (const auto& [n, atlas] : atlases_) {
    auto sub = atlas->getNames();
    names.insert(names.end(), sub.begin(), sub.end());
  }
  return names;
}

std::vector<std::string> AssetGroup::soundNames() const {
  std::vector<std::string> names;
  for (const auto& [n, s] : sounds_) names.push_back(n);
  return names;
}

// Textures are disposed explicitly because clearing the maps would only drop this group's
// references; images elsewhere may still hold them. Sounds and bytes are merely released and live
// on with any other holder.
void AssetGroup::purge() {
  for (auto& [n, t] : textures_) t->dispose();
  for (auto& [n, a] : atlases_) a->dispose();
  for (const auto& f : fonts_) TextField::unregisterBitmapFont(f, true);
  textures_.clear();
  atlases_.clear();
  sounds_.clear();
  bytes_.clear();
  fonts_.clear();
  queue_.clear();
}

}  // namespace lexoria
