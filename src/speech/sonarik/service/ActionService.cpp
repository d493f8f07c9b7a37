/*
 * Runs one HTTP request at a time and turns its failures into an error id and an ERROR_EVENT. send
 * arms a one-shot timer and starts the request; the handlers act only while attached_ is true, and
 * each outcome detaches first, so a timeout and a late reply are not both reported. Completion
 * only detaches here and raises no event.
 */
#include "speech/sonarik/service/ActionService.h"

#include "platform/core/Trace.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"

namespace lexoria::sonarik {

using platform::net::HttpError;
using platform::net::HttpErrorKind;
using platform::net::HttpRequest;

ActionService::ActionService(platform::net::HttpClient& http, platform::RunLoop& loop) : http_(http), loop_(loop) {}

ActionService::~ActionService() { CancelRequest(); }

// Detaches before cancelling, so a callback set off by the cancel finds attached_ false and is
// ignored. No event is raised for the dropped request.
void ActionService::CancelRequest() {
  removeEventHandlers();
  handle_.cancel();
}

void ActionService::addEventHandlers() {
  attached_ = true;
  // Despite its name timeOutSec_ counts milliseconds: 5000 gives a timer of 5.0 seconds.
  timer_ = loop_.setTimeout(timeOutSec_ / 1000.0, [this] {
    timer_.release();
    if (attached_) sendTimeOutTimerHandler();
  });
}

void ActionService::removeEventHandlers() {
  attached_ = false;
  timer_.reset();
}

// Tested from the top down: 503 gives the 500 id, 404 the 400 id and 302 the 300 id. An empty
// string means no error, and the request goes on.
std::string ActionService::errorIdForStatus(int status) {
  using Ids = SonarikDSRClientIds;
  if (status >= 500) return Ids::ERROR_SERVER_500;
  if (status >= 400) return Ids::ERROR_SERVER_400;
  if (status >= 300) return Ids::ERROR_SERVER_300;
  return {};
}

// The id is stored before the event because listeners read it from the result. Keep the dispatch
// last: a listener may drop the service.
void ActionService::fail(std::string id, bool freshResult) {
  Result& result = failureResult(freshResult);
  result.errorID(std::move(id));
  platform::trace(std::string("[") + traceName() + "] error " + result.errorID());
  dispatchEventWith(Result::ERROR_EVENT);
}

std::string ActionService::securityErrorId(const HttpError&) const { return SonarikDSRClientIds::ERROR_NETWORK_SECURITY; }

void ActionService::onHttpStatusHandler(int status) {
  std::string id = errorIdForStatus(status);
  if (id.empty()) return;
  CancelRequest();  // the body of an error status is not read
  fail(std::move(id), true);
}

void ActionService::sendTimeOutTimerHandler() {
  CancelRequest();
  // A request that never ends would leave its receiver waiting for good.
  fail(SonarikDSRClientIds::ERROR_NETWORK_CONNECTION, false);
}

void ActionService::onCompleteHandler(const platform::net::HttpResult&) { removeEventHandlers(); }

void ActionService::onIoErrorHandler(const HttpError&) {
  removeEventHandlers();
  fail(SonarikDSRClientIds::ERROR_NETWORK_CONNECTION, false);
}

void ActionService::onSecurityErrorHandler(const HttpError& error) {
  removeEventHandlers();
  fail(securityErrorId(error), true);
}

void ActionService::simpledoLoader(std::optional<HttpRequest> request) {
  if (!request) {
    request.emplace();
    request->url = connectUrl_;
    request->method = platform::net::HttpMethod::Get;
  }
  send(std::move(*request));
}

void ActionService::send(HttpRequest request) {
  CancelRequest();
  // The body may carry a secret: a redirect would hand it to another host.
  request.followRedirects = false;
  request.automaticCookies = false;
  request.maxBodyBytes = maxReplyBytes_;
  request.timeoutSeconds = 0;  // our own one-shot timer decides
  // Attached before the start, so that an early callback is not ignored.
  addEventHandlers();

  // A listener may drop the service while it handles an outcome; stay alive until we return.
  std::weak_ptr<platform::Object> weak = weak_from_this();
  // Locks at call time, so the stored handlers do not themselves keep the service alive. If no
  // shared_ptr owns the service, the lock yields null and the handler runs without this
  // protection.
  auto guard = [weak]() -> std::shared_ptr<platform::Object> { return weak.lock(); };
  platform::net::HttpHandlers h;
  h.onStatus = [this, guard](const platform::net::HttpResponseHead& head) {
    auto keep = guard();
    if (attached_) onHttpStatusHandler(head.status);
  };
  h.onProgress = [this, guard](std::uint64_t loaded, std::optional<std::uint64_t> total) {
    auto keep = guard();
    if (attached_) onProgressHandler(loaded, total);
  };
  h.onComplete = [this, guard](const platform::net::HttpResult& result) {
    auto keep = guard();
    if (attached_) onCompleteHandler(result);
  };
  h.onError = [this, guard](const HttpError& error) {
    auto keep = guard();
    if (!attached_) return;
    if (error.kind == HttpErrorKind::Security)
      onSecurityErrorHandler(error);
    else
      onIoErrorHandler(error);
  };
  handle_ = http_.start(std::move(request), std::move(h));
  onOpenHandler();
}

}  // namespace lexoria::sonarik
