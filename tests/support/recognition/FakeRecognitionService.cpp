/*
 * Answers recognition POSTs on a loopback HTTP server from a queue of scripted answers, checking
 * and logging each request first. handle() takes the body apart with parseMultipart() and appends
 * the result to the log; only a request that passes the checks and carries the expected key uses
 * up an answer. Log, queue and fallback are shared between the server's handlers and the test,
 * under m_. A separate plain socket with its own thread reads a request and hangs up without
 * replying, and a pipe wakes that thread for stop(). closingServerAddress() names a usable port
 * only after start().
 */
#include "support/recognition/FakeRecognitionService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport::recognition {

namespace {

const char* kBoundary = "-------------------------7109410252";

// compare() clamps its count to the length of s, so an s shorter than p is simply unequal.
bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// The quoted value of `key="…"` in a header line; empty when absent.
std::string quoted(const std::string& line, const std::string& key) {
  auto at = line.find(key + "=\"");
  if (at == std::string::npos) return {};
  // Skips the key, the equals sign and the opening quote: for name="d" the value starts 6
  // characters after the n.
  at += key.size() + 2;
  auto end = line.find('"', at);
  return end == std::string::npos ? std::string() : line.substr(at, end - at);
}

}  // namespace

// Keeps pos at the start of a part on each round. Text parts come first and a single audio part
// must end the body; at the first deviation it returns with problem set and the fields read so far
// kept.
RecognitionRequest FakeRecognitionService::parseMultipart(const std::string& body, const std::string& boundary) {
  RecognitionRequest r;
  r.rawBody = body;
  const std::string delimiter = "--" + boundary;
  // The leading CRLF belongs to the delimiter, so it is not counted as audio.
  const std::string closing = "\r\n" + delimiter + "--\r\n";
  std::size_t pos = 0;
  bool sawAudio = false;
  while (pos < body.size()) {
    // The two extra characters are the line's CRLF. A closing delimiter straight after the text
    // parts fails here as well, because dashes follow the boundary instead.
    if (body.compare(pos, delimiter.size() + 2, delimiter + "\r\n") != 0) {
      r.problem = "part does not begin with the boundary line";
      return r;
    }
    pos += delimiter.size() + 2;
    std::vector<std::string> headers;
    for (;;) {
      auto eol = body.find("\r\n", pos);
      if (eol == std::string::npos) {
        r.problem = "part headers cut short";
        return r;
      }
      std::string line = body.substr(pos, eol - pos);
      pos = eol + 2;
      // The empty line ends the headers and leaves pos on the first byte of the content.
      if (line.empty()) break;
      headers.push_back(line);
    }
    if (headers.empty() || !startsWith(headers[0], "Content-Disposition: ")) {
      r.problem = "part without a disposition";
      return r;
    }
    const std::string& disposition = headers[0];
    std::string name = quoted(disposition, "name");
    if (startsWith(disposition, "Content-Disposition: form-data; name=\"")) {
      if (headers.size() != 1) {
        r.problem = "text part with extra headers";
        return r;
      }
      // The value ends at the first CRLF, so a value that holds one itself makes the next round
      // look for the boundary in the middle of it.
      auto end = body.find("\r\n", pos);
      if (end == std::string::npos) {
        r.problem = "text part cut short";
        return r;
      }
      // A repeated name overwrites its earlier value here but appears twice in fieldOrder.
      r.fields[name] = body.substr(pos, end - pos);
      r.fieldOrder.push_back(name);
      pos = end + 2;
    } else if (startsWith(disposition, "Content-Disposition: attachment; name=\"")) {
      // The audio runs up to the closing boundary, which must end the body.
      if (headers.size() != 3 || !startsWith(headers[1], "Content-Type: ") ||
          headers[2] != "Content-Transfer-Encoding: binary") {
        r.problem = "attachment headers";
        return r;
      }
      // The end of the audio is measured from the end of the body, not searched for, so samples
      // may contain any bytes, even a CRLF. The size test keeps the length taken below from
      // wrapping under zero.
      if (body.size() < pos + closing.size() || body.compare(body.size() - closing.size(), closing.size(), closing) != 0) {
        r.problem = "body does not end with the closing boundary";
        return r;
      }
      r.audioName = name;
      r.audioContentType = headers[1].substr(std::string("Content-Type: ").size());
      r.audio = body.substr(pos, body.size() - closing.size() - pos);
      sawAudio = true;
      pos = body.size();
    } else {
      r.problem = "unknown disposition";
      return r;
    }
  }
  if (!sawAudio) r.problem = "no audio part";
  return r;
}

