/*
 * Turns content paths into local files, choosing between the cache folder, the application package
 * and the download queue. The methods share one static State: init fills in the policy, the cache
 * folder and the queue settings and then fetches the file list, and until a cache folder is set
 * startResolution refuses what it is given. startResolution holds the central decision and either
 * queues a download or posts an answer. Posted answers go through later(), which hands them to the
 * main run loop and drops them when forTest_reset has raised the generation in between.
 */
#include "content/ResourceDownloader.h"

#include <sys/stat.h>

#include <charconv>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "content/BulkResolution.h"
#include "content/ContentCheck.h"
#include "content/ContentPathPolicy.h"
#include "content/DownloadQueue.h"
#include "content/DownloaderTrace.h"
#include "content/FileModifiedList.h"
#include "content/LessonPreDownload.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Date.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/SafePath.h"

namespace fs = std::filesystem;
using platform::Value;

namespace lexoria {

bool ResourceDownloader::simulatePoorNetwork = false;
bool ResourceDownloader::ignore404 = false;

namespace {

// In seconds, so 0.001 is one millisecond.
constexpr double kAnswerDelay = 0.001;

// Declared ahead of State because the queue member takes it as a constructor argument.
void later(std::function<void()> fn);

// What the service keeps between calls, apart from the two public debug switches. policy stands
// before queue because the queue's constructor receives it and members are initialised in the
// order of their declaration.
struct State {
  std::string fileListPath;
  int maxConn = 4;
  bool verbose = false;
  ContentPathPolicy policy;
  FileModifiedList list;
  DownloadQueue queue{policy, later};
  ResourceDownloader::LessonHooks hooks;
  // Bumped by a reset so that answers still pending from before are dropped.
  std::uint64_t generation = 1;
  // Cached files found good in this run where the file system keeps no mark ("path:size:mtime").
  std::set<std::string> checked;
  // Partial-download folders already swept in this run, by path. init goes by the result of the
  // insertion, so a second init on the same folder leaves running downloads alone.
  std::set<std::string> sweptPartials;
};

// Built on first use, which keeps it independent of the order in which the statics of other files
// are initialised.
State& st() {
  static State s;
  return s;
}

// Runs fn after the answer delay unless the service was reset meanwhile.
void later(std::function<void()> fn) {
  // Read now and not when the timer fires: an answer posted at generation 1 finds generation 2
  // after a reset and is dropped without calling anyone.
  std::uint64_t gen = st().generation;
  platform::RunLoop::main().post(kAnswerDelay, [gen, fn = std::move(fn)] {
    if (gen == st().generation) fn();
  });
}

void verbose(std::string_view path, std::string_view message) { downloadertrace::step(st().verbose, path, message); }

// Whether a cached file may be used as it is: no kind to check, a mark of an earlier check that
// still fits, or a check now. A file that fails is deleted.
bool cachedCopyUsable(const std::string& path, const std::string& file) {
  if (!st().queue.limits().checkKinds) return true;
  const ContentKind kind = contentKindOf(path);
  if (kind == ContentKind::Other) return true;
  struct stat sb;
  // A file that cannot be examined counts as unusable but is not deleted; startResolution then
  // queues a download for it.
  if (::stat(file.c_str(), &sb) != 0) return false;
  // Size and time belong to the key, so a replaced file is checked again. A file /c/a.png of 2048
  // bytes, changed at 1700000000 s and 5 ns, gives "/c/a.png:2048:1700000000.5".
  const std::string key = file + ":" + std::to_string(sb.st_size) + ":" + std::to_string(sb.st_mtim.tv_sec) + "." +
                          std::to_string(sb.st_mtim.tv_nsec);
  if (st().checked.count(key) || contentCheckedMark(file)) return true;
  std::string why = checkContentFile(file, kind);
  if (why.empty()) {
    markContentChecked(file);
    st().checked.insert(key);
    return true;
  }
  downloadertrace::warn("cached " + path + " is not a usable " + contentKindName(kind) + " (" + why +
                        "): it is dropped and downloaded again");
  // Removed before the caller queues the new download, so that a later resolution does not find
  // the bad copy again if that download fails.
  platform::deleteFile(file);
  return false;
}

// Modification time in ms of an existing file (one stat for existence and time).
std::optional<double> statTimeMs(const char* p) {
  struct stat sb;
  if (::stat(p, &sb) != 0) return std::nullopt;
  // Seconds and nanoseconds are joined into fractional milliseconds: 12 s and 500000000 ns give
  // 12500.
  return static_cast<double>(sb.st_mtim.tv_sec) * 1000.0 + static_cast<double>(sb.st_mtim.tv_nsec) / 1e6;
}

// Downloads the file list into the cache and replaces the list in memory once the new text has
// parsed. onComplete is called for a refused path and for an unreadable file just as for a
// success, so it does not tell a caller whether the list is new.
void fetchFileList(ResourceDownloader::DoneCallback onComplete) {
  const std::string listPath = st().fileListPath;
  platform::SafePath cache = st().policy.cachePath(listPath);
  if (!cache) {
    downloadertrace::warn("file list " + st().policy.refusalReason(listPath, cache));
    later([onComplete] {
      if (onComplete) onComplete();
    });
    return;
  }
  fs::path cacheFile = cache.path;
  st().queue.start(listPath, cacheFile, [onComplete, cacheFile, listPath](const std::shared_ptr<LocalFile>& file) {
    fs::path source = file ? file->path() : fs::path();
    std::error_code ec;
    // Without a downloaded file, the copy stored by an earlier fetch is read instead, so freshness
    // can still be judged when the server is out of reach.
    if (source.empty() && fs::exists(cacheFile, ec)) source = cacheFile;
    if (!source.empty()) {
      auto bytes = platform::readFileBytes(source);
      std::string error = "cannot read the file";
      std::optional<FileModifiedList> parsed;
      if (bytes) parsed = FileModifiedList::parse(platform::decodeText(*bytes), &error);
      if (parsed)
        st().list = std::move(*parsed);
      else
        downloadertrace::warn("file list " + listPath + " is unreadable, the previous list stays: " + error);
    }
    if (onComplete) onComplete();
  }, {});
}

// Takes out the first occurrence of word and reads the rest as a number; anything but one complete
// number gives 0. "level12" gives 12, while "level2b" and "level" give 0. In deleteOldCache a 0
// lies below any positive limit, so such entries are removed there.
double numberAfter(std::string name, std::string_view word) {
  if (auto pos = name.find(word); pos != std::string::npos) name.erase(pos, word.size());
  double d = 0;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), d);
  return (ec == std::errc() && p == name.data() + name.size() && !name.empty()) ? d : 0;
}

}  // namespace

