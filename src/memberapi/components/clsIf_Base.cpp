/*
 * Carries one request from send() to its single outcome. A loader event removes the listeners,
 * then leads to a parsed reply, an error event or, for input/output errors, a timed retry with the
 * stored path and document. Every outcome is raised on the manager under the request number and
 * followed by finish(), after which the manager may drop the object. The shared variables receive
 * the reply before listeners run.
 */
#include "memberapi/components/clsIf_Base.h"

#include "memberapi/LXResult.h"
#include "memberapi/LexoriaQvManager.h"
#include "memberapi/util/LogMask.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/ServicePaths.h"

namespace lexoria {

clsIf_Base::clsIf_Base(LexoriaQvManager& manager, std::shared_ptr<Variables> vars, std::string className)
    : manager_(manager), vars_(std::move(vars)), log_(std::move(className)) {}

clsIf_Base::~clsIf_Base() { cancel(); }

// The pending retry is stopped first, then the listeners are removed before the loader is let go,
// so no late event reaches this object.
void clsIf_Base::cancel() {
  retryTimer_.reset();
  if (loader_) {
    unlisten();
    loader_->deleteReference();
  }
}

void clsIf_Base::send(const std::string& path, const std::string& document) {
  log_.debug(" - Send");
  log_.debug(maskForLog(document));
  path_ = path;
  document_ = document;
  if (!loader_) loader_ = std::make_shared<LexoriaQvLoader>(vars_->getLxUrl(), manager_.settingsPtr());
  // Listening comes first so that an event raised inside the load call itself is not missed.
  listen();
  loader_->sendAndLoad_XML(path_, document_);
}

void clsIf_Base::listen() {
  auto self = this;
  // Made once and kept, because unlisten() must pass the same listeners that were added. They hold
  // a bare `this`, so the destructor relies on cancel() to remove them.
  if (!onComplete_) {
    onComplete_ = platform::makeListener([self](platform::Event&) { self->onComplete(); });
    onFailed_ = platform::makeListener([self](platform::Event&) { self->onFailed(); });
    onTimeout_ = platform::makeListener([self](platform::Event&) { self->onTimeout(); });
    onIoError_ = platform::makeListener([self](platform::Event& e) { self->onIoError(e.data()); });
  }
  loader_->addEventListener(LexoriaQvLoader::COMPLETE, onComplete_);
  loader_->addEventListener(LexoriaQvLoader::FAILED, onFailed_);
  loader_->addEventListener(LexoriaQvLoader::TIMEOUT, onTimeout_);
  loader_->addEventListener(LexoriaQvLoader::IO_ERROR, onIoError_);
}

void clsIf_Base::unlisten() {
  if (!loader_ || !onComplete_) return;
  loader_->removeEventListener(LexoriaQvLoader::COMPLETE, onComplete_);
  loader_->removeEventListener(LexoriaQvLoader::FAILED, onFailed_);
  loader_->removeEventListener(LexoriaQvLoader::TIMEOUT, onTimeout_);
  loader_->removeEventListener(LexoriaQvLoader::IO_ERROR, onIoError_);
}

void clsIf_Base::dispatchOnManager(platform::Event& event) { manager_.dispatchRequestEvent(requestNumber_, event); }

void clsIf_Base::dispatchError(std::uint32_t code) {
  LexoriaResultEvent ev;
  ev.resultCode = code;
  dispatchOnManager(ev);
}

std::unique_ptr<LexoriaResultEvent> clsIf_Base::completeXMLParse(const pugi::xml_document& reply) {
  auto ev = std::make_unique<LexoriaResultEvent>();
  ev->Parse(reply);
  return ev;
}

std::unique_ptr<LexoriaErrorEvent> clsIf_Base::createErrorEvent(std::uint32_t code) const {
  return std::make_unique<LexoriaErrorEvent>(code);
}

// The event is raised before sendRequest returns, so the caller's listener runs inside the call.
// It is the service's own reply event, whereas fail() raises an error event.
std::uint32_t clsIf_Base::refuse(std::uint32_t code) {
  try {
    dispatchError(code);
  } catch (...) {
    finish();  // a listener's error must not keep the request waiting for ever
    throw;
  }
  finish();
  return 1;
}

void clsIf_Base::fail(std::uint32_t code) {
  auto ev = createErrorEvent(code);
  conclude(*ev);
}

void clsIf_Base::conclude(platform::Event& event) {
  try {
    dispatchOnManager(event);
  } catch (...) {
    finish();  // a listener's error must not keep the request waiting for ever
    throw;
  }
  finish();
}

// The request may be dropped in this call, so no member may be touched after it.
void clsIf_Base::finish() { manager_.requestFinished(this); }

void clsIf_Base::onComplete() {
  unlisten();
  log_.debug(" - Complete");
  std::shared_ptr<pugi::xml_document> doc = loader_->result();
  if (!doc) return fail(LXResult::RESULT_SYSTEM_ERROR);
  log_.debug(std::string("XML ROOT=") + doc->document_element().name());
  if (!reply::isWellFormed(*doc)) return fail(LXResult::RESULT_SYSTEM_ERROR);
  // A result post is done only when the server says so in a code that can be read; "abc" or a
  // code beyond 32 bits would read as 0, a success, and the result would be dropped unsent.
  if (isResultPost(path_) && !reply::hasReadableResultCode(*doc)) {
    log_.debug("unreadable result code");
    return fail(LXResult::RESULT_SYSTEM_ERROR);
  }
  // Tested before the reply is stored, so a maintenance answer leaves the previous stored reply in
  // place and goes out as an error with the server's message.
  if (reply::resultCode(*doc) == LXResult::RESULT_MAINTENANCE) {
    LexoriaErrorEvent ev(LXResult::RESULT_MAINTENANCE, reply::text(reply::header(*doc), "detailMessage"));
    return conclude(ev);
  }
  // Stored before parsing and dispatch, so that a listener reading the variables finds this reply.
  vars_->setResXml(doc);
  log_.debug(maskForLog(loader_->resultText()));
  // Overrides may also change shared state here; the login classes set the unique id, which is
  // thus in place when listeners run.
  std::unique_ptr<LexoriaResultEvent> ev = completeXMLParse(*doc);
  log_.debug("dispatchEvent:" + ev->toString());
  conclude(*ev);
}

void clsIf_Base::onFailed() {
  unlisten();
  log_.debug(" - Failed");
  fail(LXResult::RESULT_SYSTEM_ERROR);
}

void clsIf_Base::onTimeout() {
  unlisten();
  log_.debug(" - Timeout");
  fail(LXResult::RESULT_ERR_TIMEOUT);
}

void clsIf_Base::onIoError(const platform::Value& data) {
  unlisten();
  log_.debug(" - Error");
  // A result post whose body may have reached the server is never sent again.
  if (isResultPost(path_) && data["bodySent"].asBool(true)) return fail(LXResult::RESULT_ERR_TIMEOUT);
  // Five retries follow the first attempt: errors one to five raise the count from 0 to 5, and the
  // sixth ends as a timeout. Loader timeouts and failures are not retried.
  if (retryCount_ >= MAX_RETRY_COUNT) return fail(LXResult::RESULT_ERR_TIMEOUT);
  ++retryCount_;
  double interval = manager_.settingsPtr()->retryIntervalMs;
  // The setting is in milliseconds and the timer takes seconds, so 7000 becomes 7.0.
  retryTimer_ = platform::RunLoop::main().setTimeout(interval / 1000.0, [this] { retry(); });
}

void clsIf_Base::retry() {
  retryTimer_.release();
  log_.debug(":RETRY [" + std::to_string(retryCount_) + "]");
  // This runs from the run loop, with no sendRequest caller to receive an exception, so a throw
  // becomes the timeout outcome.
  try {
    listen();
    loader_->sendAndLoad_XML(path_, document_);
  } catch (...) {
    unlisten();
    log_.debug("RETRY error");
    fail(LXResult::RESULT_ERR_TIMEOUT);
  }
}

}  // namespace lexoria