FakeRecognitionService::FakeRecognitionService(std::string expectedKey, Scheme scheme)
    : expectedKey_(std::move(expectedKey)), server_(scheme) {
  // cpp-httplib would take a multipart body apart itself (and drop the attachment's name);
  // relabel it so the handler sees the raw bytes, keeping the sent type aside.
  server_.raw().set_pre_routing_handler([](const httplib::Request& creq, httplib::Response&) {
    auto& req = const_cast<httplib::Request&>(creq);
    auto it = req.headers.find("Content-Type");
    if (it != req.headers.end()) {
      // Copied before the erase, which destroys the string that the iterator refers to.
      std::string sent = it->second;
      req.headers.erase(it);
      req.headers.emplace("X-Sent-Content-Type", sent);
      req.headers.emplace("Content-Type", "application/octet-stream");
    }
    // Unhandled lets routing go on to the POST handler with the changed headers.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The pattern matches any path, so a wrong one reaches handle() and is logged with its problem.
  server_.post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
}

FakeRecognitionService::~FakeRecognitionService() { stop(); }

void FakeRecognitionService::start() {
  server_.start();

  closingFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // A throw from here on leaves the open descriptors in the members, where stop() finds them when
  // the destructor runs.
  if (closingFd_ < 0 || ::pipe(wakeFds_) != 0) throw std::runtime_error("closing listener: no socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname() then reports.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(closingFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(closingFd_, 8) != 0 ||
      ::getsockname(closingFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("closing listener: cannot bind 127.0.0.1");
  closingPort_ = ntohs(a.sin_port);
  closingThread_ = std::thread([this] { closingLoop(); });
}

void FakeRecognitionService::stop() {
  server_.stop();
  if (closingThread_.joinable()) {
    // The loop never reads this byte, so the pipe stays readable and ends whichever of its two
    // polls the thread is in or reaches next.
    char c = 'x';
    (void)!::write(wakeFds_[1], &c, 1);
    closingThread_.join();
  }
  // Closed only after the join, since the thread polls these descriptors. The reset to -1 lets a
  // second stop() pass over them.
  for (int* fd : {&closingFd_, &wakeFds_[0], &wakeFds_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void FakeRecognitionService::closingLoop() {
  for (;;) {
    pollfd p[2] = {{closingFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    int c = ::accept(closingFd_, nullptr, nullptr);
    if (c < 0) continue;
    // Read the whole request (headers, then Content-Length bytes), then hang up.
    std::string in;
    // npos means that the end of the headers has not been seen; later this is the size of the
    // whole request.
    std::size_t want = std::string::npos;
    char buf[4096];
    for (;;) {
      pollfd q[2] = {{c, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
      if (::poll(q, 2, -1) < 0) break;
      if (q[1].revents) {
        ::close(c);
        return;
      }
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      if (want == std::string::npos) {
        auto end = in.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        std::size_t length = 0;
        // The search is case-sensitive, hence two spellings. A match counts only before the end of
        // the headers, so body text cannot set the length; with no match it stays 0.
        for (const char* key : {"Content-Length: ", "content-length: "}) {
          auto at = in.find(key);
          if (at != std::string::npos && at < end) length = std::stoul(in.substr(at + std::string(key).size()));
        }
        // The 4 is the CRLF CRLF after the headers: with end at 120 and a length of 50, the
        // request is complete at 174 bytes.
        want = end + 4 + length;
      }
      if (in.size() >= want) break;
    }
    // Counted before the close, so a client that sees the hang-up already finds it in
    // closedCount().
    ++closed_;
    ::close(c);
  }
}

std::string FakeRecognitionService::serverAddress() const { return server_.baseUrl() + "/"; }

std::string FakeRecognitionService::closedPortAddress() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free loopback port");
  ::close(fd);  // bound but never listening, then released: connecting is refused
  return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
}

std::string FakeRecognitionService::closingServerAddress() const {
  return "http://127.0.0.1:" + std::to_string(closingPort_) + "/";
}

// Replaces whatever is left of an earlier script.
void FakeRecognitionService::script(std::vector<ScriptedAnswer> answers) {
  std::lock_guard<std::mutex> lock(m_);
  script_.assign(answers.begin(), answers.end());
}

void FakeRecognitionService::fallback(ScriptedAnswer answer) {
  std::lock_guard<std::mutex> lock(m_);
  fallback_ = std::move(answer);
}

ScriptedAnswer FakeRecognitionService::next() {
  std::lock_guard<std::mutex> lock(m_);
  // The fallback is copied, not used up, so it can answer any number of requests.
  if (script_.empty()) return fallback_;
  ScriptedAnswer a = script_.front();
  script_.pop_front();
  return a;
}

std::vector<RecognitionRequest> FakeRecognitionService::requests() const {
  std::lock_guard<std::mutex> lock(m_);
  return log_;
}

std::size_t FakeRecognitionService::requestCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return log_.size();
}

void FakeRecognitionService::handle(const httplib::Request& req, httplib::Response& res) {
  std::string contentType = req.get_header_value("X-Sent-Content-Type");
  RecognitionRequest r;
  const std::string prefix = "multipart/form-data; boundary=";
  if (startsWith(contentType, prefix)) {
    r = parseMultipart(req.body, contentType.substr(prefix.size()));
    // The body is parsed with the boundary the client declared, so a different but consistent one
    // is reported as such and not as a malformed part.
    if (r.problem.empty() && contentType.substr(prefix.size()) != kBoundary) r.problem = "unexpected boundary";
  } else {
    r.rawBody = req.body;
    r.problem = "not a multipart form";
  }
  r.path = req.path;
  r.contentType = contentType;
  r.accept = req.get_header_value("Accept");
  r.acceptLanguage = req.get_header_value("Accept-Language");
  if (r.problem.empty()) {
    // 10 is the length of "/recognize"; the size test comes first because the subtraction would
    // wrap for a shorter path.
    if (r.path.size() < 10 || r.path.compare(r.path.size() - 10, 10, "/recognize") != 0)
      r.problem = "path does not end in recognize";
    else if (r.fields["d"].empty())
      r.problem = "no recognition options";
    else if (r.fields["c"] != "MSB16K")
      r.problem = "codec is not MSB16K";
    else if (r.audioName != "a" || r.audioContentType != "application/octet-stream")
      r.problem = "audio part";
    else if (r.audio.empty() || r.audio.size() % 2 != 0)
      r.problem = "audio is not whole 16-bit samples";
  }
  bool keyOk = r.fields.count("u") && r.fields.at("u") == expectedKey_;
  {
    // Refused requests are logged too, and before the response is set. The block frees m_ before
    // next(), which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_);
    log_.push_back(r);
  }
  // A refused request, here or for its key below, leaves the script untouched.
  if (!r.problem.empty()) {
    res.status = 400;
    res.set_content(r.problem, "text/plain");
    return;
  }
  if (!keyOk) {
    res.status = 403;
    return;
  }
  ScriptedAnswer a = next();
  switch (a.kind) {
    case ScriptedAnswer::Kind::Stall:
      // Holds this handler until waitForStop() returns; the 503 is set only then.
      server_.waitForStop();
      res.status = 503;
      return;
    case ScriptedAnswer::Kind::Status:
      res.status = a.status;
      // The target also ends in /recognize, so a client that repeats its POST there passes the
      // path check and is logged again.
      if (a.status >= 300 && a.status < 400) res.set_header("Location", server_.url("/elsewhere/recognize"));
      if (!a.body.empty()) res.set_content(a.body, "text/plain");
      return;
    case ScriptedAnswer::Kind::Reply:
      res.status = a.status;
      res.set_content(a.body, "text/plain; charset=utf-8");
      return;
  }
}

}  // namespace testsupport::recognition
