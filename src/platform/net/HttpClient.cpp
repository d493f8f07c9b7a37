#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/Curl.h"

namespace platform::net {

namespace {

// How often, at the least, the loop looks at transfers in flight while the screen is still.
constexpr double kTransferCheckSeconds = 0.05;

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

// libcurl's functions; only reached once libcurl() has answered (the entry points check).
const CurlApi& cu() { return *libcurl(); }

// The CA bundle libcurl was built to use; empty when it names none or cannot be loaded.
std::string defaultBundle() {
  if (!libcurl()) return {};
  curl_version_info_data* info = cu().curl_version_info(CURLVERSION_NOW);
  return info && info->cainfo ? info->cainfo : "";
}

// Certificate and TLS failures: all happen before the request is sent.
bool isTlsFailure(CURLcode c) {
  switch (c) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

// Failures that happen before any byte of the request can have reached the server.
bool failsBeforeSend(CURLcode c) {
  switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_FILE_COULDNT_READ_FILE:
      return true;
    default:
      return isTlsFailure(c);
  }
}

HttpErrorKind kindOf(CURLcode c) {
  if (isTlsFailure(c)) return HttpErrorKind::Security;
  return c == CURLE_OPERATION_TIMEDOUT ? HttpErrorKind::Timeout : HttpErrorKind::Io;
}

struct ParsedUrl {
  std::string scheme;
  std::string host;
  bool ok = false;
};

// Open connections of every client of the process together. A transfer may hold a socket, the
// resolver's pair and a download's file, and the rest of the application needs descriptors too,
// so the cap stays well below the descriptor limit read on first use.
constexpr std::size_t kMaxConnections = 32;
constexpr rlim_t kDescriptorsKeptForTheRest = 128;
constexpr rlim_t kDescriptorsPerTransfer = 4;

std::size_t connectionCap() {
  static const std::size_t cap = [] {
    rlimit lim{};
    rlim_t soft = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 ? lim.rlim_cur : 1024;
    if (soft == RLIM_INFINITY) soft = 1 << 16;
    const rlim_t room = soft > kDescriptorsKeptForTheRest ? (soft - kDescriptorsKeptForTheRest) / kDescriptorsPerTransfer : 1;
    return std::clamp<std::size_t>(static_cast<std::size_t>(room), 1, kMaxConnections);
  }();
  return cap;
}

std::atomic<std::size_t>& connectionsInUse() {
  static std::atomic<std::size_t> n{0};
  return n;
}

bool takeConnection() {
  std::size_t n = connectionsInUse().load();
  while (n < connectionCap())
    if (connectionsInUse().compare_exchange_weak(n, n + 1)) return true;
  return false;
}

void releaseConnection() { connectionsInUse().fetch_sub(1); }

bool isFileAddress(std::string_view url) {
  constexpr std::string_view scheme = "file:";
  return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

ParsedUrl parseUrl(const std::string& url) {
  ParsedUrl p;
  CURLU* u = cu().curl_url();
  if (!u) return p;
  if (cu().curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    if (cu().curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
      p.scheme = scheme;
      std::transform(p.scheme.begin(), p.scheme.end(), p.scheme.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      p.ok = true;
    }
    cu().curl_free(scheme);
    char* host = nullptr;
    if (cu().curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) p.host = host;
    cu().curl_free(host);
  }
  cu().curl_url_cleanup(u);
  return p;
}

}  // namespace

std::string findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) return v;
  return {};
}

bool isLoopbackHost(std::string_view host) {
  std::string h(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (iequals(h, "localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

struct HttpHandle::Shared {
  HttpClient::Impl* impl;
  std::uint64_t id;
};

struct HttpClient::Impl {
  struct Transfer {
    Impl* impl = nullptr;
    std::uint64_t id = 0;
    HttpRequest req;
    HttpHandlers h;
    std::shared_ptr<HttpHandle::Shared> link;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string postData;
    char errbuf[CURL_ERROR_SIZE] = {};
    bool isFile = false;
    double deadline = 0;  // 0: none
    double speedWindowStart = 0;     // the low-speed window: since when, and the bytes then
    std::uint64_t speedWindowLoaded = 0;

    // Collected inside curl's callbacks, delivered after curl_multi_perform returns.
    int status = 0;
    HeaderList headers;  // of the response being read
    bool statusQueued = false;
    bool statusDelivered = false;
    std::string pendingData;
    std::uint64_t loaded = 0;
    std::uint64_t reportedLoaded = 0;
    bool progressReported = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int socketErrno = 0;  // why the last socket could not be made

    std::string body;
    std::FILE* file = nullptr;
    std::string filePath;
    bool fileHandedOver = false;

    bool inMulti = false;
    bool waiting = false;     // queued for a connection; nothing made yet
    bool holdsSlot = false;   // counts against the process's connection cap
    bool paused = false;  // over this step's byte budget
    bool finished = false;
    CURLcode result = CURLE_OK;
    std::optional<HttpError> presetError;  // refused before any connection
  };

  RunLoop& loop;
  HttpClientConfig config;
  LoopToken token;
  LoopToken waitToken;
  CURLM* multi = nullptr;
  CURLSH* share = nullptr;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::shared_ptr<Transfer>> transfers;
  std::deque<std::uint64_t> waitingForConnection;  // in the order they were started
  bool inStep = false;
  std::size_t stepBytes = 0;
  // The parsed CA bundle, shared by every TLS connection of this client and kept for its life,
  // for the configured bundle path it was parsed for (empty: libcurl's own).
  X509_STORE* store = nullptr;
  std::optional<std::string> storeFor;
  bool storeFailed = false;
  // The bundle warmUp() is parsing on a thread of its own (which opens libcurl too, when the
  // path is libcurl's own), and the configured path it parses for.
  struct Parsed {
    std::string path;  // the bundle's file; empty when there is none
    X509_STORE* store = nullptr;
  };
  std::future<Parsed> parsing;
  std::string parsingFor;
  // warmUp() waits for this frame of the loop to have passed; 0: no warm-up asked for.
  std::uint64_t warmUpAfter = 0;
  // Set when the trusted CAs change: pooled connections and TLS sessions were verified against
  // the old ones, so nothing is reused until the pool has been dropped.
  bool trustChanged = false;

  // libcurl is opened with the first request (or by the warm-up), not with the client.
  Impl(RunLoop& l, HttpClientConfig c) : loop(l), config(std::move(c)) {
    token = loop.add(FramePhase::Network, [this](double) { step(); });
    waitToken = loop.addWaitSource([this](WaitPlan& plan) { planWait(plan); });
  }

  // Between frames: a transfer's sockets and libcurl's own next timeout, and at least a few
  // checks a second for what the step measures (slow transfers, held-back deliveries).
  void planWait(WaitPlan& plan) {
    if (transfers.empty()) return;
    plan.within(kTransferCheckSeconds);
    for (const auto& [id, t] : transfers)
      if (t->paused || t->finished || t->presetError) plan.within(0);
    if (!multi) return;
    long ms = -1;
    if (cu().curl_multi_timeout(multi, &ms) == CURLM_OK && ms >= 0) plan.within(static_cast<double>(ms) / 1000);
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int maxFd = -1;
    if (cu().curl_multi_fdset(multi, &readable, &writable, &failed, &maxFd) != CURLM_OK) return;
    for (int fd = 0; fd <= maxFd; ++fd) {
      const bool r = FD_ISSET(fd, &readable), w = FD_ISSET(fd, &writable);
      if (r || w) plan.watch(fd, r, w);
    }
  }

  // The transfer pool and the shared cookies, made on first use; false (with the reason) when
  // libcurl cannot be opened.
  bool curlReady(std::string& why) {
    if (multi) return true;
    if (!libcurl(&why)) return false;
    multi = cu().curl_multi_init();
    share = cu().curl_share_init();
    if (share) cu().curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    if (!multi) why = "cannot create the transfer pool";
    else cu().curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(connectionCap()));  // idle ones too
    return multi != nullptr;
  }

  ~Impl() {
    token.reset();
    auto all = transfers;
    for (auto& [id, t] : all) destroy(*t);
    transfers.clear();
    if (multi) cu().curl_multi_cleanup(multi);
    if (share) cu().curl_share_cleanup(share);
    if (store) X509_STORE_free(store);
    if (parsing.valid())
      if (X509_STORE* s = parsing.get().store) X509_STORE_free(s);
  }

  // The configured bundle, or libcurl's own (empty when it names none).
  static Parsed parse(const std::string& configured) {
    Parsed p;
    p.path = configured.empty() ? defaultBundle() : configured;
    if (!p.path.empty()) p.store = parseBundle(p.path);
    return p;
  }

  // The bundle as a store; null when it cannot be read.
  static X509_STORE* parseBundle(const std::string& path) {
    X509_STORE* s = X509_STORE_new();
    if (!s || X509_STORE_load_file(s, path.c_str()) != 1) {
      if (s) X509_STORE_free(s);
      return nullptr;
    }
    // As libcurl does for its own store: a trusted intermediate may end the chain.
    X509_STORE_set_flags(s, X509_V_FLAG_PARTIAL_CHAIN);
    return s;
  }

  // Starts parsing the bundle on a thread of its own (the system bundle takes tens of ms), so
  // that neither the start-up nor the first HTTPS request waits for all of it.
  void parseAhead() {
    const std::string& configured = config.caBundlePath;
    if ((storeFor == configured && (store || storeFailed)) || (parsing.valid() && parsingFor == configured)) return;
    if (parsing.valid())
      if (X509_STORE* s = parsing.get().store) X509_STORE_free(s);
    parsingFor = configured;
    parsing = std::async(std::launch::async, &Impl::parse, configured);
  }

  // Parses the bundle once instead of on every connection.
  X509_STORE* trustStore() {
    const std::string& configured = config.caBundlePath;
    if (storeFor != configured) {
      if (store) X509_STORE_free(store);
      store = nullptr;
      storeFailed = false;
      storeFor = configured;
    }
    if (store || storeFailed) return store;
    std::optional<Parsed> parsed;
    if (parsing.valid()) {
      Parsed p = parsing.get();
      if (parsingFor == configured)
        parsed = p;
      else if (p.store)
        X509_STORE_free(p.store);
    }
    if (!parsed) parsed = parse(configured);
    if (parsed->path.empty()) return nullptr;  // libcurl verifies with whatever it has
    store = parsed->store;
    if (!store) {
      // libcurl then reads the file itself and reports the failure as a security error.
      storeFailed = true;
      trace("[HttpClient] CA bundle not readable: " + parsed->path);
    }
    return store;
  }

  static CURLcode onSslContext(CURL*, void* sslctx, void* user) {
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslctx), static_cast<X509_STORE*>(user));
    return CURLE_OK;
  }

  void destroy(Transfer& t) {
    if (t.holdsSlot) {
      t.holdsSlot = false;
      releaseConnection();
    }
    if (t.waiting) {
      t.waiting = false;
      std::erase(waitingForConnection, t.id);
    }
    if (t.easy) {
      if (t.inMulti) cu().curl_multi_remove_handle(multi, t.easy);
      t.inMulti = false;
      cu().curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headerList) cu().curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    if (t.mime) cu().curl_mime_free(t.mime);
    t.mime = nullptr;
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.filePath.empty() && !t.fileHandedOver) {
      std::error_code ec;
      std::filesystem::remove(t.filePath, ec);
    }
    t.link.reset();
  }

  void remove(std::uint64_t id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    auto t = it->second;
    transfers.erase(it);
    destroy(*t);
  }

  template <class F, class... A>
  void call(const F& f, A&&... a) {
    if (!f) return;
    try {
      f(std::forward<A>(a)...);
    } catch (...) {
      loop.reportError(std::current_exception());
    }
  }

  static size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t len = size * n;
    std::string_view line(data, len);
    if (t.isFile) return len;
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after 100 Continue or a followed redirect) replaces the previous one.
      t.headers.clear();
      auto sp = line.find(' ');
      t.status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
      return len;
    }
    std::string trimmed = trim(line);
    if (trimmed.empty()) {
      bool interim = t.status >= 100 && t.status < 200;
      bool redirected = t.req.followRedirects && t.status >= 300 && t.status < 400 &&
                        !findHeader(t.headers, "Location").empty();
      if (!interim && !redirected && !t.statusQueued) {
        if (t.req.maxBodyBytes > 0) {
          curl_off_t cl = -1;
          cu().curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
          if (cl > 0 && static_cast<std::uint64_t>(cl) > t.req.maxBodyBytes) {
            t.tooLarge = true;
            return 0;
          }
        }
        t.statusQueued = true;
      }
      return len;
    }
    auto colon = trimmed.find(':');
    if (colon != std::string::npos)
      t.headers.emplace_back(trim(std::string_view(trimmed).substr(0, colon)),
                             trim(std::string_view(trimmed).substr(colon + 1)));
    return len;
  }

  // libcurl reports a socket it could not make as a failed connection without the reason; this
  // opener keeps it.
  static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* addr) {
    auto& t = *static_cast<Transfer*>(user);
    curl_socket_t s = ::socket(addr->family, addr->socktype | SOCK_CLOEXEC, addr->protocol);
    if (s == CURL_SOCKET_BAD) t.socketErrno = errno;
    return s;
  }

  static size_t onWrite(char* data, size_t size, size_t n, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t len = size * n;
    if (!t.isFile) t.statusQueued = true;
    std::size_t budget = t.impl->config.maxBytesPerStep;
    if (budget > 0 && !t.isFile && len > 0 && t.impl->stepBytes >= budget) {
      t.paused = true;
      return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes again after unpausing
    }
    t.impl->stepBytes += len;
    if (t.req.maxBodyBytes > 0 && t.loaded + len > t.req.maxBodyBytes) {
      t.tooLarge = true;
      return 0;
    }
    if (t.file) {
      if (std::fwrite(data, 1, len, t.file) != len) {
        t.writeFailed = true;
        return 0;
      }
      t.loaded += len;
      return len;
    }
    t.loaded += len;
    if (t.req.keepBody) t.body.append(data, len);
    if (t.h.onData) t.pendingData.append(data, len);
    return len;
  }

  HttpHandle start(HttpRequest req, HttpHandlers handlers) {
    auto t = std::make_shared<Transfer>();
    t->impl = this;
    t->id = nextId++;
    t->req = std::move(req);
    t->h = std::move(handlers);
    t->link = std::make_shared<HttpHandle::Shared>(HttpHandle::Shared{this, t->id});
    if (t->req.timeoutSeconds > 0) t->deadline = monotonicClock().now() + t->req.timeoutSeconds;
    transfers.emplace(t->id, t);
    HttpHandle handle(t->link, t->id);
    // Local files take no connection; any other transfer over the cap waits for one.
    if (!isFileAddress(t->req.url)) {
      if (!takeConnection()) {
        t->waiting = true;
        waitingForConnection.push_back(t->id);
        return handle;
      }
      t->holdsSlot = true;
    }
    begin(*t);
    return handle;
  }

  void begin(Transfer& t) {
    t.speedWindowStart = monotonicClock().now();
    if (auto err = setUp(t)) {
      t.presetError = std::move(err);
      t.finished = true;
    }
  }

  // Starts the waiting transfers that a freed connection (here or in another client) lets run.
  void admitWaiting() {
    while (!waitingForConnection.empty() && takeConnection()) {
      const std::uint64_t id = waitingForConnection.front();
      waitingForConnection.pop_front();
      auto it = transfers.find(id);
      if (it == transfers.end()) {
        releaseConnection();
        continue;
      }
      Transfer& t = *it->second;
      t.waiting = false;
      t.holdsSlot = true;
      begin(t);
    }
  }

  std::optional<HttpError> refuse(HttpErrorKind kind, std::string message) {
    HttpError e;
    e.kind = kind;
    e.message = std::move(message);
    return e;
  }

  std::optional<HttpError> setUp(Transfer& t) {
    const HttpRequest& r = t.req;
    if (std::string why; !curlReady(why)) {
      auto e = refuse(HttpErrorKind::Io, "cannot use libcurl: " + why);
      // Opening the library takes descriptors too.
      e->outOfDescriptors = why.find(std::strerror(EMFILE)) != std::string::npos ||
                            why.find(std::strerror(ENFILE)) != std::string::npos;
      return e;
    }
    ParsedUrl url = parseUrl(r.url);
    if (!url.ok) return refuse(HttpErrorKind::Io, "malformed address");
    const char* protocols = nullptr;
    if (url.scheme == "https") {
      protocols = "https";
    } else if (url.scheme == "http") {
      if (!isLoopbackHost(url.host))
        return refuse(HttpErrorKind::Security, "plain HTTP is refused for non-loopback host " + url.host);
      protocols = "http";
    } else if (url.scheme == "file") {
      if (r.method == HttpMethod::Post) return refuse(HttpErrorKind::Io, "POST to a file address");
      t.isFile = true;
      protocols = "file";
    } else {
      return refuse(HttpErrorKind::Io, "unsupported address scheme " + url.scheme);
    }

    if (r.downloadToFile) {
      std::error_code ec;
      std::filesystem::path folder = r.tempFolder.empty() ? std::filesystem::temp_directory_path(ec)
                                                          : std::filesystem::path(r.tempFolder);
      std::string tmpl = (folder / "download-XXXXXX").string();
      int fd = mkostemp(tmpl.data(), O_CLOEXEC);
      if (fd < 0) {
        int err = errno;
        auto e = refuse(HttpErrorKind::Io, "cannot create a temporary file in " + folder.string() + ": " + std::strerror(err));
        e->outOfDescriptors = err == EMFILE || err == ENFILE;
        return e;
      }
      t.filePath = tmpl;
      t.file = fdopen(fd, "wb");
      if (!t.file) {
        ::close(fd);
        return refuse(HttpErrorKind::Io, "cannot open the temporary file");
      }
    }

    CURL* e = cu().curl_easy_init();
    if (!e) return refuse(HttpErrorKind::Io, "cannot create a transfer");
    t.easy = e;
    cu().curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    cu().curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    cu().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    cu().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    cu().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
    // A followed redirect must not downgrade to plain HTTP, which could leave loopback.
    cu().curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    cu().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    cu().curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    cu().curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    cu().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    cu().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    X509_STORE* trusted = url.scheme == "https" ? trustStore() : nullptr;
    if (trusted && cu().curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Impl::onSslContext) == CURLE_OK) {
      cu().curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, trusted);
      // Nothing for libcurl to load: verification uses the store installed above.
      cu().curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
      cu().curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
      // libcurl's own store cache would keep the first store for every later connection, even
      // after the trusted CAs changed.
      cu().curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    } else if (!config.caBundlePath.empty()) {
      cu().curl_easy_setopt(e, CURLOPT_CAINFO, config.caBundlePath.c_str());
    }
    if (trustChanged) {
      cu().curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
      cu().curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
      cu().curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    cu().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    cu().curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    cu().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    cu().curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    cu().curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
    cu().curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    if (r.automaticCookies) {
      cu().curl_easy_setopt(e, CURLOPT_SHARE, share);
      cu().curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    }

    bool hasContentType = !findHeader(r.headers, "Content-Type").empty();
    for (const auto& [k, v] : r.headers) t.headerList = cu().curl_slist_append(t.headerList, (k + ": " + v).c_str());
    // Waiting for "100 Continue" only costs a round trip; our servers answer directly.
    t.headerList = cu().curl_slist_append(t.headerList, "Expect:");

    if (r.method == HttpMethod::Head) {
      cu().curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.method == HttpMethod::Post) {
      if (!r.body.empty() || (r.form.empty() && r.multipart.empty())) {
        if (!hasContentType && !r.contentType.empty())
          t.headerList = cu().curl_slist_append(t.headerList, ("Content-Type: " + r.contentType).c_str());
        cu().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        cu().curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      } else if (!r.form.empty()) {
        for (const auto& [k, v] : r.form) {
          if (!t.postData.empty()) t.postData += '&';
          char* ek = cu().curl_easy_escape(e, k.data(), static_cast<int>(k.size()));
          char* ev = cu().curl_easy_escape(e, v.data(), static_cast<int>(v.size()));
          t.postData += std::string(ek ? ek : "") + "=" + (ev ? ev : "");
          cu().curl_free(ek);
          cu().curl_free(ev);
        }
        cu().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postData.size()));
        cu().curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postData.data());
      } else {
        t.mime = cu().curl_mime_init(e);
        for (const auto& p : r.multipart) {
          curl_mimepart* part = cu().curl_mime_addpart(t.mime);
          cu().curl_mime_name(part, p.name.c_str());
          cu().curl_mime_data(part, p.data.data(), p.data.size());
          if (!p.fileName.empty()) {
            cu().curl_mime_filename(part, p.fileName.c_str());
            cu().curl_mime_type(part, p.contentType.empty() ? "application/octet-stream" : p.contentType.c_str());
          } else if (!p.contentType.empty()) {
            cu().curl_mime_type(part, p.contentType.c_str());
          }
        }
        cu().curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
      }
    }
    cu().curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (cu().curl_multi_add_handle(multi, e) != CURLM_OK) return refuse(HttpErrorKind::Io, "cannot start the transfer");
    t.inMulti = true;
    return std::nullopt;
  }

  void cancel(std::uint64_t id) { remove(id); }

  HttpError errorFor(const Transfer& t) {
    HttpError err;
    err.curlCode = static_cast<int>(t.result);
    if (t.tooLarge) {
      err.kind = HttpErrorKind::Io;
      err.bodyTooLarge = true;
      err.requestSent = true;
      err.message = "reply larger than " + std::to_string(t.req.maxBodyBytes) + " bytes refused";
      return err;
    }
    if (t.writeFailed) {
      err.kind = HttpErrorKind::Io;
      err.requestSent = true;
      err.message = "cannot write the downloaded file";
      return err;
    }
    err.kind = kindOf(t.result);
    err.requestSent = !failsBeforeSend(t.result);
    err.message = t.errbuf[0] ? std::string(t.errbuf) : std::string(cu().curl_easy_strerror(t.result));
    // A socket that could not be made reads as a failed connection; say what it was.
    long osErrno = t.socketErrno;
    if (osErrno == 0 && t.easy) cu().curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
    if (osErrno == EMFILE || osErrno == ENFILE) {
      err.outOfDescriptors = true;
      err.message = std::string("no file descriptor left (") + std::strerror(static_cast<int>(osErrno)) + "): " + err.message;
    }
    return err;
  }

  void deliverStatus(Transfer& t) {
    if (t.statusDelivered || t.isFile || !t.statusQueued) return;
    t.statusDelivered = true;
    HttpResponseHead head;
    head.status = t.status;
    head.headers = t.headers;
    call(t.h.onStatus, head);
  }

  // Delivers what the transfer collected; returns false once it is gone.
  bool deliverPending(const std::shared_ptr<Transfer>& tp) {
    Transfer& t = *tp;
    auto alive = [&] { return transfers.count(t.id) != 0; };
    deliverStatus(t);
    if (!alive()) return false;
    if (!t.pendingData.empty()) {
      std::string chunk;
      chunk.swap(t.pendingData);
      call(t.h.onData, std::string_view(chunk));
      if (!alive()) return false;
    }
    if (t.loaded != t.reportedLoaded || (!t.progressReported && t.loaded > 0)) {
      t.reportedLoaded = t.loaded;
      t.progressReported = true;
      std::optional<std::uint64_t> total;
      curl_off_t cl = -1;
      if (t.easy) cu().curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
      if (cl >= 0) total = static_cast<std::uint64_t>(cl);
      call(t.h.onProgress, t.loaded, total);
      if (!alive()) return false;
    }
    return true;
  }

  void finish(const std::shared_ptr<Transfer>& tp) {
    Transfer& t = *tp;
    auto handlers = t.h;
    if (t.presetError) {
      HttpError err = *t.presetError;
      remove(t.id);
      call(handlers.onError, err);
      return;
    }
    if (t.result == CURLE_OK && !t.tooLarge && !t.writeFailed) {
      HttpResult res;
      res.status = t.isFile ? 0 : t.status;
      res.headers = t.isFile ? HeaderList{} : t.headers;
      res.bytesLoaded = t.loaded;
      if (t.file) {
        bool bad = std::fflush(t.file) != 0;
        bad = std::fclose(t.file) != 0 || bad;
        t.file = nullptr;
        if (bad) {
          t.writeFailed = true;
          HttpError err = errorFor(t);
          remove(t.id);
          call(handlers.onError, err);
          return;
        }
        res.filePath = t.filePath;
        t.fileHandedOver = true;
      } else {
        res.body = std::move(t.body);
      }
      remove(t.id);
      call(handlers.onComplete, res);
      return;
    }
    HttpError err = errorFor(t);
    remove(t.id);
    call(handlers.onError, err);
  }

  // Whether the last low-speed window of the transfer has ended below its speed; starts the next
  // window otherwise.
  static bool tooSlow(Transfer& t, double now) {
    if (t.req.lowSpeedSeconds <= 0 || t.isFile) return false;
    if (now - t.speedWindowStart < t.req.lowSpeedSeconds) return false;
    const double needed = static_cast<double>(t.req.lowSpeedBytesPerSecond) * t.req.lowSpeedSeconds;
    if (static_cast<double>(t.loaded - t.speedWindowLoaded) < needed) return true;
    t.speedWindowStart = now;
    t.speedWindowLoaded = t.loaded;
    return false;
  }

  void step() {
    if (inStep) return;
    inStep = true;
    struct Reset {
      bool& b;
      ~Reset() { b = false; }
    } reset{inStep};

    stepBytes = 0;
    if (warmUpAfter && loop.frameCount() > warmUpAfter) {
      warmUpAfter = 0;
      parseAhead();
    }
    if (trustChanged && transfers.empty()) {
      if (multi) {
        cu().curl_multi_cleanup(multi);  // closes the pooled connections
        multi = cu().curl_multi_init();
      }
      trustChanged = false;
    }
    admitWaiting();
    if (!transfers.empty() && multi) {
      for (auto& [id, t] : transfers) {
        if (t->paused && t->easy) {
          t->paused = false;
          cu().curl_easy_pause(t->easy, CURLPAUSE_CONT);
        }
      }
      int numfds = 0;
      cu().curl_multi_poll(multi, nullptr, 0, config.pollWaitMs, &numfds);
      int running = 0;
      cu().curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = cu().curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        cu().curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        t->finished = true;
        t->result = msg->data.result;
      }
    }

    double now = monotonicClock().now();
    std::vector<std::shared_ptr<Transfer>> snapshot;
    snapshot.reserve(transfers.size());
    for (auto& [id, t] : transfers) snapshot.push_back(t);
    for (auto& t : snapshot) {
      if (!transfers.count(t->id)) continue;
      // A transfer still waiting for a connection can only run out of time.
      if (t->waiting && !(t->deadline > 0 && now >= t->deadline)) continue;
      if (!t->presetError && !deliverPending(t)) continue;
      if (t->finished) {
        finish(t);
      } else if (!t->waiting && tooSlow(*t, now)) {
        HttpError err;
        err.kind = HttpErrorKind::Timeout;
        err.tooSlow = true;
        err.requestSent = true;
        err.message = "fewer than " + std::to_string(t->req.lowSpeedBytesPerSecond) + " bytes/s for " +
                      std::to_string(t->req.lowSpeedSeconds) + " s";
        auto onError = t->h.onError;
        remove(t->id);
        call(onError, err);
      } else if (t->deadline > 0 && now >= t->deadline) {
        HttpError err;
        err.kind = HttpErrorKind::Timeout;
        err.requestSent = t->statusQueued || t->loaded > 0;
        if (!err.requestSent && t->easy) {
          long sent = 0;
          cu().curl_easy_getinfo(t->easy, CURLINFO_REQUEST_SIZE, &sent);
          err.requestSent = sent > 0;
        }
        err.message = "timed out after " + std::to_string(t->req.timeoutSeconds) + " s";
        auto onError = t->h.onError;
        remove(t->id);
        call(onError, err);
      }
    }
    admitWaiting();  // into the connections freed in this step, for the next round
  }
};

