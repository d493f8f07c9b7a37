/*
 * Loads queued files and addresses and keeps the results by name in separate stores for textures,
 * atlases, sounds, XML, objects and bytes. enqueue collects entries, and loadQueue moves them into
 * a Run that fetches a limited number at a time, each finished entry starting the next. Fetched
 * data passes through loadRawAsset, which puts sounds and images through a decode queue, and
 * processRawAsset then files the result. Atlas and font descriptions wait in the Run until all its
 * entries are in, because they need their sheet textures. purgeQueue marks a Run as cancelled, and
 * the delayed steps test that mark before they go on.
 */
#include "content/manager/ResourcesSplitAssetManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "platform/audio/SoundMixer.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/display/Engine.h"
#include "platform/display/text/BitmapFont.h"
#include "platform/display/text/TextField.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double kStep = 0.001;  // the 1 ms timer of every deferred step

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// compare stops at the end of s, so a prefix longer than s is merely unequal. An empty prefix
// matches any name, which is how a name list can return everything.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Stable, so names that differ only in case, such as "Hero" and "hero", keep the order in which
// they came.
void sortCaseless(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
}

// Appends to the names passed in and then sorts the whole, so the caller's own entries are mixed
// into the order.
template <class Map>
std::vector<std::string> keysWithPrefix(const Map& map, const std::string& prefix, std::vector<std::string> result) {
  for (const auto& [k, v] : map)
    if (startsWith(k, prefix)) result.push_back(k);
  sortCaseless(result);
  return result;
}

// The file entry's path, when the asset is one (an object with "nativePath").
std::string nativePathOf(const Value& asset) {
  if (!asset.isReference() || !asset.ref()) return {};
  Value p = asset.ref()->getProperty("nativePath");
  return p.isString() ? p.asString() : std::string();
}

bool hasScheme(const std::string& s) {
  auto colon = s.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::isalpha(c) || c == '+' || c == '-' || c == '.'; });
}

// Every address a loader fetches has its path checked by the platform path validator: no "..",
// backslash, control character or empty segment, whether it is a local file or an address.
bool validAddress(const std::string& address, std::string& url, std::string& why) {
  if (hasScheme(address)) {
    std::string scheme = lower(address.substr(0, address.find("://")));
    if (scheme != "file" && scheme != "http" && scheme != "https") {
      why = "unsupported address";
      return false;
    }
    url = address;
  } else {
    std::string path = address.substr(0, address.find('?'));
    url = "file://" + (path.empty() || path[0] != '/' ? fs::absolute(path).string() : path);
  }
  // The test looks at the address as it was given. url may already be filled when it fails, so a
  // caller may use url only after a true result.
  if (auto e = checkAddressPath(address); e != PathError::None) {
    why = pathErrorText(e);
    return false;
  }
  return true;
}

}  // namespace

struct ResourcesSplitAssetManager::Run {
  std::vector<QueueEntry> entries;
  std::vector<double> progress;
  std::vector<bool> started;
  std::size_t processed = 0;
  // Index of the first entry not yet started; entryDone moves it on as fetches end.
  std::size_t nextToStart = 0;
  // Atlas and font XML set aside by handleXml until the last entry is processed.
  std::vector<Description> descriptions;
  ProgressCallback onProgress;
  // Set by purgeQueue. Timers and callbacks may still reach the run after it has left runs_, so
  // they go by this mark.
  bool cancelled = false;
  Engine* engine = nullptr;
};

std::shared_ptr<ResourcesSplitAssetManager> ResourcesSplitAssetManager::create(double scaleFactor, bool useMipmaps) {
  return std::make_shared<ResourcesSplitAssetManager>(scaleFactor, useMipmaps);
}

ResourcesSplitAssetManager::ResourcesSplitAssetManager(double scaleFactor, bool useMipmaps) {
  // Both values end up in the options of entries that are queued without options of their own.
  defaults_.scaleFactor = scaleFactor;
  defaults_.mipMaps = useMipmaps;
}

// Ends what later() and the loader callbacks are guarded with while the members still exist.
ResourcesSplitAssetManager::~ResourcesSplitAssetManager() { life_.end(); }

// shared_from_this gives the base type, hence the cast. It works only on an object already owned
// by a shared_ptr, which create provides.
std::weak_ptr<ResourcesSplitAssetManager> ResourcesSplitAssetManager::weakSelf() {
  return std::static_pointer_cast<ResourcesSplitAssetManager>(shared_from_this());
}

void ResourcesSplitAssetManager::later(std::function<void()> fn) {
  RunLoop::main().post(kStep, life_.guard(std::move(fn)));
}

