/*
 * Fetches the initial configuration with one GET per attempt and feeds the parsed XML to
 * InitVariables::init(). An answer, a security error, a time-out or a failed start leads straight
 * to finish(); an input/output error with retries left schedules downloadInitFile() again instead.
 * The handlers and timers capture the bare this pointer, so the loader has to be alive whenever
 * one of them runs.
 */
#include "config/init/InitFileLoader.h"

#include "platform/core/Trace.h"
#include "platform/data/Xml.h"

namespace lexoria {

namespace {
constexpr const char* TAG = "[InitFileLoader] ";
}

InitFileLoader::InitFileLoader(std::shared_ptr<InitVariables> vars)
    : InitFileLoader(std::move(vars), platform::RunLoop::main(), platform::net::HttpClient::main()) {}

InitFileLoader::InitFileLoader(std::shared_ptr<InitVariables> vars, platform::RunLoop& loop,
                               platform::net::HttpClient& http, Timing timing)
    : vars_(std::move(vars)), loop_(loop), http_(http), timing_(timing) {
  // Copied once, so a later change of initFileUrl does not reach this loader. With null vars the
  // address stays empty and the download ends at once.
  if (vars_) url_ = vars_->initFileUrl;
}

InitFileLoader::~InitFileLoader() = default;

void InitFileLoader::downloadInitFile() {
  if (url_.empty() || !vars_) {
    platform::trace(std::string(TAG) + "no address; built-in values kept");
    finish();
    return;
  }
  platform::net::HttpRequest req;
  req.url = url_;
  req.method = platform::net::HttpMethod::Get;
  req.contentType = CONTENTS_TYPE;
  platform::net::HttpHandlers h;
  h.onComplete = [this](const platform::net::HttpResult& r) { onComplete(r); };
  h.onError = [this](const platform::net::HttpError& e) { onIoError(e); };
  try {
    request_ = http_.start(std::move(req), std::move(h));
  } catch (const std::exception& e) {
    platform::trace(std::string(TAG) + "could not send the request: " + e.what());
    // Sends the event before downloadInitFile() returns, as the branch without an address does, so
    // listeners have to be added before the call.
    finish();
    return;
  }
  // setTimeout takes seconds: 15000 ms becomes 15.0. Each attempt gets its own limit, so four slow
  // attempts with three pauses of 3 s can last about 69 s.
  timeoutTimer_ = loop_.setTimeout(timing_.timeoutMs / 1000.0, [this] { onTimeout(); });
}

void InitFileLoader::endAttempt() {
  // Stops whichever of answer, error and time-out has not come yet, so only one acts.
  request_.cancel();
  timeoutTimer_.reset();
}

void InitFileLoader::onComplete(const platform::net::HttpResult& r) {
  endAttempt();
  // Status 0 is treated like 200 and its body is parsed. Another status, such as 404, ends the
  // download without a retry.
  if (r.status != 0 && r.status != 200) {
    platform::trace(std::string(TAG) + "answer with status " + std::to_string(r.status) + "; built-in values kept");
  } else {
    platform::XmlDocument doc = platform::parseXml(r.body);
    if (!doc) {
      platform::trace(std::string(TAG) + "the answer is not XML (" + doc.error + "); built-in values kept");
    } else if (!vars_->init(doc.root())) {
      platform::trace(std::string(TAG) + "the file was refused; built-in values kept");
    } else {
      platform::trace(std::string(TAG) + "initial configuration taken from " + url_);
    }
  }
  finish();
}

void InitFileLoader::onIoError(const platform::net::HttpError& e) {
  // The time-out must be off during the pause before a retry; firing then, it would call finish()
  // while the retry is still due.
  endAttempt();
  if (e.kind == platform::net::HttpErrorKind::Security) {
    // A refused certificate does not heal by asking again.
    platform::trace(std::string(TAG) + "security error: " + e.message + "; built-in values kept");
    finish();
    return;
  }
  // With a limit of 3, the errors at counts 0, 1 and 2 are retried and the fourth ends the
  // download.
  if (retryCount_ >= MAX_RETRY_COUNT) {
    platform::trace(std::string(TAG) + "input/output error: " + e.message + "; retries used up");
    finish();
    return;
  }
  ++retryCount_;
  platform::trace(std::string(TAG) + "input/output error: " + e.message + "; retry " + std::to_string(retryCount_));
  retryTimer_ = loop_.setTimeout(timing_.retryIntervalMs / 1000.0, [this] {
    retryTimer_.reset();
    request_ = {};
    downloadInitFile();
  });
}

void InitFileLoader::onTimeout() {
  platform::trace(std::string(TAG) + "no answer within " + std::to_string(static_cast<long>(timing_.timeoutMs)) +
                  " ms; built-in values kept");
  // A late answer must not act: the request goes with its listeners.
  endAttempt();
  finish();
}

// The event carries no outcome: it is the same whether the file was taken or the built-in values
// stayed.
void InitFileLoader::finish() {
  timeoutTimer_.reset();
  retryTimer_.reset();
  request_ = {};
  // Last thing: a listener may drop this loader.
  dispatchEventWith(INIT_DONE);
}

}  // namespace lexoria
