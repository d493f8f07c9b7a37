#include "content/ResourceDownloader.h"

#include <sys/stat.h>

#include <charconv>
#include <deque>
#include <random>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/FileModifiedList.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"
#include "platform/data/RegExp.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/SafePath.h"

namespace fs = std::filesystem;
using platform::Value;

namespace lexoria {

bool ResourceDownloader::simulatePoorNetwork = false;
bool ResourceDownloader::ignore404 = false;

namespace {

constexpr const char* kTag = "[ResourceDownloader] ";
constexpr const char* kWarning = "[ResourceDownloader][WARNING] ";
constexpr double kAnswerDelay = 0.001;

struct Rewrite {
  platform::RegExp re;
  std::string with;
};

struct Download {
  std::uint64_t id = 0;
  std::string path;
  std::string url;
  fs::path saveTo;
  ResourceDownloader::FileCallback onComplete;
  ResourceDownloader::FailedCallback onFailed;
  platform::net::HttpHandle handle;
  bool done = false;
};

struct State {
  std::string urlBase;
  std::string fileListPath;
  int maxConn = 4;
  bool verbose = false;
  fs::path cacheFolder;
  std::string cookie;
  FileModifiedList list;
  std::uint64_t downloadCount = 0;
  std::vector<Rewrite> rewrites;
  std::vector<platform::RegExp> ignores;
  // Verdicts of the ignore patterns per path: a regular-expression search costs more than the rest
  // of a cached resolution. Emptied when a pattern is added.
  std::unordered_map<std::string, bool, FileModifiedList::Hash, std::equal_to<>> ignoredMemo;
  std::unordered_map<std::uint64_t, std::shared_ptr<Download>> downloads;
  std::uint64_t nextId = 1;
  // Bumped by a reset so that answers still pending from before are dropped.
  std::uint64_t generation = 1;
  ResourceDownloader::LessonHooks hooks;
  std::mt19937 rng{std::random_device{}()};
};

State& st() {
  static State s;
  return s;
}

void verbose(std::string_view path, std::string_view message) {
  if (!st().verbose) return;
  std::string line(kTag);
  line.append(path).append(message);
  platform::trace(line);
}

void warn(std::string_view text) { platform::trace(std::string(kWarning) + std::string(text)); }

// Runs fn after the answer delay unless the service was reset meanwhile.
void later(std::function<void()> fn) {
  std::uint64_t gen = st().generation;
  platform::RunLoop::main().post(kAnswerDelay, [gen, fn = std::move(fn)] {
    if (gen == st().generation) fn();
  });
}

// The text rules of the path check keep a content path lexically inside the cache folder; this
// runs on every resolution, so links are resolved only before a download is written (commit).
platform::SafePath cachePath(std::string_view path) {
  platform::SafePath out;
  if (st().cacheFolder.empty()) {
    out.error = platform::PathError::Empty;
    return out;
  }
  out.error = platform::checkRelativePath(path);
  if (out.ok()) out.path = st().cacheFolder / path;
  return out;
}

// Modification time in ms of an existing file (one stat for existence and time).
std::optional<double> statTimeMs(const char* p) {
  struct stat sb;
  if (::stat(p, &sb) != 0) return std::nullopt;
  return static_cast<double>(sb.st_mtim.tv_sec) * 1000.0 + static_cast<double>(sb.st_mtim.tv_nsec) / 1e6;
}

// A commit into the cache folder must land inside it also after resolving links.
bool commitTargetAllowed(const fs::path& saveTo) {
  const fs::path& root = st().cacheFolder;
  if (root.empty()) return true;
  const std::string& r = root.native();
  const std::string& t = saveTo.native();
  bool underCache = t.size() > r.size() && t.compare(0, r.size(), r) == 0 && t[r.size()] == '/';
  return !underCache || platform::isInside(root, saveTo);
}

std::string refusalReason(std::string_view path, const platform::SafePath& p) {
  if (st().cacheFolder.empty()) return "the content cache is not initialised";
  return "refused content path \"" + std::string(path) + "\": " + platform::pathErrorText(p.error);
}

bool ignored(std::string_view path) {
  State& s = st();
  if (s.ignores.empty()) return false;
  if (auto it = s.ignoredMemo.find(path); it != s.ignoredMemo.end()) return it->second;
  bool hit = false;
  for (const auto& re : s.ignores)
    if ((hit = re.test(path))) break;
  s.ignoredMemo.emplace(std::string(path), hit);
  return hit;
}

std::string downloadUrl(std::string_view path) {
  std::string url = st().urlBase + std::string(path);
  for (const auto& r : st().rewrites) url = r.re.replace(url, r.with);
  return url;
}

// "https://host:port" of an address; empty when it has no scheme.
std::string_view origin(std::string_view url) {
  auto s = url.find("://");
  if (s == std::string_view::npos) return {};
  auto end = url.find_first_of("/?#", s + 3);
  return url.substr(0, end == std::string_view::npos ? url.size() : end);
}

// The login cookie goes only to the content server itself, and only over HTTPS.
bool cookieGoesTo(std::string_view url) {
  const State& s = st();
  if (s.cookie.empty() || s.urlBase.rfind("https://", 0) != 0) return false;
  return url.rfind("https://", 0) == 0 && origin(url) == origin(s.urlBase);
}

std::shared_ptr<LocalFile> existingOrNull(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec) ? LocalFile::make(p) : nullptr;
}

void deliverFailure(const std::shared_ptr<Download>& d, const std::string& reason, bool allow404Exception) {
  warn("URL " + d->url + " からの読み込み時エラー: " + reason);
  verbose(d->path, ": download ended.");
  if (!(allow404Exception && ResourceDownloader::ignore404 && reason == "404") && d->onFailed &&
      !d->onFailed(reason))
    return;
  if (d->onComplete) d->onComplete(existingOrNull(d->saveTo));
}

std::shared_ptr<Download> takeDownload(std::uint64_t id) {
  auto& m = st().downloads;
  auto it = m.find(id);
  if (it == m.end() || it->second->done) return nullptr;
  auto d = it->second;
  d->done = true;
  m.erase(it);
  return d;
}

void failDownload(std::uint64_t id, const std::string& reason) {
  auto d = takeDownload(id);
  if (!d) return;
  d->handle.cancel();  // closes the stream; the client deletes its temporary file
  deliverFailure(d, reason, true);
}

// A body shorter than its announced length is a failed download, never a cached file.
bool shortBody(const platform::net::HttpResult& res) {
  if (res.status == 0 || !res.header("Content-Encoding").empty()) return false;
  std::string cl = res.header("Content-Length");
  if (cl.empty()) return false;
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(cl.data(), cl.data() + cl.size(), n);
  return ec == std::errc() && p == cl.data() + cl.size() && res.bytesLoaded < n;
}

void completeDownload(std::uint64_t id, const platform::net::HttpResult& res) {
  auto d = takeDownload(id);
  if (!d) {
    platform::deleteFile(res.filePath);
    return;
  }
  if (res.status != 0 && res.status != 200) {
    platform::deleteFile(res.filePath);
    deliverFailure(d, std::to_string(res.status), true);
    return;
  }
  if (shortBody(res)) {
    platform::deleteFile(res.filePath);
    deliverFailure(d, "body shorter than announced", true);
    return;
  }
  if (ResourceDownloader::simulatePoorNetwork && std::uniform_real_distribution<double>(0, 1)(st().rng) < 0.4) {
    platform::deleteFile(res.filePath);
    deliverFailure(d, "DEBUG", false);
    return;
  }
  if (!commitTargetAllowed(d->saveTo)) {
    platform::deleteFile(res.filePath);
    deliverFailure(d, "refused content path \"" + d->path + "\": outside the cache folder", true);
    return;
  }
  auto moved = platform::moveFile(res.filePath, d->saveTo);
  if (!moved) {
    platform::deleteFile(res.filePath);
    deliverFailure(d, "cannot store the download: " + moved.error, true);
    return;
  }
  verbose(d->path, ": download ended.");
  // The freshness test compares the moment of the commit with the listed time.
  std::error_code ec;
  fs::last_write_time(d->saveTo, fs::file_time_type::clock::now(), ec);
  ++st().downloadCount;
  if (d->onComplete) d->onComplete(LocalFile::make(d->saveTo));
}

void startDownload(const std::string& path, const fs::path& saveTo, ResourceDownloader::FileCallback onComplete,
                   ResourceDownloader::FailedCallback onFailed) {
  State& s = st();
  auto d = std::make_shared<Download>();
  d->id = s.nextId++;
  d->path = path;
  d->url = downloadUrl(path);
  d->saveTo = saveTo;
  d->onComplete = std::move(onComplete);
  d->onFailed = std::move(onFailed);

  platform::PathError pe = platform::checkRelativePath(path);
  if (pe != platform::PathError::None) {
    std::string reason = "refused content path \"" + path + "\": " + platform::pathErrorText(pe);
    later([d, reason] { deliverFailure(d, reason, true); });
    return;
  }

  platform::net::HttpRequest req;
  req.url = d->url;
  req.downloadToFile = true;
  req.keepBody = false;
  req.tempFolder = platform::temporaryDirectory().string();
  req.automaticCookies = false;
  req.followRedirects = false;
  if (cookieGoesTo(req.url)) req.headers.emplace_back("Cookie", "lxhalven=" + s.cookie);

  std::uint64_t id = d->id;
  platform::net::HttpHandlers h;
  h.onStatus = [id](const platform::net::HttpResponseHead& head) {
    if (head.status != 200) failDownload(id, std::to_string(head.status));
  };
  h.onComplete = [id](const platform::net::HttpResult& res) { completeDownload(id, res); };
  h.onError = [id](const platform::net::HttpError& err) { failDownload(id, err.message); };

  verbose(path, ": download started.");
  s.downloads[id] = d;
  d->handle = platform::net::HttpClient::main().start(std::move(req), std::move(h));
}

void fetchFileList(ResourceDownloader::DoneCallback onComplete) {
  const std::string listPath = st().fileListPath;
  platform::SafePath cache = cachePath(listPath);
  if (!cache) {
    warn("file list " + refusalReason(listPath, cache));
    later([onComplete] {
      if (onComplete) onComplete();
    });
    return;
  }
  fs::path cacheFile = cache.path;
  startDownload(listPath, cacheFile, [onComplete, cacheFile, listPath](const std::shared_ptr<LocalFile>& file) {
    fs::path source = file ? file->path() : fs::path();
    std::error_code ec;
    if (source.empty() && fs::exists(cacheFile, ec)) source = cacheFile;
    if (!source.empty()) {
      auto bytes = platform::readFileBytes(source);
      std::string error = "cannot read the file";
      std::optional<FileModifiedList> parsed;
      if (bytes) parsed = FileModifiedList::parse(platform::decodeText(*bytes), &error);
      if (parsed)
        st().list = std::move(*parsed);
      else
        warn("file list " + listPath + " is unreadable, the previous list stays: " + error);
    }
    if (onComplete) onComplete();
  }, {});
}

// Resolutions of one bulk request, at most `limit` of them in flight.
struct Bulk {
  struct Item {
    std::string path;
    std::function<void(const std::shared_ptr<LocalFile>&)> onLoad;
  };
  std::deque<Item> queue;
  int inFlight = 0;
  std::size_t total = 0;
  int limit = 1;
  bool force = false;
  bool completed = false;
  Value errors = Value::object();
  ResourceDownloader::ProgressCallback onProgress;
  ResourceDownloader::DoneCallback onComplete;
  ResourceDownloader::ErrorsCallback onErrors;
};

void refill(const std::shared_ptr<Bulk>& b) {
  while (b->inFlight < b->limit && !b->queue.empty()) {
    Bulk::Item item = std::move(b->queue.front());
    b->queue.pop_front();
    ++b->inFlight;
    std::string path = item.path;
    ResourceDownloader::resolvePath(
        path,
        [b, onLoad = std::move(item.onLoad)](const std::shared_ptr<LocalFile>& file) {
          if (onLoad) onLoad(file);
          --b->inFlight;
          refill(b);
        },
        b->force,
        [b, path](const std::string& reason) {
          b->errors.set(path, reason);
          return true;
        });
  }
  if (b->onProgress)
    b->onProgress(1.0 - static_cast<double>(b->inFlight + b->queue.size()) / static_cast<double>(b->total));
  if (b->inFlight == 0 && b->queue.empty() && !b->completed) {
    b->completed = true;
    if (b->errors.size() > 0 && b->onErrors && !b->onErrors(b->errors)) return;
    if (b->onComplete) b->onComplete();
  }
}

void runBulk(std::shared_ptr<Bulk> b) {
  b->total = b->queue.size();
  b->limit = std::max(1, st().maxConn);
  refill(b);
}

// The on-load action that replaces one text entry by its file, if the entry is still that text.
std::function<void(const std::shared_ptr<LocalFile>&)> replacer(std::shared_ptr<Value> holder,
                                                                 std::function<Value*(Value&)> locate,
                                                                 std::string path) {
  return [holder = std::move(holder), locate = std::move(locate), path = std::move(path)](
             const std::shared_ptr<LocalFile>& file) {
    if (!file) return;
    Value* slot = locate(*holder);
    if (slot && slot->isString() && slot->asString() == path) *slot = Value::reference(file);
  };
}

double numberAfter(std::string name, std::string_view word) {
  if (auto pos = name.find(word); pos != std::string::npos) name.erase(pos, word.size());
  double d = 0;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), d);
  return (ec == std::errc() && p == name.data() + name.size() && !name.empty()) ? d : 0;
}

}  // namespace