// Spreads costly decoding over frames: one job runs in each network phase, so three images that
// arrive together take three frames. The tick is registered with the first job and then kept,
// idling while the list is empty.
void ResourcesSplitAssetManager::queueDecode(std::function<void()> job) {
  decodes_.push_back(std::move(job));
  if (decodeTick_) return;
  decodeTick_ = RunLoop::main().add(FramePhase::Network, [this](double) {
    if (decodes_.empty()) return;
    // Taken off the list before it runs, because the job can lead into the caller's progress
    // callback and from there into purgeQueue, which clears decodes_.
    auto next = std::move(decodes_.front());
    decodes_.pop_front();
    next();
  });
  // Asks the run loop not to wait while jobs are left, so the next one is not held up until some
  // other event.
  decodeWait_ = RunLoop::main().addWaitSource([this](WaitPlan& plan) {
    if (!decodes_.empty()) plan.within(0);
  });
}

void ResourcesSplitAssetManager::log(const std::string& message) const {
  if (verbose) trace("[AssetManager] " + message);
}

// ---------------------------------------------------------------- naming

std::string ResourcesSplitAssetManager::getBasenameFromUrl(const std::string& url) {
  // Cuts the query, the folders and the last extension: "img/hero.v2.png?x=1" gives "hero.v2". An
  // ending with other characters than letters, digits, underscore or hyphen is not taken for an
  // extension, so "a.b c" stays whole. ".png" gives an empty name.
  std::string s = url.substr(0, url.find('?'));
  auto sep = s.find_last_of("/\\");
  std::string segment = sep == std::string::npos ? s : s.substr(sep + 1);
  if (segment.empty()) return {};
  auto dot = segment.find_last_of('.');
  if (dot != std::string::npos && dot + 1 < segment.size() &&
      std::all_of(segment.begin() + static_cast<std::ptrdiff_t>(dot + 1), segment.end(),
                  [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; }))
    segment.erase(dot);
  return segment;
}

// Follows the same cutting rules as getBasenameFromUrl. The case is kept, "a/B.ATF?1" giving
// "ATF", so callers lower it before they compare. A trailing dot gives an empty text.
std::string ResourcesSplitAssetManager::getExtensionFromUrl(const std::string& url) {
  std::string s = url.substr(0, url.find('?'));
  auto sep = s.find_last_of("/\\");
  std::string segment = sep == std::string::npos ? s : s.substr(sep + 1);
  auto dot = segment.find_last_of('.');
  if (dot == std::string::npos || dot + 1 >= segment.size()) return {};
  std::string ext = segment.substr(dot + 1);
  bool ok = std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
  return ok ? ext : std::string();
}

std::string ResourcesSplitAssetManager::getName(const Value& rawAsset) const {
  // The name is the key under which the asset is later found. Values that are neither text nor a
  // file object throw, and so does a text that leaves no name.
  std::string text;
  if (rawAsset.isString()) {
    text = rawAsset.asString();
  } else if (auto p = nativePathOf(rawAsset); !p.empty()) {
    text = p;
  } else {
    std::string type = rawAsset.isReference() && rawAsset.ref() ? rawAsset.ref()->className() : "Value";
    throw std::invalid_argument("Cannot extract names for objects of type '" + type + "'");
  }
  std::string spaced = text;
  // The one escape that is turned back: "my%20hero.png" becomes "my hero.png" and the name "my
  // hero".
  for (auto at = spaced.find("%20"); at != std::string::npos; at = spaced.find("%20", at + 1)) spaced.replace(at, 3, " ");
  std::string name = getBasenameFromUrl(spaced);
  if (name.empty()) throw std::invalid_argument("Could not extract name from String '" + text + "'");
  return name;
}

// Tells JSON and XML from other data by the first character that counts. A byte order mark,
// spaces, line ends and zero bytes are passed over; skipping zeros lets two-byte text be
// recognised as well, where '{' is stored as 00 7B. Empty data gives false.
bool ResourcesSplitAssetManager::byteArrayStartsWith(const std::vector<std::uint8_t>& b, char c) {
  std::size_t start = 0, n = b.size();
  // The four-byte marks come first because FF FE 00 00 also begins with the two-byte mark FF FE.
  if (n >= 4 && ((b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) ||
                 (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)))
    start = 4;
  else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    start = 3;
  else if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
    start = 2;
  for (std::size_t i = start; i < n; ++i) {
    std::uint8_t x = b[i];
    if (x == 0 || x == 10 || x == 13 || x == 32) continue;
    return x == static_cast<std::uint8_t>(c);
  }
  return false;
}

// ---------------------------------------------------------------- queueing

