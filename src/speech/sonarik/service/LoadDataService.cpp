/*
 * Loads one definition file by GET and parses the reply with the result class chosen by the data
 * type. The typed result is in place before the event goes out, so a listener can read it through
 * getResult.
 */
#include "speech/sonarik/service/LoadDataService.h"

#include "speech/sonarik/service/ErrorTracerDataResult.h"
#include "speech/sonarik/service/SendResult.h"
#include "speech/sonarik/service/TeacherDataResult.h"

namespace lexoria::sonarik {

LoadDataService::LoadDataService(std::string dataType, platform::net::HttpClient& http, platform::RunLoop& loop)
    : ActionService(http, loop), dataType_(std::move(dataType)) {}

void LoadDataService::execute(const std::string& url) {
  connectUrl(url);
  simpledoLoader();
}

Result& LoadDataService::failureResult(bool fresh) {
  if (fresh) result_ = std::make_shared<Result>();
  return *result_;
}

void LoadDataService::onCompleteHandler(const platform::net::HttpResult& r) {
  ActionService::onCompleteHandler(r);
  // With any other data type the current result stays; a plain Result reads nothing, yet the event
  // is still dispatched.
  if (dataType_ == DATA_TYPE_TEACHER)
    result_ = std::make_shared<TeacherDataResult>();
  else if (dataType_ == DATA_TYPE_ERRORTRACER)
    result_ = std::make_shared<ErrorTracerDataResult>();
  result_->loadDataParse(r.body);
  dispatchEventWith(SendResult::STORETEACHER_DATA_EVENT);
}

}  // namespace lexoria::sonarik
