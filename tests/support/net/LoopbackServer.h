#pragma once
// A real HTTP or HTTPS server on 127.0.0.1 and a free port, inside the test process, for the
// clients under test. Handlers run on the server's worker threads; the request log is
// thread-safe. HTTPS uses a certificate for IP 127.0.0.1 signed by a CA that the process
// generates once (TestCertificates).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
class RunLoop;
}

namespace testsupport::net {

// PEM files in a temporary folder, generated with the OpenSSL API on first use.
struct TestCertificates {
  std::string folder;
  std::string caFile;          // the CA that signed serverCertFile
  std::string serverCertFile;  // subjectAltName IP:127.0.0.1
  std::string serverKeyFile;
  std::string otherCaFile;     // an unrelated CA: trusting only it must refuse the server
  static const TestCertificates& get();
};

struct LoggedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(std::string_view name) const;  // case-insensitive; empty when absent
  bool hasHeader(std::string_view name) const;
};

class LoopbackServer {
public:
  enum class Scheme { Http, Https };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit LoopbackServer(Scheme scheme = Scheme::Http);
  ~LoopbackServer();  // stop()
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Routes (regular expressions over the path, as in cpp-httplib); add them before start().
  // cpp-httplib answers HEAD through the GET routes, so head() and get() of one pattern clash;
  // the log keeps the real method.
  void get(const std::string& pattern, Handler h);
  void post(const std::string& pattern, Handler h);
  void head(const std::string& pattern, Handler h);

  // Binds 127.0.0.1 on a free port and returns once the server accepts connections.
  void start();
  // Wakes every handler waiting in waitForStop(), then shuts the server down and joins it.
  void stop();
  bool running() const;

  Scheme scheme() const { return scheme_; }
  int port() const { return port_; }
  std::string baseUrl() const;                  // "http://127.0.0.1:<port>"
  std::string url(std::string_view path) const;  // baseUrl() + path (path starts with "/")

  // Every request that reached a route, in arrival order.
  std::vector<LoggedRequest> requests() const;
  std::size_t requestCount() const;
  // Requests logged for one path.
  std::vector<LoggedRequest> requestsFor(std::string_view path) const;
  void clearLog();

  // For handlers that must hold a reply (a stall): blocks until stop() begins or the time is up.
  // Returns true when woken by stop().
  bool waitForStop(std::chrono::milliseconds maxWait = std::chrono::hours(1));
  bool stopping() const { return stopping_.load(); }

  httplib::Server& raw() { return *server_; }

private:
  Handler logged(Handler h);

  Scheme scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex m_;
  std::condition_variable stopCv_;
  std::vector<LoggedRequest> log_;
};

// Steps the loop until pred() holds or maxSteps steps have run; returns pred(). Each step
// advances a manual clock by dt.
bool pumpUntil(platform::RunLoop& loop, const std::function<bool()>& pred, int maxSteps = 20000,
               double dt = 1.0 / 60.0);

}  // namespace testsupport::net