void ResourcesSplitAssetManager::enqueue(const Value& items) {
  // Nested arrays are flattened in their order. A missing file or an unsupported type is logged
  // and skipped, so the rest of the array is still queued.
  if (items.isArray()) {
    for (const auto& item : items.arr()) enqueue(item);
    return;
  }
  if (items.isString()) {
    enqueueWithName(items);
    return;
  }
  std::string path = nativePathOf(items);
  if (!path.empty()) {
    std::error_code ec;
    fs::path p(path);
    if (!fs::exists(p, ec)) {
      log("File or directory not found: '" + path + "'");
    } else if (p.filename().string().starts_with(".")) {
      // hidden entries are skipped silently
    } else if (fs::is_directory(p, ec)) {
      enqueueFolder(p);
    } else {
      enqueueWithName(items);
    }
    return;
  }
  std::string type = items.isReference() && items.ref() ? items.ref()->className() : "Value";
  log("Ignoring unsupported asset type: " + type);
}

// Queues the files of a folder and its sub-folders. A directory iterator promises no order, so the
// children are sorted to make the queue the same each time. A folder that cannot be opened adds
// nothing.
void ResourcesSplitAssetManager::enqueueFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<fs::path> children;
  for (const auto& e : fs::directory_iterator(folder, ec)) children.push_back(e.path());
  std::sort(children.begin(), children.end());
  for (const auto& c : children) {
    if (c.filename().string().starts_with(".")) continue;
    if (fs::is_directory(c, ec))
      enqueueFolder(c);
    else
      enqueueWithName(Value("file://" + c.string()));
  }
}

std::string ResourcesSplitAssetManager::enqueueWithName(const Value& asset, std::string name,
                                                        const TextureOptions* options) {
  Value stored = asset;
  if (auto p = nativePathOf(asset); !p.empty()) stored = Value("file://" + p);
  if (name.empty()) name = getName(stored);
  log("Enqueuing '" + name + "'");
  // The options are copied, so later changes to defaults_ do not reach entries already queued.
  queue_.push_back({name, stored, options ? *options : defaults_});
  return name;
}

// ---------------------------------------------------------------- runs

void ResourcesSplitAssetManager::loadQueue(ProgressCallback onProgress) {
  if (!onProgress) throw std::invalid_argument("Argument 'onProgress' must not be null");
  // With nothing queued, 1 is reported before loadQueue returns and no display engine is needed.
  // In a real run the final 1 comes from a timer.
  if (queue_.empty()) {
    onProgress(1);
    return;
  }
  Engine* engine = Engine::current();
  if (!engine || !engine->renderer())
    throw std::logic_error("The display engine must be ready before assets can be loaded");
  auto run = std::make_shared<Run>();
  run->entries = queue_;
  run->progress.assign(run->entries.size(), 0);
  run->started.assign(run->entries.size(), false);
  run->onProgress = std::move(onProgress);
  run->engine = engine;
  // Emptied before the first fetch starts; whatever is queued from now on waits for the next
  // loadQueue.
  queue_.clear();
  ++runningRuns_;
  runs_.push_back(run);
  // At least one connection, or nothing would start. With 3 connections and 10 entries, entries 0
  // to 2 start here and nextToStart is 3.
  std::size_t k = static_cast<std::size_t>(std::max(1, numConnections));
  std::size_t first = std::min(k, run->entries.size());
  // Set before the loop, so that an entry ending while the others are being started would go on
  // with the one after this first group.
  run->nextToStart = first;
  for (std::size_t i = 0; i < first; ++i) startEntry(run, i);
}

void ResourcesSplitAssetManager::startEntry(const std::shared_ptr<Run>& run, std::size_t index) {
  run->started[index] = true;
  // The callbacks hold the run weakly, so an unfinished request does not keep a purged run alive.
  std::weak_ptr<Run> weakRun = run;
  loadRawAsset(
      run->entries[index].asset,
      life_.guard([this, weakRun, index](double f) {
        auto r = weakRun.lock();
        if (!r || r->cancelled) return;
        // The fetch makes up four fifths of an entry; entryDone adds the rest after processing. A
        // file fetched halfway stands at 0.4.
        r->progress[index] = 0.8 * f;
        reportProgress(r);
      }),
      life_.guard([this, weakRun, index](RawResult raw) {
        auto r = weakRun.lock();
        if (!r || r->cancelled) return;  // a purged run keeps nothing
        processRawAsset(r, index, std::move(raw));
      }));
}

// Averages the entries and scales the result to 0.9, leaving the last tenth for the descriptions.
// With one entry done and another fetched halfway, the sum is 1.4 and the report 0.9 * 1.4 / 2 =
// 0.63. The division holds because loadQueue makes no run without entries.
void ResourcesSplitAssetManager::reportProgress(const std::shared_ptr<Run>& run) {
  double sum = 0;
  for (double p : run->progress) sum += p;
  run->onProgress(0.9 * sum / static_cast<double>(run->progress.size()));
}

