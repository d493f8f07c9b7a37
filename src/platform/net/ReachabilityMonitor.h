#pragma once
// Polls an address every interval and reports when it turns available or unavailable. Available
// means a reply with a 2xx status (any completed read for file://).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace platform::net {

class ReachabilityMonitor {
public:
  struct Options {
    std::string url;
    HttpMethod method = HttpMethod::Head;
    double intervalSeconds = 10;
    double timeoutSeconds = 10;
  };

  ReachabilityMonitor(HttpClient& client, RunLoop& loop, Options options);
  ~ReachabilityMonitor();
  ReachabilityMonitor(const ReachabilityMonitor&) = delete;
  ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

  // Called on the first result and on every change after it.
  std::function<void(bool available)> onChange;

  // Checks at once (the result arrives in a later step), then every interval.
  void start();
  void stop();
  bool running() const { return running_; }
  bool available() const { return available_; }
  bool checked() const { return checked_; }

private:
  void check();
  void finish(bool ok);

  HttpClient& client_;
  RunLoop& loop_;
  Options options_;
  HttpHandle request_;
  LoopToken timer_;
  bool running_ = false;
  bool checked_ = false;
  bool available_ = false;
};

}  // namespace platform::net