// The order matters: fetchFileList needs the URL root, the list path and the cache folder, so it
// comes last. When a folder check throws, the settings above it have already changed, the file
// list is empty and onComplete is not called.
void ResourceDownloader::init(const std::string& appid, const std::string& urlBase, const std::string& fileModifiedPath,
                              int maxConn, DoneCallback onComplete, bool verbosity) {
  State& s = st();
  s.policy.setUrlBase(urlBase);
  s.fileListPath = fileModifiedPath;
  s.maxConn = maxConn;
  s.queue.setMaxConnections(maxConn);
  s.verbose = verbosity;
  s.queue.setVerbose(verbosity);
  s.list.clear();

  std::error_code ec;
  const fs::path& app = platform::applicationDirectory();
  if (app.empty() || !fs::is_directory(app, ec)) throw std::runtime_error("アプリケーションディレクトリにアクセスできません。");
  // The id becomes a single folder name under the platform's cache folder, so it is checked before
  // any path is built from it.
  if (appid.empty() || appid.find('/') != std::string::npos || platform::checkRelativePath(appid) != platform::PathError::None)
    throw std::runtime_error("キャッシュディレクトリを作成できません:the application id is not a single folder name");
  fs::path folder = cacheFolderFor(appid);
  if (folder.empty()) throw std::runtime_error("キャッシュディレクトリ及びストレージディレクトリにアクセスできません。");
  if (!fs::is_directory(folder, ec)) {
    auto r = platform::createDirectories(folder);
    if (!r) throw std::runtime_error("キャッシュディレクトリを作成できません:" + r.error);
  }
  s.policy.setCacheFolder(folder);
  // Only on the first init of a run: a later one may find this run's own downloads there.
  if (s.sweptPartials.insert(s.queue.partialFolder().string()).second) {
    auto swept = platform::deleteRecursively(s.queue.partialFolder());
    if (!swept) downloadertrace::warn("partial downloads of an earlier run stay: " + swept.error);
  }
  fetchFileList(std::move(onComplete));
}