// The root element decides, not the file name. Atlas and font descriptions are set aside, since
// their sheet may still be loading, and reach the XML store only when keepAtlasXmls or
// keepFontXmls is set.
void ResourcesSplitAssetManager::handleXml(const std::shared_ptr<Run>& run, const std::string& name, XmlDocument xml) {
  std::string root = xml.root().name();
  if (root == "TextureAtlas" || root == "font")
    run->descriptions.push_back({root, std::move(xml)});
  else
    addXml(name, std::move(xml));
}

void ResourcesSplitAssetManager::processRawAsset(const std::shared_ptr<Run>& run, std::size_t index, RawResult raw) {
  // Failed loads and unparsable texts also end in entryDone below: the run counts entries and not
  // successes, and would otherwise not finish.
  const QueueEntry& entry = run->entries[index];
  const std::string& name = entry.name;
  switch (raw.kind) {
    case RawResult::Kind::None:
      break;
    case RawResult::Kind::Sound:
      addSound(name, raw.sound);
      break;
    case RawResult::Kind::Image:
      addBitMap(name, raw.image);
      break;
    case RawResult::Kind::Bytes: {
      auto& bytes = raw.bytes->bytes();
      std::string ext = lower(getExtensionFromUrl(entry.asset.asString()));
      // Here only atf goes by the extension. Other bytes are judged by their first character, so
      // JSON or XML may come under another ending, and what is neither is stored as bytes.
      if (ext == "atf") {
        try {
          auto texture = Texture::fromBytes(bytes.data(), bytes.size(), name, entry.options.scaleFactor);
          raw.bytes->clear();
          // A copy, because the restore callback lives as long as the texture and can outlast the
          // run with its entries.
          QueueEntry copy = entry;
          texture->setOnRestore(life_.guard([this, copy] { restoreTexture(copy); }));
          addTexture(name, texture);
          if (entry.options.onReady) entry.options.onReady(texture);
        } catch (const std::exception& e) {
          log("IO error: " + std::string(e.what()));
          // A texture that cannot be made is reported like a failed load, with the address as the
          // event's data. The parse errors below carry the entry's name instead.
          dispatchEventWith("ioError", false, Value(entry.asset.asString()));
        }
      } else if (byteArrayStartsWith(bytes, '{') || byteArrayStartsWith(bytes, '[')) {
        auto parsed = parseJson(raw.bytes->toString());
        raw.bytes->clear();
        if (!parsed.ok()) {
          log("Could not parse JSON: " + parsed.error);
          dispatchEventWith("parseError", false, Value(name));
        } else {
          addObject(name, std::move(parsed.value));
        }
      } else if (byteArrayStartsWith(bytes, '<')) {
        auto xml = parseXml(raw.bytes->toString());
        raw.bytes->clear();
        if (!xml.ok()) {
          log("Could not parse XML: " + xml.error);
          dispatchEventWith("parseError", false, Value(name));
        } else {
          handleXml(run, name, std::move(xml));
        }
      } else {
        addByteArray(name, raw.bytes);
      }
      break;
    }
  }
  entryDone(run, index);
}

// Keeps the number of running fetches level: each entry that ends starts one more, and when none
// are left to start, the last one to end moves the run on to its descriptions.
void ResourcesSplitAssetManager::entryDone(const std::shared_ptr<Run>& run, std::size_t index) {
  run->progress[index] = 1;
  ++run->processed;
  reportProgress(run);
  // The progress callback belongs to the caller and may have called purgeQueue, in which case no
  // further entry may start.
  if (run->cancelled) return;
  if (run->nextToStart < run->entries.size()) {
    startEntry(run, run->nextToStart++);
    return;
  }
  // Nothing is left to start, but other entries may still be under way; the last of them gets past
  // this line.
  if (run->processed < run->entries.size()) return;
  // Atlases first, then fonts, so a font's sheet may sit in an atlas of the same run.
  std::stable_sort(run->descriptions.begin(), run->descriptions.end(),
                   [](const Description& a, const Description& b) { return a.kind == "TextureAtlas" && b.kind != "TextureAtlas"; });
  later([this, run] { descriptionStep(run, 0); });
}

// Handles one description for each timer step, so several atlases are not built in one stretch.
// With two descriptions the reports are 0.9 + 0.1 / 3 = 0.933, then 0.967, and finally 1.
void ResourcesSplitAssetManager::descriptionStep(const std::shared_ptr<Run>& run, std::size_t index) {
  if (run->cancelled) return;
  std::size_t m = run->descriptions.size();
  if (index < m) {
    handleDescription(run->descriptions[index]);
    double tail = 1 - 0.9;
    run->onProgress(0.9 + tail * static_cast<double>(index + 1) / static_cast<double>(m + 1));
    later([this, run, index] { descriptionStep(run, index + 1); });
    return;
  }
  run->descriptions.clear();
  later([this, run] {
    // Tested once more because purgeQueue has already lowered runningRuns_ for a cancelled run;
    // going on would count it twice.
    if (run->cancelled) return;
    --runningRuns_;
    runs_.erase(std::remove(runs_.begin(), runs_.end(), run), runs_.end());
    // Reported last, when the run is off the books, so the caller can start a new load from this
    // callback.
    run->onProgress(1);
  });
}

