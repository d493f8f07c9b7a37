#pragma once
// HTTP base of the recognition services: one request at a time, a one-shot send time-out,
// cancel, and overridable hooks for each transport outcome. An error status, a transport or
// security error and the time-out each end in "errorEvent" with the error id in the result.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "speech/sonarik/service/Result.h"

namespace lexoria::sonarik {

class ActionService : public platform::EventDispatcher {
public:
  static constexpr double DEFAULT_TIMEOUT_MS = 60000;

  explicit ActionService(platform::net::HttpClient& http = platform::net::HttpClient::main(),
                         platform::RunLoop& loop = platform::RunLoop::main());
  ~ActionService() override;

  // The send time-out in milliseconds (the name is historical).
  double timeOutSec() const { return timeOutSec_; }
  void timeOutSec(double ms) { timeOutSec_ = ms; }
  const std::string& connectUrl() const { return connectUrl_; }
  void connectUrl(std::string url) { connectUrl_ = std::move(url); }

  // Stops the timer, detaches the hooks and closes the request. No event follows.
  void CancelRequest();
  bool inFlight() const { return handle_.active() || attached_; }

protected:
  // Sends the given request unchanged; without one, a plain GET of connectUrl.
  void simpledoLoader(std::optional<platform::net::HttpRequest> request = std::nullopt);

  virtual void sendTimeOutTimerHandler();
  virtual void onCompleteHandler(const platform::net::HttpResult& result);
  virtual void onIoErrorHandler(const platform::net::HttpError& error);
  virtual void onSecurityErrorHandler(const platform::net::HttpError& error);
  virtual void onOpenHandler() {}
  virtual void onHttpStatusHandler(int status);
  virtual void onProgressHandler(std::uint64_t /*loaded*/, std::optional<std::uint64_t> /*total*/) {}

  void addEventHandlers();
  void removeEventHandlers();

  // The error id of a status that ends the request (300 and up); empty for any other status.
  static std::string errorIdForStatus(int status);

  // The result that carries a failure's error id; a new one when `fresh` (the reply of a failed
  // request is not kept).
  virtual Result& failureResult(bool fresh) = 0;
  // The error id of a refused secure connection.
  virtual std::string securityErrorId(const platform::net::HttpError& error) const;
  // The name of the service in trace lines.
  virtual const char* traceName() const = 0;
  // The error id into the result, a trace line, then "errorEvent".
  void fail(std::string id, bool freshResult);

  // Largest reply body accepted; 0: no limit.
  void maxReplyBytes(std::uint64_t n) { maxReplyBytes_ = n; }

private:
  void send(platform::net::HttpRequest request);

  platform::net::HttpClient& http_;
  platform::RunLoop& loop_;
  double timeOutSec_ = DEFAULT_TIMEOUT_MS;
  std::string connectUrl_;
  std::uint64_t maxReplyBytes_ = 0;
  platform::net::HttpHandle handle_;
  platform::LoopToken timer_;
  bool attached_ = false;
};

}  // namespace lexoria::sonarik