// Prefers the platform's cache folder and falls back to "Caches" in the application storage, where
// the id does not enter the path. An empty result means that no place exists or that the id cannot
// be a folder name; init turns it into an exception. Nothing is created here.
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
  startResolution(path, std::move(onFound), forceDownload, std::move(onFailed));
}

// Tries the sources in a fixed order: cached copy, packaged file, download. A cached copy wins
// over the packaged one, so downloaded content can supersede what came with the application. The
// result is true when a download was queued and false when the answer was posted through later().
bool startResolution(const std::string& path, ResourceDownloader::FileCallback onFound, bool forceDownload,
                     ResourceDownloader::FailedCallback onFailed) {
  State& s = st();
  platform::SafePath cache;
  // cache serves only to carry the error here; its path stays unset and the file name is joined as
  // text further down. Without a cache folder the error is Empty, which leads to the refusal.
  if (!s.policy.cacheFolder().empty()) cache.error = platform::checkRelativePath(path);
  else cache.error = platform::PathError::Empty;
  if (!cache) {
    std::string reason = s.policy.refusalReason(path, cache);
    later([reason, onFound = std::move(onFound), onFailed = std::move(onFailed)] {
      downloadertrace::warn(reason);
      if (onFailed && !onFailed(reason)) return;
      if (onFound) onFound(nullptr);
    });
    return false;
  }
  // Built as text: this runs for every resolution and path objects cost more than the lookup.
  std::string cacheFile = s.policy.cacheFolder().native();
  cacheFile.append("/").append(path);
  if (auto mtime = statTimeMs(cacheFile.c_str())) {
    // Force decides first, without asking the list. Next, a path matching an ignore pattern is not
    // compared at all, and only then is the listed time held against the file's.
    bool update = forceDownload || (!s.policy.ignored(path) && s.list.isOutdated(path, *mtime));
    // Checked only for a copy that would be used as it is, since one due for an update is replaced
    // anyway.
    if (!update && !cachedCopyUsable(path, cacheFile)) {
      verbose(path, " is resolved as a damaged cached file and download required.");
      // This branch and the ones below move cacheFile and the callbacks away, so each has to
      // return straight after.
      s.queue.start(path, fs::path(std::move(cacheFile)), std::move(onFound), std::move(onFailed));
      return true;
    }
    if (update) {
      verbose(path, " is resolved as cached file and update required.");
      s.queue.start(path, fs::path(std::move(cacheFile)), std::move(onFound), std::move(onFailed));
      return true;
    }
    verbose(path, " is resolved as cached file.");
    later([file = LocalFile::make(fs::path(std::move(cacheFile))), onFound = std::move(onFound)] {
      if (onFound) onFound(file);
    });
    return false;
  }
  platform::SafePath inApp = platform::applicationPath(path);
  // The package is asked only when nothing is cached, and neither forceDownload nor the file list
  // is consulted for it.
  if (inApp && statTimeMs(inApp.path.c_str())) {
    verbose(path, " is resolved as in app file.");
    later([file = LocalFile::make(std::move(inApp.path)), onFound = std::move(onFound)] {
      if (onFound) onFound(file);
    });
    return false;
  }
  verbose(path, " is resolved as cached file and download required.");
  s.queue.start(path, fs::path(std::move(cacheFile)), std::move(onFound), std::move(onFailed));
  return true;
}

