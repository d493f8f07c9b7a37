#pragma once
// The content cache's running downloads. Each one streams into a temporary file that is moved
// over the cached copy only once the whole body has arrived; every download ends in exactly one
// answer, unless the service is reset first.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

#include "content/ContentPathPolicy.h"
#include "content/LocalFile.h"
#include "platform/net/HttpClient.h"

namespace lexoria {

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
  };
  using DownloadPtr = std::shared_ptr<Download>;

  DownloadPtr take(std::uint64_t id);
  void fail(std::uint64_t id, const std::string& reason);
  void complete(std::uint64_t id, const platform::net::HttpResult& res);
  // The failed callback (not asked about a 404 while 404s are ignored) may stop here; otherwise
  // the completion hears of whatever copy is on disk.
  void deliverFailure(const DownloadPtr& d, const std::string& reason, bool allow404Exception) const;

  const ContentPathPolicy& policy_;
  Later later_;
  bool verbose_ = false;
  std::unordered_map<std::uint64_t, DownloadPtr> running_;
  std::uint64_t nextId_ = 1;
  std::uint64_t committed_ = 0;
  std::mt19937 rng_{std::random_device{}()};
};

}  // namespace lexoria