void ResourceDownloader::init(const std::string& appid, const std::string& urlBase, const std::string& fileModifiedPath,
                              int maxConn, DoneCallback onComplete, bool verbosity) {
  State& s = st();
  s.urlBase = urlBase;
  s.fileListPath = fileModifiedPath;
  s.maxConn = maxConn;
  s.verbose = verbosity;
  s.list.clear();

  std::error_code ec;
  const fs::path& app = platform::applicationDirectory();
  if (app.empty() || !fs::is_directory(app, ec)) throw std::runtime_error("アプリケーションディレクトリにアクセスできません。");
  if (appid.empty() || appid.find('/') != std::string::npos || platform::checkRelativePath(appid) != platform::PathError::None)
    throw std::runtime_error("キャッシュディレクトリを作成できません:the application id is not a single folder name");
  fs::path folder = cacheFolderFor(appid);
  if (folder.empty()) throw std::runtime_error("キャッシュディレクトリ及びストレージディレクトリにアクセスできません。");
  if (!fs::is_directory(folder, ec)) {
    auto r = platform::createDirectories(folder);
    if (!r) throw std::runtime_error("キャッシュディレクトリを作成できません:" + r.error);
  }
  s.cacheFolder = folder;
  fetchFileList(std::move(onComplete));
}

