#pragma once
// The local mirror of the content server. A content-relative path ("images/common0.atf") turns
// into a local file: a fresh cached copy, a file of the application package, or a new download.
// Freshness comes from the server's file list of modification times. Downloads stream into a
// temporary file that replaces the cached copy only once the download has succeeded.
//
// One process-wide service on the main run loop. Every answer of a resolution arrives after the
// call has returned (cache and package answers after a 1 ms timer, downloads from the network
// phase); the one exception is a bulk resolution with nothing to resolve, which completes at once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/DownloadQueue.h"
#include "content/LocalFile.h"
#include "platform/core/Value.h"
#include "platform/net/HttpClient.h"

namespace lexoria {

class ResourceDownloader {
public:
  using FileCallback = std::function<void(const std::shared_ptr<LocalFile>& file)>;  // null: no file
  using FailedCallback = std::function<bool(const std::string& reason)>;            // true: go on
  using DoneCallback = std::function<void()>;
  using ProgressCallback = std::function<void(double fraction)>;
  // Path -> reason (an object value, in the order the failures came); true: go on.
  using ErrorsCallback = std::function<bool(const platform::Value& errors)>;
  using LessonNotFoundCallback = std::function<bool(const std::string& lessonId)>;  // false: stop
  using RequestCallback = std::function<void(const std::optional<platform::net::HttpRequest>& request)>;

  // What the pre-download needs of the lesson model and the scene classes, supplied by them.
  struct LessonHooks {
    // Content path of a lesson's data document; "" when the id names no lesson. May throw for a
    // malformed id.
    std::function<std::string(const std::string& lessonId)> documentPath;
    // The lesson's parsed document; throws when it cannot be found or read.
    std::function<platform::Value(const std::string& lessonId)> readLessonData;
    // getResourcesList of a new player of that kind made without a scene; may throw.
    std::function<platform::Array(const std::string& playerClass, const platform::Value& document,
                                  const std::string& lessonId)>
        playerResources;
    // Makes the class without arguments and gives its requiredAssetsList (undefined when it has
    // none), disposing of it at once; nullopt when the class is not a scene; throws when the
    // construction throws.
    std::function<std::optional<platform::Value>(const std::string& qualifiedName)> sceneRequiredAssets;
  };

  // Sets the content root, the file-list path and the connection limit (of every download, at
  // least one), empties the file list, chooses and creates the cache folder, removes what a
  // killed run left in its partial-download folder (on the first init of a run) and fetches the
  // file list; onComplete runs when the
  // fetch has ended, also when it failed. Throws std::runtime_error for an unusable folder.
  // Calling it again keeps the URL rewrites, ignore patterns and cookie.
  static void init(const std::string& appid, const std::string& urlBase, const std::string& fileModifiedPath,
                   int maxConn, DoneCallback onComplete, bool verbosity = false);

  // The cache folder that init chooses for an application id (also for deleting it by hand).
  static std::filesystem::path cacheFolderFor(const std::string& appid);

  // onFound is called exactly once, after this returns, unless onFailed answers false.
  static void resolvePath(const std::string& path, FileCallback onFound, bool forceDownload = false,
                          FailedCallback onFailed = {});
  // resolvePath without force or failure callback; a request for the local file's address.
  static void resolvePathToURLRequest(const std::string& path, RequestCallback onFound);

  // Every text entry of the array is resolved and, when a file came, replaced by a reference to
  // its LocalFile. The array is shared so that it can be filled after this returns.
  static void resolveResources(const std::shared_ptr<platform::Value>& resources, DoneCallback onComplete,
                               ProgressCallback onProgress = {}, bool forceDownload = false);
  // The same over the "resources" array of every entry of an asset list; failures are reported
  // together to onErrors.
  static void resolveAssetsList(const std::shared_ptr<platform::Value>& assetsList, DoneCallback onComplete,
                                ProgressCallback onProgress = {}, bool forceDownload = false,
                                ErrorsCallback onErrors = {});
  // Brings lesson documents (text entries: lesson ids), their media and the required assets of
  // scene classes (class entries) into the cache.
  static void downloadLessonDataAndAssets(const platform::Value& list, DoneCallback onComplete,
                                          ProgressCallback onProgress = {},
                                          LessonNotFoundCallback onLessonDataNotFound = {},
                                          bool forceDownload = false);
  static void downloadSingleFile(const std::string& path, const std::filesystem::path& saveTo, FileCallback onComplete,
                                 FailedCallback onFailed = {});
  static void updateFileModifiedList(DoneCallback onComplete = {});

  static bool isCached(const std::string& path);
  // Handles that may not exist; an invalid handle (no path) for a refused content path.
  static std::shared_ptr<LocalFile> getCacheFile(const std::string& path);
  static std::shared_ptr<LocalFile> getInAppFile(const std::string& path);
  static std::optional<platform::net::HttpRequest> getURLRequestForCachedFile(const std::string& path);
  static std::string getAbsolutePathFromApplicationRelativePath(const std::string& relative);

  static bool clearCaches();
  static void deleteOldCache(int level, int step);

  // Throws std::invalid_argument for a pattern that does not compile.
  static void addURLReplacement(const std::string& search, const std::string& replaceWith);
  static void addIgnoreFileModifiledList(const std::string& pathRE);

  static const std::string& cookie();
  // A cookie with control characters (CR, LF, …) is refused: it would split the header.
  static void setCookie(const std::string& value);

  static bool simulatePoorNetwork;
  static bool ignore404;

  // Time-out, size limits and kind checks of every download (kept by init and forTest_reset puts
  // back the defaults).
  static void setDownloadLimits(const DownloadLimits& limits);
  static const DownloadLimits& downloadLimits();

  static void forDebug_UpdatePath(const std::string& path, std::optional<double> dateMs = std::nullopt);
  static std::uint64_t forDebug_downloadCount();

  // Introspection for tools and tests.
  static const std::filesystem::path& cacheFolder();
  static std::optional<double> listedTime(const std::string& path);
  static std::size_t listedCount();
  // Drops all state, running downloads included (silently), and the hooks.
  static void forTest_reset();

  static void setLessonHooks(LessonHooks hooks);
  static const LessonHooks& lessonHooks();
};

}  // namespace lexoria