HttpHandle::HttpHandle(HttpHandle&& o) noexcept : shared_(std::move(o.shared_)), id_(o.id_) { o.shared_.reset(); }

HttpHandle& HttpHandle::operator=(HttpHandle&& o) noexcept {
  if (this != &o) {
    cancel();
    shared_ = std::move(o.shared_);
    id_ = o.id_;
    o.shared_.reset();
  }
  return *this;
}

HttpHandle::~HttpHandle() { cancel(); }

void HttpHandle::cancel() {
  if (auto s = shared_.lock()) s->impl->cancel(s->id);
  shared_.reset();
}

void HttpHandle::release() { shared_.reset(); }

bool HttpHandle::active() const { return !shared_.expired(); }

HttpClient& HttpClient::main() {
  static HttpClient client(RunLoop::main());
  return client;
}

HttpClient::HttpClient(RunLoop& loop, HttpClientConfig config) : impl_(std::make_unique<Impl>(loop, std::move(config))) {}
HttpClient::~HttpClient() = default;

void HttpClient::setConfig(HttpClientConfig config) {
  if (config.caBundlePath != impl_->config.caBundlePath) impl_->trustChanged = true;
  impl_->config = std::move(config);
}
const HttpClientConfig& HttpClient::config() const { return impl_->config; }

void HttpClient::warmUp() { impl_->warmUpAfter = impl_->loop.frameCount() + 1; }

HttpHandle HttpClient::start(HttpRequest request, HttpHandlers handlers) {
  return impl_->start(std::move(request), std::move(handlers));
}

void HttpClient::step() { impl_->step(); }

std::size_t HttpClient::activeCount() const { return impl_->transfers.size(); }

}  // namespace platform::net
