#pragma once
// Fetches a teacher-utterance or error-type definition file with a plain GET and reports
// "storeTeacherDataEvent" (read or not; see datas of the result) or "errorEvent".
#include <memory>
#include <string>

#include "speech/sonarik/service/ActionService.h"
#include "speech/sonarik/service/Result.h"

namespace lexoria::sonarik {

class LoadDataService : public ActionService {
public:
  static constexpr const char* DATA_TYPE_TEACHER = "DataTypeTeacher";
  static constexpr const char* DATA_TYPE_ERRORTRACER = "DataTypeErrorTracer";

  explicit LoadDataService(std::string dataType,
                           platform::net::HttpClient& http = platform::net::HttpClient::main(),
                           platform::RunLoop& loop = platform::RunLoop::main());

  void execute(const std::string& url);

  // A plain Result until a reply arrives; then a TeacherDataResult or ErrorTracerDataResult.
  const std::shared_ptr<Result>& getResult() const { return result_; }
  const std::string& URL() const { return connectUrl(); }

protected:
  void onCompleteHandler(const platform::net::HttpResult& result) override;
  Result& failureResult(bool fresh) override;
  const char* traceName() const override { return "LoadDataService"; }

private:
  std::string dataType_;
  std::shared_ptr<Result> result_ = std::make_shared<Result>();
};

}  // namespace lexoria::sonarik
