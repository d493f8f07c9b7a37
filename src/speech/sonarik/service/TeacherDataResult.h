#pragma once
// The result of loading a teacher-utterance file.
#include <optional>

#include "speech/sonarik/service/RecognizeResultParser.h"
#include "speech/sonarik/service/Result.h"
#include "speech/sonarik/service/TeacherUteranceData.h"

namespace lexoria::sonarik {

class TeacherDataResult : public Result {
public:
  static constexpr const char* STORETEACHER_DATA_EVENT = "storeTeacherDataEvent";
  static constexpr const char* ERROR_EVENT = "errorEvent";

  void loadDataParse(std::string_view text) override;
  bool hasDatas() const override { return datas_.has_value(); }
  // None when the file could not be read.
  const std::optional<TeacherUteranceList>& datas() const { return datas_; }

private:
  std::optional<TeacherUteranceList> datas_;
};

}  // namespace lexoria::sonarik