// A resolution without a file becomes nullopt, so the receiver does not get a request with an
// empty address.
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
  auto bulk = BulkResolution::overResources(resources);
  bulk->force(forceDownload).onProgress(std::move(onProgress)).onComplete(std::move(onComplete));
  // The bulk run gets the same number that init gave the queue as its connection limit.
  bulk->run(st().maxConn);
}

void ResourceDownloader::resolveAssetsList(const std::shared_ptr<Value>& assetsList, DoneCallback onComplete,
                                           ProgressCallback onProgress, bool forceDownload, ErrorsCallback onErrors) {
  auto bulk = BulkResolution::overAssetsList(assetsList);
  bulk->force(forceDownload).onProgress(std::move(onProgress)).onComplete(std::move(onComplete));
  bulk->onErrors(std::move(onErrors));
  bulk->run(st().maxConn);
}

void ResourceDownloader::downloadLessonDataAndAssets(const Value& list, DoneCallback onComplete,
                                                     ProgressCallback onProgress,
                                                     LessonNotFoundCallback onLessonDataNotFound,
                                                     bool forceDownload) {
  // Works with the hooks as setLessonHooks left them, so they have to be in place before the call;
  // forTest_reset empties them.
  LessonPreDownload::start(st().hooks, list, std::move(onComplete), std::move(onProgress),
                           std::move(onLessonDataNotFound), forceDownload);
}

// Goes straight to the queue, without a lookup in the cache or the package and without a file-list
// comparison. saveTo is the caller's choice and need not lie in the cache folder.
void ResourceDownloader::downloadSingleFile(const std::string& path, const fs::path& saveTo, FileCallback onComplete,
                                            FailedCallback onFailed) {
  st().queue.start(path, saveTo, std::move(onComplete), std::move(onFailed));
}

void ResourceDownloader::updateFileModifiedList(DoneCallback onComplete) { fetchFileList(std::move(onComplete)); }

// Packaged files count too. Freshness is not considered: an outdated copy still gives true.
bool ResourceDownloader::isCached(const std::string& path) {
  return getCacheFile(path)->exists() || getInAppFile(path)->exists();
}

// A refused path gives a handle with an empty path and not a null pointer, which is why isCached
// can call exists() on the result without a test.
std::shared_ptr<LocalFile> ResourceDownloader::getCacheFile(const std::string& path) {
  platform::SafePath p = st().policy.cachePath(path);
  return LocalFile::make(p ? std::move(p.path) : fs::path());
}

std::shared_ptr<LocalFile> ResourceDownloader::getInAppFile(const std::string& path) {
  platform::SafePath p = platform::applicationPath(path);
  return LocalFile::make(p ? std::move(p.path) : fs::path());
}

std::optional<platform::net::HttpRequest> ResourceDownloader::getURLRequestForCachedFile(const std::string& path) {
  // The cached copy stands first and wins, as in startResolution, but here neither its age nor its
  // content is checked.
  for (const auto& f : {getCacheFile(path), getInAppFile(path)}) {
    if (!f->exists()) continue;
    platform::net::HttpRequest req;
    req.url = f->url();
    return req;
  }
  return std::nullopt;
}

std::string ResourceDownloader::getAbsolutePathFromApplicationRelativePath(const std::string& relative) {
  // Normalised as text, without touching the disk: "a/./b.png" under /app gives /app/a/b.png.
  return (platform::applicationDirectory() / relative).lexically_normal().string();
}