// Joins a description with the sheet texture it names. The result is filed under the image's base
// name and not under that of the XML file: an imagePath of "ui.png" gives the atlas "ui". A
// missing sheet or a failed construction is logged, and the run goes on.
void ResourcesSplitAssetManager::handleDescription(const Description& d) {
  pugi::xml_node root = d.xml.root();
  if (d.kind == "TextureAtlas") {
    std::string imageName = getBasenameFromUrl(root.attribute("imagePath").as_string());
    auto texture = getTexture(imageName);
    if (!texture) {
      log("Cannot create atlas: texture '" + imageName + "' is missing.");
      return;
    }
    try {
      addTextureAtlas(imageName, std::make_shared<TextureAtlas>(texture, toXmlString(root)));
      // Not disposed, since the new atlas is built on this texture; only its own entry in the
      // store goes. When getTexture made a copy of a stored image, there is no entry to remove.
      removeTexture(imageName, false);
      if (keepAtlasXmls) addXml(imageName, d.xml);
    } catch (const std::exception& e) {
      log("Cannot create atlas '" + imageName + "': " + e.what());
    }
    return;
  }
  // The first page is the one used. pugixml answers a missing element with an empty node, so an
  // incomplete description gives an empty image name here and no access to a missing node.
  std::string imageName = getBasenameFromUrl(root.child("pages").child("page").attribute("file").as_string());
  auto texture = getTexture(imageName);
  if (!texture) {
    log("Cannot create bitmap font: texture '" + imageName + "' is missing.");
    return;
  }
  try {
    log("Adding bitmap font '" + imageName + "'");
    TextField::registerBitmapFont(std::make_shared<BitmapFont>(texture, toXmlString(root)), imageName);
    removeTexture(imageName, false);
    if (keepFontXmls) addXml(imageName, d.xml);
  } catch (const std::exception& e) {
    log("Cannot create bitmap font '" + imageName + "': " + e.what());
  }
}

// The lost and restored counts run over all textures of the manager. When three are lost together,
// the event goes out once, after the third has been answered for.
void ResourcesSplitAssetManager::restoreTexture(const QueueEntry& entry) {
  ++lostTextures_;
  std::string name = entry.name;
  loadRawAsset(entry.asset, {}, life_.guard([this, name](RawResult raw) {
    // The texture keeps its own pixels and is already uploaded again; the fetch confirms the
    // file is still there, as a restore from the file would.
    if (raw.kind != RawResult::Kind::Bytes || !raw.bytes || raw.bytes->length() == 0)
      log("Texture restoration failed for '" + name + "': Reload failed");
    if (raw.bytes) raw.bytes->clear();
    // A failed reload counts too, or the two numbers would not meet again and texturesRestored
    // would not be sent.
    ++restoredTextures_;
    if (restoredTextures_ == lostTextures_) dispatchEventWith("texturesRestored");
  }));
}

// ---------------------------------------------------------------- raw loading

