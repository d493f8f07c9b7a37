/*
 * Builds the form body for one recognition request, posts it and turns the reply into a
 * SendResult. executeMultiPart fixes the URL and the prosody flag, then hands the request to
 * simpledoLoader; onCompleteHandler later parses the reply with that flag. Parsing comes before
 * the event, so a listener finds result_ already filled.
 */
#include "speech/sonarik/service/SendService.h"

#include "platform/core/Trace.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/MultiPartData.h"

namespace lexoria::sonarik {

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
  // A field with an empty value is left out of the form rather than sent empty.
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
  // Plain concatenation, so the server name has to bring its own closing slash.
  connectUrl(p.httpServerName + "recognize");
  if (p.prosodyResultEnabled == "true") prosodyModeEnable_ = true;
  platform::net::HttpRequest request;
  request.url = connectUrl();
  buildMultipart(p).configure(request);
  platform::trace("[SendService] " + redactedDump(p, connectUrl()));
  simpledoLoader(std::move(request));
}

Result& SendService::failureResult(bool fresh) {
  // A new object rather than a cleared one: whoever still holds the old shared pointer keeps its
  // contents.
  if (fresh) result_ = std::make_shared<SendResult>();
  return *result_;
}

std::string SendService::securityErrorId(const platform::net::HttpError& e) const {
  std::string description = e.message.empty() ? std::string("TLS refused") : e.message;
  return std::string(SonarikDSRClientIds::ERROR_NETWORK_SECURITY) + description;
}

void SendService::onCompleteHandler(const platform::net::HttpResult& r) {
  ActionService::onCompleteHandler(r);
  // A rejected reply also ends in the store event; listeners tell the cases apart by isAccept().
  result_->setResultData(r.body, prosodyModeEnable_);
  dispatchEventWith(SendResult::STORERESULT_DATA_EVENT);
}

}  // namespace lexoria::sonarik