fs::path ResourceDownloader::cacheFolderFor(const std::string& appid) {
  std::error_code ec;
  const auto& platformCache = platform::cacheDirectory();
  if (platformCache && fs::is_directory(*platformCache, ec)) {
    // The platform's cache folder is already the application's own sub-folder.
    if (appid == platform::applicationId()) return *platformCache;
    if (appid.find('/') != std::string::npos || platform::checkRelativePath(appid) != platform::PathError::None)
      return {};
    return *platformCache / appid;
  }
  const fs::path& storage = platform::applicationStorageDirectory();
  if (!storage.empty() && fs::is_directory(storage, ec)) return storage / "Caches";
  return {};
}

void ResourceDownloader::resolvePath(const std::string& path, FileCallback onFound, bool forceDownload,
                                     FailedCallback onFailed) {
  platform::SafePath cache;
  if (!st().cacheFolder.empty()) cache.error = platform::checkRelativePath(path);
  else cache.error = platform::PathError::Empty;
  if (!cache) {
    std::string reason = refusalReason(path, cache);
    later([reason, onFound = std::move(onFound), onFailed = std::move(onFailed)] {
      warn(reason);
      if (onFailed && !onFailed(reason)) return;
      if (onFound) onFound(nullptr);
    });
    return;
  }
  // Built as text: this runs for every resolution and path objects cost more than the lookup.
  std::string cacheFile = st().cacheFolder.native();
  cacheFile.append("/").append(path);
  if (auto mtime = statTimeMs(cacheFile.c_str())) {
    bool update = forceDownload || (!ignored(path) && st().list.isOutdated(path, *mtime));
    if (update) {
      verbose(path, " is resolved as cached file and update required.");
      startDownload(path, fs::path(std::move(cacheFile)), std::move(onFound), std::move(onFailed));
      return;
    }
    verbose(path, " is resolved as cached file.");
    later([file = LocalFile::make(fs::path(std::move(cacheFile))), onFound = std::move(onFound)] {
      if (onFound) onFound(file);
    });
    return;
  }
  platform::SafePath inApp = platform::applicationPath(path);
  if (inApp && statTimeMs(inApp.path.c_str())) {
    verbose(path, " is resolved as in app file.");
    later([file = LocalFile::make(std::move(inApp.path)), onFound = std::move(onFound)] {
      if (onFound) onFound(file);
    });
    return;
  }
  verbose(path, " is resolved as cached file and download required.");
  startDownload(path, fs::path(std::move(cacheFile)), std::move(onFound), std::move(onFailed));
}

