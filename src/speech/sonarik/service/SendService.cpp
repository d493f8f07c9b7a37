#include "speech/sonarik/service/SendService.h"

#include "platform/core/Trace.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/MultiPartData.h"

namespace lexoria::sonarik {

using Ids = SonarikDSRClientIds;

SendService::SendService(platform::net::HttpClient& http, platform::RunLoop& loop) : ActionService(http, loop) {
  maxReplyBytes(MAX_REPLY_BYTES);
}

namespace {

MultiPartData buildMultipart(const SendParameter& p) {
  MultiPartData body(SendService::BOUNDARY);
  const std::pair<const char*, std::string> fields[] = {
      {"d", p.createID()}, {"c", p.createCodec()}, {"r", p.createType()},
      {"u", p.createAuthorization()}, {"e", p.createEncoding()},
  };
  for (const auto& [name, value] : fields)
    if (!value.empty()) body.addString(name, value);
  body.addBynary("a", p.pcmdata);
  body.addFotter();
  return body;
}

}  // namespace

std::string SendService::multipartBody(const SendParameter& p) { return buildMultipart(p).data(); }

std::string SendService::redactedDump(const SendParameter& p, const std::string& url) {
  std::string line = "POST " + url + " d=" + p.createID() + " c=" + p.createCodec();
  if (!p.serviceKeyword.empty()) line += " u=<redacted>";
  line += " a=" + std::to_string(p.pcmdata.size()) + " bytes";
  return line;
}

void SendService::executeMultiPart(const SendParameter& p) {
  connectUrl(p.httpServerName + "recognize");
  if (p.prosodyResultEnabled == "true") prosodyModeEnable_ = true;
  platform::net::HttpRequest request;
  request.url = connectUrl();
  buildMultipart(p).configure(request);
  platform::trace("[SendService] " + redactedDump(p, connectUrl()));
  simpledoLoader(std::move(request));
}

void SendService::fail(std::string id, bool freshResult) {
  if (freshResult) result_ = std::make_shared<SendResult>();
  result_->errorID(std::move(id));
  platform::trace("[SendService] error " + result_->errorID());
  dispatchEventWith(SendResult::ERROR_EVENT);
}

void SendService::onHttpStatusHandler(int status) {
  ActionService::onHttpStatusHandler(status);
  std::string id = errorIdForStatus(status);
  if (id.empty()) return;
  CancelRequest();  // the body of an error status is not read
  fail(std::move(id), true);
}

void SendService::onCompleteHandler(const platform::net::HttpResult& r) {
  ActionService::onCompleteHandler(r);
  result_->setResultData(r.body, prosodyModeEnable_);
  dispatchEventWith(SendResult::STORERESULT_DATA_EVENT);
}

void SendService::onIoErrorHandler(const platform::net::HttpError& e) {
  ActionService::onIoErrorHandler(e);
  fail(Ids::ERROR_NETWORK_CONNECTION, false);
}

void SendService::onSecurityErrorHandler(const platform::net::HttpError& e) {
  ActionService::onSecurityErrorHandler(e);
  std::string description = e.message.empty() ? std::string("TLS refused") : e.message;
  fail(std::string(Ids::ERROR_NETWORK_SECURITY) + description, true);
}

void SendService::sendTimeOutTimerHandler() {
  ActionService::sendTimeOutTimerHandler();
  fail(Ids::ERROR_NETWORK_CONNECTION, false);
}

}  // namespace lexoria::sonarik
