#pragma once
// The outcome of one recognition request: an accepted utterance, a rejection with its
// reason, or (set by the service) an error id.
#include <memory>
#include <string>
#include <string_view>

#include "speech/sonarik/result/Utterance.h"
#include "speech/sonarik/service/Result.h"

namespace lexoria::sonarik {

class SendResult : public Result {
public:
  static constexpr const char* STORERESULT_DATA_EVENT = "storeResultDataEvent";
  static constexpr const char* STORETEACHER_DATA_EVENT = "storeTeacherDataEvent";
  static constexpr const char* ERROR_EVENT = "errorEvent";

  // Checks and parses one reply. Never throws: an unreadable reply is a rejection.
  void setResultData(std::string_view text, bool prosodyMode);

  bool isAccept() const { return isAccept_; }
  const std::string& rejectReason() const { return rejectReason_; }
  const std::string& resultString() const { return resultString_; }
  const std::shared_ptr<Utterance>& utterance() const { return utterance_; }

private:
  std::string resultString_;
  bool isAccept_ = false;
  std::string rejectReason_;
  std::shared_ptr<Utterance> utterance_;
};

}  // namespace lexoria::sonarik
