#pragma once
// A stand-in recognition service on the loopback server: it takes the multipart request
// apart, checks its fields and audio, logs it, and answers from a script (a reply text,
// a bare status, or a stall past the client's time-out). A second, raw listener reads each
// request sent to it and hangs up without writing a byte.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/net/LoopbackServer.h"

namespace testsupport::recognition {

struct RecognitionRequest {
  std::string path;
  std::string contentType;
  std::string accept;
  std::string acceptLanguage;
  std::string rawBody;
  std::map<std::string, std::string> fields;  // the form-data text parts by name
  std::vector<std::string> fieldOrder;
  std::string audioName;         // name of the attachment part ("a")
  std::string audioContentType;  // its Content-Type
  std::string audio;             // its bytes
  std::string problem;           // why the request was refused; empty when it passed the checks
};

struct ScriptedAnswer {
  enum class Kind { Reply, Status, Stall };
  Kind kind = Kind::Reply;
  int status = 200;
  std::string body;

  static ScriptedAnswer reply(std::string text, int status = 200) { return {Kind::Reply, status, std::move(text)}; }
  static ScriptedAnswer withStatus(int status, std::string text = {}) { return {Kind::Status, status, std::move(text)}; }
  static ScriptedAnswer stall() { return {Kind::Stall, 0, {}}; }
};

class FakeRecognitionService {
public:
  using Scheme = testsupport::net::LoopbackServer::Scheme;

  // `expectedKey`: the only service key accepted (a request with another gets 403).
  explicit FakeRecognitionService(std::string expectedKey, Scheme scheme = Scheme::Http);
  ~FakeRecognitionService();
  FakeRecognitionService(const FakeRecognitionService&) = delete;
  FakeRecognitionService& operator=(const FakeRecognitionService&) = delete;

  void start();
  void stop();

  // The configured-server form of the address: ends in "/", so "recognize" follows directly.
  std::string serverAddress() const;
  // An address that accepts the request and closes the connection without a reply.
  std::string closingServerAddress() const;
  // An address on 127.0.0.1 where nothing listens (a port that was just freed).
  static std::string closedPortAddress();
  // Requests that the closing listener has read and hung up on.
  int closedCount() const { return closed_.load(); }

  // Answers are taken in order, one per request; after the last, `fallback` answers.
  void script(std::vector<ScriptedAnswer> answers);
  void fallback(ScriptedAnswer answer);

  std::vector<RecognitionRequest> requests() const;
  std::size_t requestCount() const;

  // Parses a multipart body with the given boundary; sets `problem` on malformed input.
  static RecognitionRequest parseMultipart(const std::string& body, const std::string& boundary);

private:
  void handle(const httplib::Request& req, httplib::Response& res);
  ScriptedAnswer next();
  void closingLoop();

  std::string expectedKey_;
  testsupport::net::LoopbackServer server_;
  mutable std::mutex m_;
  std::deque<ScriptedAnswer> script_;
  ScriptedAnswer fallback_ = ScriptedAnswer::withStatus(500);
  std::vector<RecognitionRequest> log_;

  int closingFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int closingPort_ = 0;
  std::thread closingThread_;
  std::atomic<int> closed_{0};
};

}  // namespace testsupport::recognition
