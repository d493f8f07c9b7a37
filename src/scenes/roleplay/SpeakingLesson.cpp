#include "scenes/roleplay/SpeakingLesson.h"

#include <cmath>

#include "config/Preference.h"
#include "shell/HardwareInfo.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

using platform::Value;

void SpeakingLesson::checkMicrophone(std::function<void(std::shared_ptr<SpeakingJudgeAgent>)> onAgent,
                                     std::function<void()> onRetry, std::function<void()> onHome) {
  SpeakingJudgeAgent::getMicrophoneStatus([onAgent = std::move(onAgent), onRetry = std::move(onRetry),
                                           onHome = std::move(onHome)](const std::string& reason) {
    if (reason == MICROPHONE_OK) {
      onAgent(std::make_shared<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, Preference::current()));
      return;
    }
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(reason, onRetry, onHome);
  });
}

void SpeakingLesson::delayForIOS(const platform::JugglerPtr& scheduler, std::function<void()> next) {
  if (HardwareInfo::getHardwareType() == HardwareInfo::IOS && scheduler) {
    scheduler->delayedCall(std::move(next), Preference::current().iOSSoundsIdleTimeAfterMicrophoneSwitched());
    return;
  }
  next();
}

std::vector<std::string> SpeakingLesson::expectedWords(const Value& tokens, const std::string& text) {
  std::vector<std::string> words;
  if (tokens.isArray()) {
    for (const auto& t : tokens.arr()) words.push_back(t.toString());
    return words;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return words;
}

std::int32_t SpeakingLesson::expectedWordCount(const Value& tokens, const std::string& text) {
  return static_cast<std::int32_t>(expectedWords(tokens, text).size());
}

double SpeakingLesson::timeLimit(const Value& time) {
  if (time.isNumber() && std::isfinite(time.toNumber())) return time.toNumber();
  if (time.isString()) {
    char* end = nullptr;
    const double t = std::strtod(time.asString().c_str(), &end);
    if (!time.asString().empty() && end == time.asString().c_str() + time.asString().size() && std::isfinite(t)) return t;
  }
  return DEFAULT_TIMELIMIT_FOR_SPEECH;
}

}  // namespace lexoria
