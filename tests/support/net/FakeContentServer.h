#pragma once
// A content server on loopback: serves the files of a folder by GET (tests write
// "metadata/filelist.json" and the files into it), logs every hit, and can be scripted per path.
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/net/LoopbackServer.h"

namespace testsupport::net {

class FakeContentServer {
public:
  enum class Fault {
    None,
    NotFound,     // 404
    ServerError,  // 500
    ShortBody,    // a Content-Length larger than what is sent, then the connection closes
    Stall,        // never answers while the server runs (released by stop())
  };

  struct Script {
    Fault fault = Fault::None;
    std::chrono::milliseconds delay{0};  // before answering (also before a fault)
    // With fault != None: fail only the first failTimes hits, then serve normally; 0: always.
    int failTimes = 0;
  };

  struct Hit {
    std::string method;
    std::string path;
    std::string cookie;  // the "Cookie" header, empty when absent
    bool hadCookie = false;
    std::vector<std::pair<std::string, std::string>> headers;
  };

  // root: the folder served at "/"; a file at root/a/b.txt is "/a/b.txt".
  explicit FakeContentServer(std::filesystem::path root, LoopbackServer::Scheme scheme = LoopbackServer::Scheme::Http);
  ~FakeContentServer();

  void start();
  void stop();
  std::string baseUrl() const;  // with a trailing "/", the content root
  std::string url(std::string_view relativePath) const;
  const std::filesystem::path& root() const { return root_; }
  LoopbackServer& server() { return server_; }

  // Writes a file below the root (creating folders).
  void writeFile(std::string_view relativePath, std::string_view bytes) const;

  // Scripts a path (relative, as in url()); replaces an earlier script for it.
  void script(std::string_view relativePath, Script s);
  void clearScripts();

  std::vector<Hit> hits() const;
  std::vector<Hit> hitsFor(std::string_view relativePath) const;
  std::size_t hitCount(std::string_view relativePath) const;
  void clearHits();

private:
  void handle(const httplib::Request& req, httplib::Response& res);

  std::filesystem::path root_;
  LoopbackServer server_;
  mutable std::mutex m_;
  std::map<std::string, Script, std::less<>> scripts_;
  std::map<std::string, int, std::less<>> failuresServed_;
  std::vector<Hit> hits_;
};

}  // namespace testsupport::net