void ResourceDownloader::resolvePathToURLRequest(const std::string& path, RequestCallback onFound) {
  resolvePath(path, [onFound = std::move(onFound)](const std::shared_ptr<LocalFile>& file) {
    if (!onFound) return;
    if (!file) {
      onFound(std::nullopt);
      return;
    }
    platform::net::HttpRequest req;
    req.url = file->url();
    onFound(req);
  });
}

void ResourceDownloader::resolveResources(const std::shared_ptr<Value>& resources, DoneCallback onComplete,
                                          ProgressCallback onProgress, bool forceDownload) {
  auto b = std::make_shared<Bulk>();
  b->force = forceDownload;
  b->onProgress = std::move(onProgress);
  b->onComplete = std::move(onComplete);
  if (resources && resources->isArray()) {
    const platform::Array& a = resources->arr();
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!a[i].isString()) continue;
      const std::string& path = a[i].asString();
      b->queue.push_back({path, replacer(
                                    resources,
                                    [i](Value& v) -> Value* { return v.isArray() && i < v.arr().size() ? &v.arr()[i] : nullptr; },
                                    path)});
    }
  }
  if (b->queue.empty()) {
    if (b->onComplete) b->onComplete();
    return;
  }
  runBulk(std::move(b));
}

void ResourceDownloader::resolveAssetsList(const std::shared_ptr<Value>& assetsList, DoneCallback onComplete,
                                           ProgressCallback onProgress, bool forceDownload, ErrorsCallback onErrors) {
  auto b = std::make_shared<Bulk>();
  b->force = forceDownload;
  b->onProgress = std::move(onProgress);
  b->onComplete = std::move(onComplete);
  b->onErrors = std::move(onErrors);
  if (assetsList && assetsList->isArray()) {
    const platform::Array& entries = assetsList->arr();
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const platform::Array& res = entries[e]["resources"].arr();
      for (std::size_t i = 0; i < res.size(); ++i) {
        if (!res[i].isString()) continue;
        const std::string& path = res[i].asString();
        b->queue.push_back({path, replacer(
                                      assetsList,
                                      [e, i](Value& v) -> Value* {
                                        // Looked up read-only: the caller may have changed the list meanwhile,
                                        // and a lookup by key must not add what it no longer has.
                                        if (!v.isArray() || e >= v.arr().size()) return nullptr;
                                        Value& entry = v.arr()[e];
                                        if (!std::as_const(entry)["resources"].isArray()) return nullptr;
                                        platform::Array& r = entry["resources"].arr();
                                        return i < r.size() ? &r[i] : nullptr;
                                      },
                                      path)});
      }
    }
  }
  if (b->queue.empty()) {
    if (b->onComplete) b->onComplete();
    return;
  }
  runBulk(std::move(b));
}