void ResourcesSplitAssetManager::loadRawAsset(const Value& rawAsset, std::function<void(double)> onProgress,
                                              std::function<void(RawResult)> onComplete) {
  // Fetches one asset and hands on a sound, an image or plain bytes. Failures are logged and sent
  // as an event, and then answered with an empty result, so that a waiting run can go on counting.
  std::string address = rawAsset.isString() ? rawAsset.asString() : nativePathOf(rawAsset);
  std::string url, why;
  auto fail = life_.guard([this, onComplete](const std::string& type, const std::string& what,
                                              const std::string& addr) {
    log((type == "ioError" ? "IO error: " : "security error: ") + what);
    dispatchEventWith(type, false, Value(addr));
    onComplete({});
  });
  // The refusal is posted through later(), so onComplete does not run while loadQueue is still in
  // the loop that starts its entries.
  if (!validAddress(address, url, why)) {
    // Refused before any request or file access.
    later([fail, why, address] { fail("securityError", "refused address " + address + ": " + why, address); });
    return;
  }
  // Shared between two handlers that run after this function has returned: the header handler may
  // fill it in, and the completion handler reads it.
  auto extension = std::make_shared<std::string>(getExtensionFromUrl(address));
  // Created before the handlers so that they can capture it, and filled by the last statement,
  // when the request starts. The handlers release it when the request ends.
  auto handle = std::make_shared<net::HttpHandle>();
  net::HttpRequest request;
  request.url = url;
  net::HttpHandlers h;
  h.onStatus = [extension](const net::HttpResponseHead& head) {
    // The Content-Type matters only for an address without an extension: "image/png" gives png and
    // "audio/mpeg" gives mpeg, both known to the decoder below. Types outside audio and image
    // leave it empty, and the data stays plain bytes.
    if (!extension->empty()) return;
    std::string type = head.header("Content-Type");
    auto kind = lower(type);
    if (kind.find("audio/") != std::string::npos || kind.find("image/") != std::string::npos)
      *extension = type.substr(type.find_last_of('/') + 1);
  };
  if (onProgress)
    h.onProgress = [onProgress](std::uint64_t loaded, std::optional<std::uint64_t> total) {
      // Without a total there is no fraction to give, so such an entry stays at 0 until it is
      // processed.
      if (total && *total > 0) onProgress(static_cast<double>(loaded) / static_cast<double>(*total));
    };
  h.onComplete = life_.guard([this, address, extension, handle, fail, onComplete](const net::HttpResult& result) {
    handle->release();
    // An error status also arrives as a completed request, with a body that is not the asset.
    if (result.status >= 400) {
      fail("ioError", "HTTP status " + std::to_string(result.status) + " for " + address, address);
      return;
    }
    // The data passes through transformData before it is decoded; a null from there fails the
    // entry.
    auto bytes = transformData(std::make_shared<ByteArray>(ByteArray::fromString(result.body)), address);
    if (!bytes) {
      fail("ioError", "no data for " + address, address);
      return;
    }
    std::string ext = lower(*extension);
    // Holds what it needs by value, because it may run some frames later, when the HTTP result no
    // longer exists.
    auto decode = [address, ext, bytes, fail, onComplete] {
      RawResult out;
      try {
        if (ext == "mpeg" || ext == "mp3") {
          out.kind = RawResult::Kind::Sound;
          out.sound = Sound::fromMp3({bytes->bytes().data(), bytes->bytes().size()});
          bytes->clear();
        } else if (ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif") {
          out.kind = RawResult::Kind::Image;
          out.image = Texture::fromBytes(bytes->bytes().data(), bytes->bytes().size(), address, 1);
          bytes->clear();
        } else {
          out.kind = RawResult::Kind::Bytes;
          out.bytes = bytes;
        }
      } catch (const std::exception& e) {
        fail("ioError", e.what(), address);
        return;
      }
      // Outside the try block, so an exception thrown while the result is processed is not taken
      // for a decoding error, which would call onComplete a second time.
      onComplete(std::move(out));
    };
    // Has to name the same endings as the sound and image branches of decode; one left out here
    // would be decoded at once and not in its turn.
    bool heavy = ext == "mpeg" || ext == "mp3" || ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif";
    if (heavy)
      queueDecode(std::move(decode));
    else
      decode();
  });
  h.onError = life_.guard([address, handle, fail](const net::HttpError& e) {
    handle->release();
    fail(e.kind == net::HttpErrorKind::Security ? "securityError" : "ioError", e.message, address);
  });
  *handle = net::HttpClient::main().start(std::move(request), std::move(h));
}

// Gives the data back unchanged; the address is not needed for that.
std::shared_ptr<ByteArray> ResourcesSplitAssetManager::transformData(std::shared_ptr<ByteArray> data, const std::string&) {
  return data;
}

// ---------------------------------------------------------------- cancel and release

void ResourcesSplitAssetManager::purgeQueue() {
  queue_.clear();
  decodes_.clear();  // their runs are cancelled and would discard the results
  // The mark is what stops a run, as pending timers may hold it beyond runs_. The count is lowered
  // here because a cancelled run no longer reaches the last step of descriptionStep, which would
  // do it.
  for (auto& r : runs_) {
    if (!r->cancelled) {
      r->cancelled = true;
      --runningRuns_;
    }
  }
  runs_.clear();
  // Sent when the queue and the runs are already empty, and also when there was nothing to cancel.
  dispatchEventWith("cancel");
}

// Cancels first, so that no active run can fill the stores again, then disposes while the entries
// can still be reached, and clears the maps last.
void ResourcesSplitAssetManager::purge() {
  log("Purging all assets, emptying queue");
  purgeQueue();
  dispose();
  textures_.clear();
  atlases_.clear();
  sounds_.clear();
  xmls_.clear();
  objects_.clear();
  byteArrays_.clear();
  bitmaps_.clear();
}

// Frees the contents but leaves the names in the maps, so until purge clears them a lookup can
// still return an emptied asset. Sounds and objects have no release step here.
void ResourcesSplitAssetManager::dispose() {
  for (auto& [n, t] : textures_) t->dispose();
  for (auto& [n, a] : atlases_) a->dispose();
  for (auto& [n, x] : xmls_) x.doc.reset();
  for (auto& [n, b] : byteArrays_) b->clear();
  for (auto& [n, i] : bitmaps_) i->dispose();
}

