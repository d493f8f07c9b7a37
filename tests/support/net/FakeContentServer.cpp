/*
 * Serves a folder through one catch-all GET route on a LoopbackServer. Each request runs through
 * handle(), which logs the hit and picks the path's script under `m_`, then waits, fails or sends
 * the file with the lock released. Files are read from disk per request, so one written while the
 * server runs is seen by the next hit. Scripts, failure counters and hits are shared between the
 * test's thread and the server's workers.
 */
#include "support/net/FakeContentServer.h"

#include <fstream>
#include <sstream>

namespace testsupport::net {

namespace {

bool safeRelative(const std::string& p) {
  // The leading '/' matters because `root_ / p` discards root_ when p is absolute. The loop below
  // also refuses ".." and empty segments, as in "a//b".
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
    return false;
  std::stringstream ss(p);
  std::string seg;
  while (std::getline(ss, seg, '/'))
    if (seg.empty() || seg == "..") return false;
  return true;
}

bool readFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

FakeContentServer::FakeContentServer(std::filesystem::path root, LoopbackServer::Scheme scheme)
    : root_(std::move(root)), server_(scheme) {
  server_.get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
}

// An explicit stop is needed: `m_`, the scripts and the hits are declared after server_ and so
// destroyed before it, while a worker could still be using them.
FakeContentServer::~FakeContentServer() { stop(); }

void FakeContentServer::start() { server_.start(); }
void FakeContentServer::stop() { server_.stop(); }

std::string FakeContentServer::baseUrl() const { return server_.baseUrl() + "/"; }
std::string FakeContentServer::url(std::string_view relativePath) const { return baseUrl() + std::string(relativePath); }

void FakeContentServer::writeFile(std::string_view relativePath, std::string_view bytes) const {
  std::filesystem::path p = root_ / std::filesystem::path(std::string(relativePath));
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FakeContentServer::script(std::string_view relativePath, Script s) {
  std::lock_guard<std::mutex> lock(m_);
  scripts_[std::string(relativePath)] = s;
  // Restarting the count gives a newly set script its full failTimes, whatever the path served
  // before.
  failuresServed_[std::string(relativePath)] = 0;
}

void FakeContentServer::clearScripts() {
  std::lock_guard<std::mutex> lock(m_);
  scripts_.clear();
  failuresServed_.clear();
}

std::vector<FakeContentServer::Hit> FakeContentServer::hits() const {
  std::lock_guard<std::mutex> lock(m_);
  return hits_;
}

std::vector<FakeContentServer::Hit> FakeContentServer::hitsFor(std::string_view relativePath) const {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<Hit> out;
  for (const auto& h : hits_)
    if (h.path == relativePath) out.push_back(h);
  return out;
}

std::size_t FakeContentServer::hitCount(std::string_view relativePath) const { return hitsFor(relativePath).size(); }

void FakeContentServer::clearHits() {
  std::lock_guard<std::mutex> lock(m_);
  hits_.clear();
}

void FakeContentServer::handle(const httplib::Request& req, httplib::Response& res) {
  std::string rel = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
  Script s;
  Fault fault = Fault::None;
  {
    // The script is copied so that the lock ends before any delay or stall; otherwise one held
    // reply would block hits() and all other requests.
    std::lock_guard<std::mutex> lock(m_);
    Hit h;
    h.method = req.method;
    h.path = rel;
    h.hadCookie = req.has_header("Cookie");
    h.cookie = req.get_header_value("Cookie");
    for (const auto& [k, v] : req.headers) h.headers.emplace_back(k, v);
    hits_.push_back(std::move(h));
    auto it = scripts_.find(rel);
    if (it != scripts_.end()) {
      s = it->second;
      int& served = failuresServed_[rel];
      // With failTimes 2, the first two hits see `served` 0 and 1 and fail; the third sees 2 and
      // gets the file.
      if (s.fault != Fault::None && (s.failTimes == 0 || served < s.failTimes)) {
        fault = s.fault;
        ++served;
      }
    }
  }
  // A stop during the delay ends it early with a 503, so stop() need not wait it out.
  if (s.delay.count() > 0 && server_.waitForStop(s.delay)) {
    res.status = 503;
    return;
  }
  switch (fault) {
    case Fault::NotFound:
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    case Fault::ServerError:
      res.status = 500;
      res.set_content("server error", "text/plain");
      return;
    case Fault::Stall:
      server_.waitForStop();
      res.status = 503;
      return;
    case Fault::ShortBody: {
      std::string bytes;
      if (!safeRelative(rel) || !readFile(root_ / rel, bytes)) bytes = "partial";
      // The provider runs after this function has returned, so it shares ownership of the bytes.
      // For a missing file it sends the 7 bytes of "partial" against a promised length of 1007,
      // and returning false then aborts the reply.
      auto shared = std::make_shared<std::string>(std::move(bytes));
      // Promise more than is sent, send what there is, then drop the connection.
      res.set_content_provider(shared->size() + 1000, "application/octet-stream",
                               [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < shared->size()) sink.write(shared->data() + offset, shared->size() - offset);
                                 return false;
                               });
      return;
    }
    case Fault::None:
      break;
  }
  std::string bytes;
  if (!safeRelative(rel) || !readFile(root_ / rel, bytes)) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  res.status = 200;
  res.set_content(std::move(bytes), "application/octet-stream");
}

}  // namespace testsupport::net