void ResourceDownloader::downloadLessonDataAndAssets(const Value& list, DoneCallback onComplete,
                                                     ProgressCallback onProgress,
                                                     LessonNotFoundCallback onLessonDataNotFound,
                                                     bool forceDownload) {
  const LessonHooks& hooks = st().hooks;
  auto documents = std::make_shared<Value>(Value::array());
  auto assets = std::make_shared<Value>(Value::array());
  std::vector<std::string> ids;
  for (const Value& entry : list.arr()) {
    if (entry.isString()) {
      const std::string& id = entry.asString();
      std::string doc = hooks.documentPath ? hooks.documentPath(id) : std::string();
      if (!doc.empty()) documents->push(doc);
      ids.push_back(id);
    } else if (entry.isClass()) {
      const std::string& name = entry.className();
      try {
        std::optional<Value> required = hooks.sceneRequiredAssets ? hooks.sceneRequiredAssets(name) : std::nullopt;
        if (!required) {
          warn("(downloadLessonDataAndAssets) not Scene class: " + name);
          continue;
        }
        for (const Value& assetEntry : required->arr())
          for (const Value& r : assetEntry["resources"].arr()) assets->push(r);
      } catch (const std::exception& e) {
        warn("(downloadLessonDataAndAssets) instanciation failed: " + name + " " + e.what());
      }
    }
  }

  auto finishWithAssets = [assets, onComplete, forceDownload](ProgressCallback progress) {
    resolveResources(assets, [onComplete] {
      if (onComplete) onComplete();
    }, std::move(progress), forceDownload);
  };

  if (documents->size() == 0 && ids.empty()) {
    finishWithAssets(onProgress);
    return;
  }
  ProgressCallback docProgress;
  if (onProgress) docProgress = [onProgress](double p) { onProgress(0.2 * p); };
  auto afterDocuments = [ids, assets, onProgress, onLessonDataNotFound, finishWithAssets] {
    const LessonHooks& h = st().hooks;
    for (const std::string& id : ids) {
      Value document;
      try {
        if (!h.readLessonData) throw std::runtime_error(id + ": no lesson data service");
        document = h.readLessonData(id);
      } catch (...) {
        if (!onLessonDataNotFound) throw;
        if (!onLessonDataNotFound(id)) return;
        continue;
      }
      const Value& playerClass = document["lessonMeta"]["lessonDataPlayerClass"];
      if (playerClass.isString() && !playerClass.asString().empty() && h.playerResources) {
        for (Value& r : h.playerResources(playerClass.asString(), document, id)) assets->push(std::move(r));
      }
    }
    ProgressCallback assetProgress;
    if (onProgress) assetProgress = [onProgress](double p) { onProgress(0.2 + 0.8 * p); };
    finishWithAssets(std::move(assetProgress));
  };
  resolveResources(documents, afterDocuments, std::move(docProgress), forceDownload);
}

