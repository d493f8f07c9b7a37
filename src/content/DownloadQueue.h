#pragma once
// The content cache's running downloads. Each one streams into a partial file in the cache's
// ".partial" folder that is checked for its kind, synced and renamed over the cached copy only once
// the whole body has arrived; every download ends in exactly one answer, unless the service is
// reset first. At most the connection limit of network downloads run at once; the others wait
// their turn.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/ContentPathPolicy.h"
#include "content/LocalFile.h"
#include "platform/net/HttpClient.h"

namespace lexoria {

// Limits of every content download; each is a setting (the application's, or a test's).
struct DownloadLimits {
  // A download that moves fewer than lowSpeedBytesPerSecond over lowSpeedSeconds is given up.
  double lowSpeedSeconds = 30;
  std::uint64_t lowSpeedBytesPerSecond = 256;
  // Largest body by the content's kind.
  std::uint64_t maxPictureBytes = 16ull << 20;
  std::uint64_t maxDocumentBytes = 8ull << 20;  // XML and JSON
  std::uint64_t maxSoundBytes = 32ull << 20;
  std::uint64_t maxMovieBytes = 512ull << 20;
  std::uint64_t maxArchiveBytes = 128ull << 20;
  std::uint64_t maxOtherBytes = 64ull << 20;
  // Check pictures, documents, sounds, movies and archives before they replace a cached copy,
  // and cached ones before their first use in a run. A reply that gave no length is checked
  // whatever this says: only its content can show whether it ended where the connection closed.
  bool checkKinds = false;
  std::uint64_t maxBytesFor(std::string_view contentPath) const;
};

class DownloadQueue {
public:
  using FileCallback = std::function<void(const std::shared_ptr<LocalFile>& file)>;  // null: no file
  using FailedCallback = std::function<bool(const std::string& reason)>;            // true: go on
  // Runs a function a moment later, dropping it when the service has been reset meanwhile.
  using Later = std::function<void(std::function<void()>)>;

  // The policy gives the address, the cookie and the commit check of every download.
  DownloadQueue(const ContentPathPolicy& policy, Later later) : policy_(policy), later_(std::move(later)) {}
  DownloadQueue(const DownloadQueue&) = delete;
  DownloadQueue& operator=(const DownloadQueue&) = delete;

  void setVerbose(bool on) { verbose_ = on; }
  // At least one; a download over the limit waits for a running one to end.
  void setMaxConnections(int n) { maxConnections_ = n < 1 ? 1 : static_cast<std::size_t>(n); }
  void setLimits(const DownloadLimits& limits) { limits_ = limits; }
  const DownloadLimits& limits() const { return limits_; }
  // Where downloads stream to before they are committed: "<cache folder>/.partial".
  std::filesystem::path partialFolder() const;

  // A refused path fails a moment later without a request.
  void start(const std::string& path, const std::filesystem::path& saveTo, FileCallback onComplete,
             FailedCallback onFailed);

  // Downloads committed to disk.
  std::uint64_t committedCount() const { return committed_; }
  // Cancels every running download without an answer and forgets the count; ids stay unique,
  // so a late event of a cancelled download finds nothing.
  void reset();

private:
  struct Download {
    std::string path;
    std::string url;
    std::filesystem::path saveTo;
    FileCallback onComplete;
    FailedCallback onFailed;
    platform::net::HttpHandle handle;
    bool launched = false;
    bool counted = true;  // takes one of the connections
  };
  using DownloadPtr = std::shared_ptr<Download>;

  void launch(std::uint64_t id, const DownloadPtr& d);
  void launchWaiting();
  DownloadPtr take(std::uint64_t id);
  void fail(std::uint64_t id, const std::string& reason);
  void complete(std::uint64_t id, const platform::net::HttpResult& res);
  // The failed callback (not asked about a 404 while 404s are ignored) may stop here; otherwise
  // the completion hears of whatever copy is on disk.
  void deliverFailure(const DownloadPtr& d, const std::string& reason, bool allow404Exception) const;

  const ContentPathPolicy& policy_;
  Later later_;
  bool verbose_ = false;
  std::unordered_map<std::uint64_t, DownloadPtr> running_;  // launched or waiting
  std::deque<std::uint64_t> waiting_;
  std::size_t active_ = 0;
  std::size_t maxConnections_ = 4;
  DownloadLimits limits_;
  std::uint64_t nextId_ = 1;
  std::uint64_t committed_ = 0;
  std::mt19937 rng_{std::random_device{}()};
};

}  // namespace lexoria