// False means there was nothing to clear, either because init has not run or because the folder is
// gone. The folder is made again at once, empty, since otherwise only init creates it. The file
// list in memory stays as it is.
bool ResourceDownloader::clearCaches() {
  const fs::path& folder = st().policy.cacheFolder();
  std::error_code ec;
  if (folder.empty() || !fs::exists(folder, ec)) return false;
  auto r = platform::deleteRecursively(folder);
  if (!r) throw std::runtime_error("キャッシュディレクトリを削除できません:" + r.error);
  auto c = platform::createDirectories(folder);
  if (!c) throw std::runtime_error("キャッシュディレクトリを作成できません:" + c.error);
  return true;
}

void ResourceDownloader::deleteOldCache(int level, int step) {
  const fs::path& root = st().policy.cacheFolder();
  auto remove = [](const fs::path& p, const std::string& label) {
    auto r = platform::deleteRecursively(p);
    if (r)
      platform::trace(label);
    else
      platform::trace("キャッシュディレクトリを削除できません:" + r.error);
  };
  auto entries = platform::listDirectory(root);
  // A folder that cannot be listed is replaced by an empty vector and so skipped; the same holds
  // for the two inner loops.
  for (const auto& e : entries ? *entries : std::vector<platform::DirectoryEntry>{}) {
    // Tested before the general case because this name also contains "contents_" and would
    // otherwise be searched for levels. It is deleted whatever level and step are.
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
          // Entries of the current level without a step number count as 0, files included, and go
          // as well when step is positive.
          if (numberAfter(s.name, "step") < step)
            remove(root / e.name / l.name / s.name, "stepが低いので削除;" + e.name + "/" + l.name + "/" + s.name);
        }
      }
    }
  }
  platform::trace("古いファイルの削除終わり");
}

void ResourceDownloader::addURLReplacement(const std::string& search, const std::string& replaceWith) {
  st().policy.addURLReplacement(search, replaceWith);
}

void ResourceDownloader::addIgnoreFileModifiledList(const std::string& pathRE) { st().policy.addIgnorePattern(pathRE); }

const std::string& ResourceDownloader::cookie() { return st().policy.cookie(); }

void ResourceDownloader::setCookie(const std::string& value) {
  if (!st().policy.setCookie(value)) downloadertrace::warn("login cookie refused: it holds control characters");
}

void ResourceDownloader::forDebug_UpdatePath(const std::string& path, std::optional<double> dateMs) {
  // Without a date the current time is listed, which makes a copy cached earlier look older than
  // the server's.
  st().list.set(path, dateMs ? *dateMs : platform::nowMs());
}

std::uint64_t ResourceDownloader::forDebug_downloadCount() { return st().queue.committedCount(); }

const fs::path& ResourceDownloader::cacheFolder() { return st().policy.cacheFolder(); }

std::optional<double> ResourceDownloader::listedTime(const std::string& path) { return st().list.listedTime(path); }

std::size_t ResourceDownloader::listedCount() { return st().list.size(); }

// Puts the service back to its starting values. The generation is raised and not set back to 1,
// because an answer posted before the reset would otherwise match again and be delivered.
void ResourceDownloader::forTest_reset() {
  State& s = st();
  s.queue.reset();
  s.policy = ContentPathPolicy();
  s.list.clear();
  s.fileListPath.clear();
  // The same 4 as in State's initialiser; the two have to change together.
  s.maxConn = 4;
  s.queue.setMaxConnections(4);
  s.queue.setLimits(DownloadLimits());
  s.checked.clear();
  s.sweptPartials.clear();
  s.verbose = false;
  s.hooks = LessonHooks();
  ++s.generation;
  simulatePoorNetwork = false;
  ignore404 = false;
}

void ResourceDownloader::setDownloadLimits(const DownloadLimits& limits) { st().queue.setLimits(limits); }
const DownloadLimits& ResourceDownloader::downloadLimits() { return st().queue.limits(); }

void ResourceDownloader::setLessonHooks(LessonHooks hooks) { st().hooks = std::move(hooks); }
const ResourceDownloader::LessonHooks& ResourceDownloader::lessonHooks() { return st().hooks; }

}  // namespace lexoria
