/*
 * Takes content downloads from request to committed file. start() files each accepted one under a
 * fresh id in running_ and either launches it or queues the id; the client's events then carry
 * only that id into fail() or complete(). Both claim the download through take(), which removes
 * it, so a second event finds nothing and no download is answered twice. Claiming also frees the
 * connection and launches waiting downloads. Success moves the partial file over the target, while
 * failure falls back to the copy already on disk.
 */
#include "content/DownloadQueue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

#include "content/ContentCheck.h"
#include "content/DownloaderTrace.h"
#include "content/ResourceDownloader.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// The error_code form of exists() makes a path that cannot be examined count as no file instead of
// throwing.
std::shared_ptr<LocalFile> existingOrNull(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec) ? LocalFile::make(p) : nullptr;
}

// Only the address is lowered, as the scheme constant is lower case already: "FILE:/x" matches.
// The size test must come first to keep the comparison within the address.
bool isFileUrl(std::string_view url) {
  constexpr std::string_view scheme = "file:";
  return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// A body shorter than its announced length is a failed download, never a cached file.
bool shortBody(const platform::net::HttpResult& res) {
  // With a content encoding the announced length counts encoded bytes, which need not equal the
  // bytes stored, so the two are not compared.
  if (res.status == 0 || !res.header("Content-Encoding").empty()) return false;
  std::string cl = res.header("Content-Length");
  if (cl.empty()) return false;
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(cl.data(), cl.data() + cl.size(), n);
  // Only a length that is a number to its last character is used: 900 bytes of "1000" is short,
  // while "100, 100" stops at the comma and proves nothing.
  return ec == std::errc() && p == cl.data() + cl.size() && res.bytesLoaded < n;
}

// A reply whose end the transfer itself shows: a length given, or chunks with their last one.
// Any other ends where the connection closed, early or not.
bool framedBody(const platform::net::HttpResult& res) {
  if (!res.header("Content-Length").empty()) return true;
  std::string te = res.header("Transfer-Encoding");
  std::transform(te.begin(), te.end(), te.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return te.find("chunked") != std::string::npos;
}

// A missing file counts as 0 bytes, so a first download is never shorter than the copy it is
// compared with; 3000 bytes against a cached 5000 are.
std::uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

}  // namespace

// The kind comes from the content path, not from the reply, so the cap is known before the request
// is sent. The picture default, 16ull << 20, is 16777216 bytes.
std::uint64_t DownloadLimits::maxBytesFor(std::string_view contentPath) const {
  switch (contentKindOf(contentPath)) {
    case ContentKind::Picture: return maxPictureBytes;
    case ContentKind::Xml:
    case ContentKind::Json: return maxDocumentBytes;
    case ContentKind::Sound: return maxSoundBytes;
    case ContentKind::Movie: return maxMovieBytes;
    case ContentKind::Archive: return maxArchiveBytes;
    case ContentKind::Other: break;
  }
  return maxOtherBytes;
}

fs::path DownloadQueue::partialFolder() const {
  const fs::path& cache = policy_.cacheFolder();
  return cache.empty() ? platform::temporaryDirectory() : cache / ".partial";
}

void DownloadQueue::start(const std::string& path, const fs::path& saveTo, FileCallback onComplete,
                          FailedCallback onFailed) {
  auto d = std::make_shared<Download>();
  d->path = path;
  d->url = policy_.downloadUrl(path);
  d->saveTo = saveTo;
  d->onComplete = std::move(onComplete);
  d->onFailed = std::move(onFailed);

  platform::PathError pe = platform::checkRelativePath(path);
  if (pe != platform::PathError::None) {
    std::string reason = "refused content path \"" + path + "\": " + platform::pathErrorText(pe);
    // Handed to later_ so that the caller's callbacks do not run inside start(). This download has
    // no id and takes no connection.
    later_([this, d, reason] { deliverFailure(d, reason, true); });
    return;
  }

  const std::uint64_t id = nextId_++;
  // Registered before the limit is tested: launchWaiting() looks a queued id up here, and reset()
  // finds waiting downloads here too.
  running_[id] = d;
  // Local files (the Stub content folder) open no connection.
  d->counted = !isFileUrl(d->url);
  if (d->counted && active_ >= maxConnections_) {
    waiting_.push_back(id);
    return;
  }
  launch(id, d);
}

void DownloadQueue::launchWaiting() {
  while (active_ < maxConnections_ && !waiting_.empty()) {
    const std::uint64_t id = waiting_.front();
    waiting_.pop_front();
    auto it = running_.find(id);
    // An id no longer in running_ is dropped without using a connection. Queued downloads are all
    // counted ones, so each launch raises active_ and the loop ends at the limit.
    if (it != running_.end()) launch(id, it->second);
  }
}

void DownloadQueue::launch(std::uint64_t id, const DownloadPtr& d) {
  platform::net::HttpRequest req;
  req.url = d->url;
  req.downloadToFile = true;
  req.keepBody = false;
  // Inside the cache: the commit is a rename on one file system, and a start sweeps what a killed
  // run left there.
  const fs::path partial = partialFolder();
  platform::createDirectories(partial);
  req.tempFolder = partial.string();
  req.automaticCookies = false;
  // A redirect is not followed but arrives as its own status, so a 302 fails with the reason "302"
  // and the cookie header below is not carried on to another address.
  req.followRedirects = false;
  req.lowSpeedSeconds = limits_.lowSpeedSeconds;
  req.lowSpeedBytesPerSecond = limits_.lowSpeedBytesPerSecond;
  req.maxBodyBytes = limits_.maxBytesFor(d->path);
  // Decided on the final address, after the rewrites, since a rewrite may lead to another server.
  if (policy_.cookieGoesTo(req.url)) req.headers.emplace_back("Cookie", "lxhalven=" + policy_.cookie());

  platform::net::HttpHandlers h;
  // Any status but 200 ends the download at the head, without waiting for the body.
  h.onStatus = [this, id](const platform::net::HttpResponseHead& head) {
    if (head.status != 200) fail(id, std::to_string(head.status));
  };
  h.onComplete = [this, id](const platform::net::HttpResult& res) { complete(id, res); };
  h.onError = [this, id](const platform::net::HttpError& err) {
    fail(id, err.outOfDescriptors ? "out of file descriptors: " + err.message : err.message);
  };

  downloadertrace::step(verbose_, d->path, ": download started.");
  // The flag and the count change together: take() lowers active_ only for a launched, counted
  // download, so one that is still waiting never gives back a connection it did not hold.
  d->launched = true;
  if (d->counted) ++active_;
  d->handle = platform::net::HttpClient::main().start(std::move(req), std::move(h));
}

void DownloadQueue::reset() {
  // The map is emptied before the handles are cancelled, so an event raised during a cancel finds
  // no id and gives no answer. nextId_ is deliberately not set back here; the limits also stay as
  // they were.
  auto running = std::move(running_);
  running_.clear();
  waiting_.clear();
  active_ = 0;
  for (auto& [id, d] : running) d->handle.cancel();
  committed_ = 0;
  verbose_ = false;
}

// The single place where a download leaves running_ during normal work. The entry is erased and
// its connection released before the caller delivers the answer, so a callback that starts another
// download sees the current count.
DownloadQueue::DownloadPtr DownloadQueue::take(std::uint64_t id) {
  auto it = running_.find(id);
  if (it == running_.end()) return nullptr;
  auto d = std::move(it->second);
  running_.erase(it);
  if (d->launched && d->counted) {
    --active_;
    launchWaiting();
  }
  return d;
}

void DownloadQueue::fail(std::uint64_t id, const std::string& reason) {
  // Closed before a waiting download takes its place; the client deletes its partial file.
  if (auto it = running_.find(id); it != running_.end()) it->second->handle.cancel();
  auto d = take(id);
  if (!d) return;
  deliverFailure(d, reason, true);
}

void DownloadQueue::complete(std::uint64_t id, const platform::net::HttpResult& res) {
  auto d = take(id);
  auto failWith = [&](const std::string& reason, bool allow404Exception) {
    // The partial file is removed even when nobody claims the result, as after a reset; otherwise
    // it would stay in the partial folder.
    platform::deleteFile(res.filePath);
    if (d) deliverFailure(d, reason, allow404Exception);
  };
  if (!d) return failWith({}, false);
  // Status 0, a transfer without an HTTP status, goes on to the checks below.
  if (res.status != 0 && res.status != 200) return failWith(std::to_string(res.status), true);
  if (shortBody(res)) return failWith("body shorter than announced", true);
  // The draw is uniform from 0 up to 1, so about four in ten downloads fail while a poor network
  // is simulated.
  if (ResourceDownloader::simulatePoorNetwork && std::uniform_real_distribution<double>(0, 1)(rng_) < 0.4)
    return failWith("DEBUG", false);
  // Tested after the transfer and not only at its start, because links in the target's folders may
  // have changed while it ran.
  if (!policy_.commitTargetAllowed(d->saveTo))
    return failWith("refused content path \"" + d->path + "\": outside the cache folder", true);
  // A body cut at the connection's close looks complete; what it holds shows whether it is.
  const ContentKind kind = contentKindOf(d->path);
  // Without an HTTP status there are no framing headers to judge by, so the length is not called
  // unknown.
  const bool lengthUnknown = res.status != 0 && !framedBody(res);
  const bool checked = limits_.checkKinds || lengthUnknown;
  if (checked) {
    std::string why = checkContentFile(res.filePath, kind);
    if (!why.empty()) return failWith("the download is not a usable " + std::string(contentKindName(kind)) + ": " + why, true);
  }
  // Nothing tells whether a file of no known kind ended where the connection closed: such a body
  // never replaces a longer cached copy.
  if (kind == ContentKind::Other && lengthUnknown && sizeOf(res.filePath) < sizeOf(d->saveTo))
    return failWith("a reply of no given length ended shorter than the cached copy", true);
  // The data must reach the disk before the rename: after a crash the new name could otherwise
  // point at a file with missing content, in place of a good older copy.
  auto synced = platform::syncFile(res.filePath);
  if (!synced) return failWith("cannot store the download: " + synced.error, true);
  auto moved = platform::moveFile(res.filePath, d->saveTo);
  if (!moved) return failWith("cannot store the download: " + moved.error, true);
  downloadertrace::step(verbose_, d->path, ": download ended.");
  // The freshness test compares the moment of the commit with the listed time.
  std::error_code ec;
  // An error here is ignored, since the file is already in place and merely keeps the time it was
  // written.
  fs::last_write_time(d->saveTo, fs::file_time_type::clock::now(), ec);
  // Comes after the move, as the mark is for the file at its final path, and only for content that
  // passed the check above.
  if (checked && kind != ContentKind::Other) markContentChecked(d->saveTo);
  ++committed_;
  if (d->onComplete) d->onComplete(LocalFile::make(d->saveTo));
}

void DownloadQueue::deliverFailure(const DownloadPtr& d, const std::string& reason, bool allow404Exception) const {
  downloadertrace::warn("URL " + d->url + " からの読み込み時エラー: " + reason);
  downloadertrace::step(verbose_, d->path, ": download ended.");
  // The comparison needs the bare status text that the status handler and complete() pass. With
  // 404s ignored, "404" skips onFailed and goes straight to the completion; "500" still asks it.
  if (!(allow404Exception && ResourceDownloader::ignore404 && reason == "404") && d->onFailed &&
      !d->onFailed(reason))
    return;
  if (d->onComplete) d->onComplete(existingOrNull(d->saveTo));
}

}  // namespace lexoria
