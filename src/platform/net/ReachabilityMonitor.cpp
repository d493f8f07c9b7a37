/*
 * Runs a probe that rearms itself: check() sends one request, its completion or error reaches
 * finish(), and finish() sets the timer that calls check() again, so the interval counts from the
 * end of a probe.
 */
#include "platform/net/ReachabilityMonitor.h"

namespace platform::net {

ReachabilityMonitor::ReachabilityMonitor(HttpClient& client, RunLoop& loop, Options options)
    : client_(client), loop_(loop), options_(std::move(options)) {}

ReachabilityMonitor::~ReachabilityMonitor() { stop(); }

void ReachabilityMonitor::start() {
  if (running_) return;
  running_ = true;
  check();
}

void ReachabilityMonitor::stop() {
  running_ = false;
  request_.cancel();
  timer_.reset();
}

void ReachabilityMonitor::check() {
  timer_.reset();
  HttpRequest req;
  req.url = options_.url;
  req.method = options_.method;
  req.timeoutSeconds = options_.timeoutSeconds;
  req.keepBody = false;
  HttpHandlers h;
  h.onComplete = [this](const HttpResult& r) { finish(r.status == 0 || (r.status >= 200 && r.status < 300)); };
  h.onError = [this](const HttpError&) { finish(false); };
  request_ = client_.start(std::move(req), std::move(h));
}

void ReachabilityMonitor::finish(bool ok) {
  request_.release();
  // checked_ is still false on the very first result, so even an unavailable one counts as a
  // change from the initial false.
  bool changed = !checked_ || ok != available_;
  checked_ = true;
  available_ = ok;
  if (running_) timer_ = loop_.setTimeout(options_.intervalSeconds, [this] { check(); });
  if (changed && onChange) onChange(ok);
}

}  // namespace platform::net
