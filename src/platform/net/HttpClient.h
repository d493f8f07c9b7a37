#pragma once
// HTTP(S) and file:// transfers on libcurl's multi interface, stepped from the Network phase of a
// run loop. Nothing blocks a frame, and every callback runs on the loop's thread from that step,
// never inside start().
//
// Order of callbacks for one request: onStatus (HTTP only, once, with the response headers) →
// onData / onProgress (any number) → exactly one of onComplete or onError. After cancel() or the
// destruction of its handle, a request calls nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class RunLoop;
}

namespace platform::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Case-insensitive lookup of the first header with that name; empty when absent.
std::string findHeader(const HeaderList& headers, std::string_view name);

enum class HttpMethod { Get, Post, Head };

// One part of a multipart/form-data body. A part with a file name is sent as an attachment.
struct MultipartPart {
  std::string name;
  std::string data;
  std::string fileName;     // empty: a plain field
  std::string contentType;  // empty: none given (attachments default to application/octet-stream)
};

struct HttpRequest {
  std::string url;  // https://…, http:// to a loopback host only, or file://…
  HttpMethod method = HttpMethod::Get;
  HeaderList headers;

  // Body of a POST; at most one of the three kinds is used (raw, then form, then multipart).
  std::string body;         // raw bytes
  std::string contentType;  // Content-Type of the raw body, unless a header already gives one
  std::vector<std::pair<std::string, std::string>> form;  // application/x-www-form-urlencoded
  std::vector<MultipartPart> multipart;                   // multipart/form-data

  // Whole-request limit in seconds on the process clock (monotonicClock()); 0 means none.
  double timeoutSeconds = 0;
  // A transfer that moves fewer than lowSpeedBytesPerSecond on average over any window of
  // lowSpeedSeconds (process clock) fails with a time-out; 0 seconds: no such limit.
  double lowSpeedSeconds = 0;
  std::uint64_t lowSpeedBytesPerSecond = 1;
  bool followRedirects = false;
  // Joins the client's cookie store (sends and keeps cookies). Off: no cookie engine at all,
  // so only an explicit "Cookie" header is sent.
  bool automaticCookies = false;
  // A reply body longer than this fails the request (an I/O error with bodyTooLarge), before
  // onStatus when the reply announces its length; 0: no limit.
  std::uint64_t maxBodyBytes = 0;

  // Streams the body into a new temporary file instead of memory; onComplete hands over its path
  // and the caller decides where it goes. It is deleted on error or cancel.
  bool downloadToFile = false;
  std::string tempFolder;  // where that file is made; empty: the system temporary folder
  // Keeps the whole body in HttpResult::body (ignored for downloads to file).
  bool keepBody = true;
};

struct HttpResponseHead {
  int status = 0;
  HeaderList headers;
  std::string header(std::string_view name) const { return findHeader(headers, name); }
};

enum class HttpErrorKind {
  Io,        // connection, name resolution, transfer cut short, refused reply size
  Security,  // certificate or TLS failure; plain HTTP to a non-loopback host
  Timeout,   // timeoutSeconds elapsed, or the transfer stayed below its low speed
};

struct HttpError {
  HttpErrorKind kind = HttpErrorKind::Io;
  std::string message;       // human-readable, never carries request headers or bodies
  bool requestSent = false;  // false: failed before the request went out (resolve, connect, TLS)
  bool bodyTooLarge = false;
  bool tooSlow = false;      // below the request's low speed
  bool outOfDescriptors = false;  // the process (EMFILE) or the system (ENFILE) has no file descriptor left
  int curlCode = 0;          // CURLcode, 0 when the failure is our own
};

struct HttpResult {
  int status = 0;  // 0 for file:// (no status)
  HeaderList headers;
  std::string body;      // when keepBody and not downloadToFile
  std::string filePath;  // downloadToFile: the temporary file, now owned by the caller
  std::uint64_t bytesLoaded = 0;
  std::string header(std::string_view name) const { return findHeader(headers, name); }
};

struct HttpHandlers {
  std::function<void(const HttpResponseHead&)> onStatus;
  std::function<void(std::string_view chunk)> onData;  // not called for downloads to file
  // total is known when the reply gave a length (or for file://).
  std::function<void(std::uint64_t loaded, std::optional<std::uint64_t> total)> onProgress;
  std::function<void(const HttpResult&)> onComplete;
  std::function<void(const HttpError&)> onError;
};

class HttpClient;

// Owns a running request: cancel() or destruction stops it and silences its callbacks.
// release() lets the request run on without a handle.
class HttpHandle {
public:
  HttpHandle() = default;
  HttpHandle(HttpHandle&& o) noexcept;
  HttpHandle& operator=(HttpHandle&& o) noexcept;
  HttpHandle(const HttpHandle&) = delete;
  HttpHandle& operator=(const HttpHandle&) = delete;
  ~HttpHandle();

  void cancel();
  void release();
  // True until it completes, fails or is cancelled.
  bool active() const;
  std::uint64_t id() const { return id_; }

  struct Shared;  // opaque link to the running request
  HttpHandle(std::weak_ptr<Shared> s, std::uint64_t id) : shared_(std::move(s)), id_(id) {}

private:
  std::weak_ptr<Shared> shared_;
  std::uint64_t id_ = 0;
};

struct HttpClientConfig {
  // PEM bundle of trusted certificate authorities; empty: the system bundle.
  std::string caBundlePath;
  // How long one step may wait for socket activity, in milliseconds. 0 (production) never
  // blocks a frame; tests that drive a private loop may allow a few ms per step.
  int pollWaitMs = 0;
  // Reply bytes taken in per step over all transfers; the rest waits in the socket for the next
  // step, so a fast link cannot make one frame long. 0: no limit.
  std::size_t maxBytesPerStep = 256 * 1024;
};

class HttpClient {
public:
  // The client of the main run loop. Its configuration can be replaced before the first request.
  static HttpClient& main();

  explicit HttpClient(RunLoop& loop, HttpClientConfig config = {});
  ~HttpClient();  // cancels everything still running, silently
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void setConfig(HttpClientConfig config);
  const HttpClientConfig& config() const;

  // Once the loop has run a whole frame after this call (the start-up's first frame is not
  // kept waiting), opens libcurl and parses the CA bundle on a thread of its own ahead of the
  // first request, so that neither the caller nor the first HTTPS connection stalls a frame for
  // it (a request before then opens and parses them itself). Safe to call more than once; a
  // changed caBundlePath is parsed again.
  void warmUp();

  [[nodiscard]] HttpHandle start(HttpRequest request, HttpHandlers handlers);

  // One non-blocking round of transfers and callbacks; the Network phase calls it.
  void step();
  std::size_t activeCount() const;

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

// True for 127.0.0.0/8, ::1 and "localhost": the only hosts plain HTTP may reach.
bool isLoopbackHost(std::string_view host);

}  // namespace platform::net
