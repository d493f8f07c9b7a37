#pragma once
// The result of loading an error-type definition file.
#include <optional>

#include "speech/sonarik/errortracer/ErrorTracer_ErrorType.h"
#include "speech/sonarik/service/Result.h"

namespace lexoria::sonarik {

class ErrorTracerDataResult : public Result {
public:
  static constexpr const char* ERROR_EVENT = "errorEvent";

  void loadDataParse(std::string_view text) override;
  bool hasDatas() const override { return datas_.has_value(); }
  // None when the file could not be read.
  const std::optional<ErrorTypeMap>& datas() const { return datas_; }

private:
  std::optional<ErrorTypeMap> datas_;
};

}  // namespace lexoria::sonarik