void ResourceDownloader::downloadSingleFile(const std::string& path, const fs::path& saveTo, FileCallback onComplete,
                                            FailedCallback onFailed) {
  startDownload(path, saveTo, std::move(onComplete), std::move(onFailed));
}

void ResourceDownloader::updateFileModifiedList(DoneCallback onComplete) { fetchFileList(std::move(onComplete)); }

bool ResourceDownloader::isCached(const std::string& path) {
  return getCacheFile(path)->exists() || getInAppFile(path)->exists();
}

std::shared_ptr<LocalFile> ResourceDownloader::getCacheFile(const std::string& path) {
  platform::SafePath p = cachePath(path);
  return LocalFile::make(p ? std::move(p.path) : fs::path());
}

std::shared_ptr<LocalFile> ResourceDownloader::getInAppFile(const std::string& path) {
  platform::SafePath p = platform::applicationPath(path);
  return LocalFile::make(p ? std::move(p.path) : fs::path());
}

std::optional<platform::net::HttpRequest> ResourceDownloader::getURLRequestForCachedFile(const std::string& path) {
  for (const auto& f : {getCacheFile(path), getInAppFile(path)}) {
    if (!f->exists()) continue;
    platform::net::HttpRequest req;
    req.url = f->url();
    return req;
  }
  return std::nullopt;
}

std::string ResourceDownloader::getAbsolutePathFromApplicationRelativePath(const std::string& relative) {
  return (platform::applicationDirectory() / relative).lexically_normal().string();
}