// ---------------------------------------------------------------- stores

namespace {
// Prepares a name for reuse: the previous content is released when a release function is given,
// while the entry itself stays for the caller to overwrite. Without one, the old value lives on
// for as long as somebody else holds it.
template <class Map, class V>
bool replaceWarn(Map& map, const std::string& name, const std::string& word, const ResourcesSplitAssetManager& self,
                 void (*release)(V&)) {
  auto it = map.find(name);
  if (it == map.end()) return false;
  if (self.verbose) trace("[AssetManager] Warning: name was already in use; the previous " + word + " will be replaced.");
  if (release) release(it->second);
  return true;
}
void disposeTexture(TexturePtr& t) { t->dispose(); }
void disposeAtlas(TextureAtlasPtr& a) { a->dispose(); }
void disposeXml(XmlDocument& x) { x.doc.reset(); }
void clearBytes(std::shared_ptr<ByteArray>& b) { b->clear(); }
}  // namespace

// A texture already stored under the name is disposed before it is replaced, so whoever still
// draws with the old one has to let go of it first. Atlases are treated the same way.
void ResourcesSplitAssetManager::addTexture(const std::string& name, TexturePtr texture) {
  log("Adding texture '" + name + "'");
  replaceWarn(textures_, name, "texture", *this, &disposeTexture);
  textures_[name] = std::move(texture);
}

void ResourcesSplitAssetManager::addTextureAtlas(const std::string& name, TextureAtlasPtr atlas) {
  log("Adding texture atlas '" + name + "'");
  replaceWarn(atlases_, name, "atlas", *this, &disposeAtlas);
  atlases_[name] = std::move(atlas);
}

void ResourcesSplitAssetManager::addSound(const std::string& name, std::shared_ptr<Sound> sound) {
  log("Adding sound '" + name + "'");
  // The template arguments are written out because a null release function gives the compiler
  // nothing to deduce the value type from.
  replaceWarn<decltype(sounds_), std::shared_ptr<Sound>>(sounds_, name, "sound", *this, nullptr);
  sounds_[name] = std::move(sound);
}

void ResourcesSplitAssetManager::addXml(const std::string& name, XmlDocument xml) {
  log("Adding XML '" + name + "'");
  replaceWarn(xmls_, name, "XML", *this, &disposeXml);
  xmls_[name] = std::move(xml);
}

void ResourcesSplitAssetManager::addObject(const std::string& name, Value object) {
  log("Adding object '" + name + "'");
  replaceWarn<decltype(objects_), Value>(objects_, name, "object", *this, nullptr);
  objects_[name] = std::move(object);
}

void ResourcesSplitAssetManager::addByteArray(const std::string& name, std::shared_ptr<ByteArray> bytes) {
  log("Adding byte array '" + name + "'");
  replaceWarn(byteArrays_, name, "byte array", *this, &clearBytes);
  byteArrays_[name] = std::move(bytes);
}

// A replaced image is let go without being disposed. getTexture hands out copies of these images,
// not the images themselves.
void ResourcesSplitAssetManager::addBitMap(const std::string& name, TexturePtr image) {
  replaceWarn<decltype(bitmaps_), TexturePtr>(bitmaps_, name, "texture", *this, nullptr);
  bitmaps_[name] = std::move(image);
}

// Looks in the textures, then the images, then the atlases, and the first match wins. An image is
// copied anew at each call and the manager keeps just a weak reference to the copy, so its
// lifetime is up to the caller.
TexturePtr ResourcesSplitAssetManager::getTexture(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  if (auto it = bitmaps_.find(name); it != bitmaps_.end() && !it->second->isDisposed()) {
    auto made = it->second->copy(1);
    // Copies that no longer exist are swept out whenever a new one is made; otherwise the list
    // would grow with each call.
    madeTextures_.erase(std::remove_if(madeTextures_.begin(), madeTextures_.end(),
                                       [](const std::weak_ptr<Texture>& w) { return w.expired(); }),
                        madeTextures_.end());
    madeTextures_.push_back(made);
    return made;
  }
  // When several atlases know the name, the first in the map's order answers.
  for (const auto& [n, atlas] : atlases_)
    if (auto t = atlas->getTexture(name)) return t;
  return nullptr;
}

// Lets a caller tell a copy made for it by getTexture from a stored texture that others share.
bool ResourcesSplitAssetManager::isNewTexture(const TexturePtr& texture) const {
  return std::any_of(madeTextures_.begin(), madeTextures_.end(),
                     [&](const std::weak_ptr<Texture>& w) { return w.lock() == texture; });
}

TextureAtlasPtr ResourcesSplitAssetManager::getTextureAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second;
}

