#pragma once
// One bulk request of the content cache: the text entries of a list resolved, at most `limit`
// downloads at a time, each replaced by a reference to its file once it came; the failures are
// gathered and reported together at the end. Files the cache answers locally take no connection,
// so a list that is all cached is answered in one go.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "content/LocalFile.h"
#include "platform/core/Value.h"

namespace lexoria {

// One path through the content cache, as ResourceDownloader::resolvePath; true when that started
// a download, false when the answer is a local file or a refusal (a timer, no connection).
bool startResolution(const std::string& path, std::function<void(const std::shared_ptr<LocalFile>& file)> onFound,
                     bool forceDownload, std::function<bool(const std::string& reason)> onFailed);

class BulkResolution : public std::enable_shared_from_this<BulkResolution> {
public:
  using DoneCallback = std::function<void()>;
  using ProgressCallback = std::function<void(double fraction)>;
  // Path -> reason; true: go on.
  using ErrorsCallback = std::function<bool(const platform::Value& errors)>;

  // The entries of an array.
  static std::shared_ptr<BulkResolution> overResources(const std::shared_ptr<platform::Value>& resources);
  // The entries of the "resources" array of every entry of an asset list.
  static std::shared_ptr<BulkResolution> overAssetsList(const std::shared_ptr<platform::Value>& assetsList);

  BulkResolution& force(bool on) {
    force_ = on;
    return *this;
  }
  BulkResolution& onProgress(ProgressCallback f) {
    onProgress_ = std::move(f);
    return *this;
  }
  BulkResolution& onComplete(DoneCallback f) {
    onComplete_ = std::move(f);
    return *this;
  }
  BulkResolution& onErrors(ErrorsCallback f) {
    onErrors_ = std::move(f);
    return *this;
  }

  // With nothing to resolve the completion runs at once.
  void run(int limit);

private:
  using OnLoad = std::function<void(const std::shared_ptr<LocalFile>&)>;
  using Locate = std::function<platform::Value*(platform::Value&)>;
  struct Item {
    std::string path;
    OnLoad onLoad;
  };

  // The on-load action that replaces one text entry by its file, if the entry is still that text.
  void add(const std::shared_ptr<platform::Value>& holder, Locate locate, const std::string& path);
  void refill();

  std::deque<Item> queue_;
  int inFlight_ = 0;   // resolutions not answered yet
  int downloads_ = 0;  // of those, the ones that started a download
  std::size_t total_ = 0;
  int limit_ = 1;
  bool force_ = false;
  bool completed_ = false;
  platform::Value errors_ = platform::Value::object();
  ProgressCallback onProgress_;
  DoneCallback onComplete_;
  ErrorsCallback onErrors_;
};

}  // namespace lexoria
