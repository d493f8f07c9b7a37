#pragma once
// One request's HTTP loader: POSTs the document under the base URL (or, in the Stub access
// modes, asks the Stub member peer, which answers from its stub folder), times the exchange out and reports one of
// "complete", "failed", "io_error" or "timeout" on itself.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "memberapi/MemberApiSettings.h"
#include "memberapi/util/Logger.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"

namespace lexoria {

class LexoriaQvLoader : public platform::EventDispatcher {
public:
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* FAILED = "failed";
  static constexpr const char* IO_ERROR = "io_error";  // data: {message, bodySent}
  static constexpr const char* TIMEOUT = "timeout";
  static constexpr const char* PROGRESS = "progress";

  LexoriaQvLoader(std::string baseUrl, std::shared_ptr<const MemberApiSettings> settings);
  ~LexoriaQvLoader() override;

  void sendAndLoad_XML(const std::string& path, const std::string& document);
  // The parsed reply of the last complete exchange, and its text; null and empty otherwise.
  const std::shared_ptr<pugi::xml_document>& result() const { return result_; }
  const std::string& resultText() const { return resultText_; }
  // Drops the current exchange and its timer; nothing is reported for it afterwards.
  void deleteReference();

private:
  struct Exchange;
  void startHttp(const std::string& url, const std::string& document);
  void startStub(const std::string& path, const std::string& document);
  void onReply(std::string text);
  void raise(const char* type, platform::Value data = {});

  std::string baseUrl_;
  std::shared_ptr<const MemberApiSettings> settings_;
  Logger log_{"LexoriaQvLoader"};
  std::shared_ptr<Exchange> exchange_;
  platform::LoopToken timer_;
  std::shared_ptr<pugi::xml_document> result_;
  std::string resultText_;
};

}  // namespace lexoria
