#pragma once
// Sends one recognition request and reports exactly one outcome: "storeResultDataEvent" when a
// reply arrived (parsed into result_), or "errorEvent" with an error id in result_.
#include <memory>
#include <string>

#include "speech/sonarik/service/ActionService.h"
#include "speech/sonarik/service/SendParameter.h"
#include "speech/sonarik/service/SendResult.h"

namespace lexoria::sonarik {

class SendService : public ActionService {
public:
  static constexpr const char* BOUNDARY = "-------------------------7109410252";
  // Recognition replies are short texts; anything larger is refused rather than held.
  static constexpr std::uint64_t MAX_REPLY_BYTES = 1024 * 1024;

  explicit SendService(platform::net::HttpClient& http = platform::net::HttpClient::main(),
                       platform::RunLoop& loop = platform::RunLoop::main());

  // The multipart form POST to httpServerName + "recognize".
  void executeMultiPart(const SendParameter& parameter);

  const std::string& URL() const { return connectUrl(); }
  std::shared_ptr<SendResult> result_ = std::make_shared<SendResult>();

  // The multipart body of a request, as executeMultiPart sends it.
  static std::string multipartBody(const SendParameter& parameter);
  // The request as a diagnostic line; the service key is replaced.
  static std::string redactedDump(const SendParameter& parameter, const std::string& url);

protected:
  void onCompleteHandler(const platform::net::HttpResult& result) override;
  Result& failureResult(bool fresh) override;
  // The security id followed by what the TLS layer said.
  std::string securityErrorId(const platform::net::HttpError& error) const override;
  const char* traceName() const override { return "SendService"; }

private:
  bool prosodyModeEnable_ = false;
};

}  // namespace lexoria::sonarik