bool ResourceDownloader::clearCaches() {
  const fs::path& folder = st().cacheFolder;
  std::error_code ec;
  if (folder.empty() || !fs::exists(folder, ec)) return false;
  auto r = platform::deleteRecursively(folder);
  if (!r) throw std::runtime_error("キャッシュディレクトリを削除できません:" + r.error);
  auto c = platform::createDirectories(folder);
  if (!c) throw std::runtime_error("キャッシュディレクトリを作成できません:" + c.error);
  return true;
}

void ResourceDownloader::deleteOldCache(int level, int step) {
  const fs::path& root = st().cacheFolder;
  auto remove = [](const fs::path& p, const std::string& label) {
    auto r = platform::deleteRecursively(p);
    if (r)
      platform::trace(label);
    else
      platform::trace("キャッシュディレクトリを削除できません:" + r.error);
  };
  auto entries = platform::listDirectory(root);
  for (const auto& e : entries ? *entries : std::vector<platform::DirectoryEntry>{}) {
    if (e.name == "contents_le") {
      auto r = platform::deleteRecursively(root / e.name);
      platform::trace(r ? e.name + "を削除" : std::string("レベルチェックディレクトリを削除できません"));
      continue;
    }
    if (!e.isDirectory || e.name.find("contents_") == std::string::npos) continue;
    auto levels = platform::listDirectory(root / e.name);
    for (const auto& l : levels ? *levels : std::vector<platform::DirectoryEntry>{}) {
      if (!l.isDirectory || l.name.find("level") == std::string::npos) continue;
      double n = numberAfter(l.name, "level");
      if (n < level) {
        remove(root / e.name / l.name, "levelが低いので削除;" + e.name + "/" + l.name);
      } else if (n == level) {
        auto steps = platform::listDirectory(root / e.name / l.name);
        for (const auto& s : steps ? *steps : std::vector<platform::DirectoryEntry>{}) {
          if (numberAfter(s.name, "step") < step)
            remove(root / e.name / l.name / s.name, "stepが低いので削除;" + e.name + "/" + l.name + "/" + s.name);
        }
      }
    }
  }
  platform::trace("古いファイルの削除終わり");
}

void ResourceDownloader::addURLReplacement(const std::string& search, const std::string& replaceWith) {
  auto c = platform::RegExp::compile(search);
  if (!c) throw std::invalid_argument("bad URL pattern " + search + ": " + c.error);
  st().rewrites.push_back({std::move(*c.regex), replaceWith});
}

void ResourceDownloader::addIgnoreFileModifiledList(const std::string& pathRE) {
  auto c = platform::RegExp::compile(pathRE);
  if (!c) throw std::invalid_argument("bad path pattern " + pathRE + ": " + c.error);
  st().ignores.push_back(std::move(*c.regex));
  st().ignoredMemo.clear();
}

const std::string& ResourceDownloader::cookie() { return st().cookie; }

void ResourceDownloader::setCookie(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F) {
      st().cookie.clear();
      warn("login cookie refused: it holds control characters");
      return;
    }
  }
  st().cookie = value;
}

void ResourceDownloader::forDebug_UpdatePath(const std::string& path, std::optional<double> dateMs) {
  st().list.set(path, dateMs ? *dateMs : platform::nowMs());
}

std::uint64_t ResourceDownloader::forDebug_downloadCount() { return st().downloadCount; }

const fs::path& ResourceDownloader::cacheFolder() { return st().cacheFolder; }

std::optional<double> ResourceDownloader::listedTime(const std::string& path) { return st().list.listedTime(path); }

std::size_t ResourceDownloader::listedCount() { return st().list.size(); }

void ResourceDownloader::forTest_reset() {
  State& s = st();
  auto downloads = std::move(s.downloads);
  s.downloads.clear();
  for (auto& [id, d] : downloads) d->handle.cancel();
  std::uint64_t gen = s.generation + 1, next = s.nextId;
  s = State();
  s.generation = gen;
  s.nextId = next;
  simulatePoorNetwork = false;
  ignore404 = false;
}

void ResourceDownloader::setLessonHooks(LessonHooks hooks) { st().hooks = std::move(hooks); }

}  // namespace lexoria
