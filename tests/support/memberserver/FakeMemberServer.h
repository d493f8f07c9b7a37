#pragma once
// A member server on loopback. It accepts POST /qv-api/open/1/<service path> with "text/xml",
// checks the Basic credential (401 otherwise), checks every request document against its
// service's elements and their order, logs the requests, and answers from fixture files
// (<fixtures>/<service path>, the same layout as a stub folder). Per path, scripts replace the
// next replies one by one: a result code, maintenance, an HTML page, an HTTP status, a dropped
// connection or a reply that never comes.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/net/LoopbackServer.h"

namespace memberserver {

struct ReceivedRequest {
  std::string path;  // the service path, e.g. "account/login"
  std::string body;
  std::string contentType;
  std::string authorization;
  std::string problem;  // why the document does not match its service; empty when it does
  bool valid() const { return problem.empty(); }
  // Names of the children of `request`, in order.
  std::vector<std::string> elementNames() const;
  // Text of the first child `name` of `request` (entities decoded); none when absent.
  std::optional<std::string> value(std::string_view name) const;
};

class FakeMemberServer {
public:
  using Scheme = testsupport::net::LoopbackServer::Scheme;

  // `credential` is the Base64 text after "Basic ".
  explicit FakeMemberServer(std::string credential, Scheme scheme = Scheme::Http,
                            std::string fixtureFolder = defaultFixtureFolder());
  ~FakeMemberServer();

  static std::string defaultFixtureFolder();

  void start();
  void stop();
  std::string origin() const;   // "http://127.0.0.1:<port>"
  std::string baseUrl() const;  // origin() + "/qv-api/open/1/"

  // Replaces the fixture reply of one path (tests that need a particular body).
  void setReply(std::string_view path, std::string xml);

  // Scripts; each is used by one request of its path, in the order given.
  void scriptResultCode(std::string_view path, std::uint32_t code, std::string errorCode = {});
  void scriptMaintenance(std::string_view path, std::optional<std::string> detailMessage);
  void scriptHtml(std::string_view path);
  void scriptStatus(std::string_view path, int status = 500);
  void scriptDrop(std::string_view path, int times = 1);
  void scriptHold(std::string_view path);
  void clearScripts();

  std::vector<ReceivedRequest> requests() const;
  std::vector<ReceivedRequest> requestsFor(std::string_view path) const;
  std::size_t countFor(std::string_view path) const;
  void clearRequests();

  testsupport::net::LoopbackServer& server() { return server_; }

private:
  enum class Fault { ResultCode, Maintenance, Html, Status, Drop, Hold };
  struct Script {
    explicit Script(Fault f) : fault(f) {}
    Fault fault;
    std::uint32_t code = 0;
    std::string text;  // errorCode or detailMessage
    bool hasText = false;
    int status = 500;
  };
  void handle(const httplib::Request& req, httplib::Response& res);
  std::string fixtureFor(const std::string& path) const;
  void push(std::string_view path, Script s);

  std::string credential_;
  std::string fixtureFolder_;
  testsupport::net::LoopbackServer server_;
  mutable std::mutex m_;
  std::map<std::string, std::deque<Script>, std::less<>> scripts_;
  std::map<std::string, std::string, std::less<>> replies_;
  std::vector<ReceivedRequest> log_;
};

// The default reply of a service without a fixture: result 0 and no body.
std::string successReply();

}  // namespace memberserver