std::shared_ptr<Sound> ResourcesSplitAssetManager::getSound(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second;
}

std::shared_ptr<SoundChannel> ResourcesSplitAssetManager::playSound(const std::string& name, double startTime, int loops) {
  auto s = getSound(name);
  // An unknown name gives no channel and no error.
  return s ? s->play(startTime, loops) : nullptr;
}

XmlDocument ResourcesSplitAssetManager::getXml(const std::string& name) const {
  auto it = xmls_.find(name);
  // An unknown name gives an XmlDocument made without arguments, so callers have to test its
  // content and not a pointer.
  return it == xmls_.end() ? XmlDocument{} : it->second;
}

Value ResourcesSplitAssetManager::getObject(const std::string& name) const {
  auto it = objects_.find(name);
  return it == objects_.end() ? Value() : it->second;
}

std::shared_ptr<ByteArray> ResourcesSplitAssetManager::getByteArray(const std::string& name) const {
  auto it = byteArrays_.find(name);
  return it == byteArrays_.end() ? nullptr : it->second;
}

// Gathers the names of stored textures and of atlas regions. A name found in both appears twice,
// as nothing removes duplicates.
std::vector<std::string> ResourcesSplitAssetManager::getTextureNames(const std::string& prefix, Names result) const {
  for (const auto& [k, v] : textures_)
    if (startsWith(k, prefix)) result.push_back(k);
  for (const auto& [n, atlas] : atlases_) {
    auto sub = atlas->getNames(prefix);
    result.insert(result.end(), sub.begin(), sub.end());
  }
  sortCaseless(result);
  return result;
}

std::vector<TexturePtr> ResourcesSplitAssetManager::getTextures(const std::string& prefix, std::vector<TexturePtr> result) {
  // Each name goes through getTexture and its search order, and the textures follow the caller's
  // own ones in the order of their names.
  for (const auto& n : getTextureNames(prefix)) result.push_back(getTexture(n));
  return result;
}

std::vector<std::string> ResourcesSplitAssetManager::getTextureAtlasNames(const std::string& p, Names r) const {
  return keysWithPrefix(atlases_, p, std::move(r));
}
std::vector<std::string> ResourcesSplitAssetManager::getSoundNames(const std::string& p, Names r) const {
  return keysWithPrefix(sounds_, p, std::move(r));
}
std::vector<std::string> ResourcesSplitAssetManager::getXmlNames(const std::string& p, Names r) const {
  return keysWithPrefix(xmls_, p, std::move(r));
}
std::vector<std::string> ResourcesSplitAssetManager::getObjectNames(const std::string& p, Names r) const {
  return keysWithPrefix(objects_, p, std::move(r));
}
std::vector<std::string> ResourcesSplitAssetManager::getByteArrayNames(const std::string& p, Names r) const {
  return keysWithPrefix(byteArrays_, p, std::move(r));
}

// Looks in the texture store alone, so images and atlas regions of that name stay. Pass false for
// dispose when something else still uses the texture, as handleDescription does for sheets. An
// unknown name changes nothing.
void ResourcesSplitAssetManager::removeTexture(const std::string& name, bool dispose) {
  log("Removing texture '" + name + "'");
  if (auto it = textures_.find(name); it != textures_.end()) {
    if (dispose) it->second->dispose();
    textures_.erase(it);
  }
}

void ResourcesSplitAssetManager::removeTextureAtlas(const std::string& name, bool dispose) {
  log("Removing texture atlas '" + name + "'");
  if (auto it = atlases_.find(name); it != atlases_.end()) {
    // Comes before the erase, which makes the iterator invalid.
    if (dispose) it->second->dispose();
    atlases_.erase(it);
  }
}

void ResourcesSplitAssetManager::removeSound(const std::string& name) {
  log("Removing sound '" + name + "'");
  // Only the store's reference goes: a sound held elsewhere lives on, and nothing here stops a
  // channel that is already playing.
  sounds_.erase(name);
}

void ResourcesSplitAssetManager::removeXml(const std::string& name, bool dispose) {
  log("Removing xml '" + name + "'");
  if (auto it = xmls_.find(name); it != xmls_.end()) {
    if (dispose) it->second.doc.reset();
    xmls_.erase(it);
  }
}

void ResourcesSplitAssetManager::removeObject(const std::string& name) {
  log("Removing object '" + name + "'");
  objects_.erase(name);
}

void ResourcesSplitAssetManager::removeByteArray(const std::string& name, bool dispose) {
  log("Removing byte array '" + name + "'");
  if (auto it = byteArrays_.find(name); it != byteArrays_.end()) {
    // Empties the shared array itself, so anyone who got it from getByteArray finds it empty too;
    // with dispose false they keep their data.
    if (dispose) it->second->clear();
    byteArrays_.erase(it);
  }
}

}  // namespace lexoria
