#include "speech/sonarik/service/LoadDataService.h"

#include "platform/core/Trace.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/ErrorTracerDataResult.h"
#include "speech/sonarik/service/SendResult.h"
#include "speech/sonarik/service/TeacherDataResult.h"

namespace lexoria::sonarik {

using Ids = SonarikDSRClientIds;

LoadDataService::LoadDataService(std::string dataType, platform::net::HttpClient& http, platform::RunLoop& loop)
    : ActionService(http, loop), dataType_(std::move(dataType)) {}

void LoadDataService::execute(const std::string& url) {
  connectUrl(url);
  simpledoLoader();
}

void LoadDataService::fail(std::string id, bool freshResult) {
  if (freshResult) result_ = std::make_shared<Result>();
  result_->errorID(std::move(id));
  platform::trace("[LoadDataService] error " + result_->errorID());
  dispatchEventWith(Result::ERROR_EVENT);
}

void LoadDataService::onHttpStatusHandler(int status) {
  ActionService::onHttpStatusHandler(status);
  std::string id = errorIdForStatus(status);
  if (id.empty()) return;
  CancelRequest();  // the body of an error status is not read
  fail(std::move(id), true);
}

void LoadDataService::onCompleteHandler(const platform::net::HttpResult& r) {
  ActionService::onCompleteHandler(r);
  if (dataType_ == DATA_TYPE_TEACHER)
    result_ = std::make_shared<TeacherDataResult>();
  else if (dataType_ == DATA_TYPE_ERRORTRACER)
    result_ = std::make_shared<ErrorTracerDataResult>();
  result_->loadDataParse(r.body);
  dispatchEventWith(SendResult::STORETEACHER_DATA_EVENT);
}

void LoadDataService::onIoErrorHandler(const platform::net::HttpError& e) {
  ActionService::onIoErrorHandler(e);
  fail(Ids::ERROR_NETWORK_CONNECTION, false);
}

void LoadDataService::onSecurityErrorHandler(const platform::net::HttpError& e) {
  ActionService::onSecurityErrorHandler(e);
  fail(Ids::ERROR_NETWORK_SECURITY, true);
}

void LoadDataService::sendTimeOutTimerHandler() {
  ActionService::sendTimeOutTimerHandler();
  // A load that never ends would leave its receiver waiting for good.
  fail(Ids::ERROR_NETWORK_CONNECTION, false);
}

}  // namespace lexoria::sonarik
