/*
 * Helpers without state for lessons that listen to speech. They turn the microphone's answer into
 * one of the caller's callbacks, run a continuation late or at once, and read a turn's target with
 * a fallback for what it leaves out.
 */
#include "scenes/roleplay/SpeakingLesson.h"

#include "config/Preference.h"
#include "shell/HardwareInfo.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

void SpeakingLesson::checkMicrophone(std::function<void(std::shared_ptr<SpeakingJudgeAgent>)> onAgent,
                                     std::function<void()> onRetry, std::function<void()> onHome) {
  SpeakingJudgeAgent::getMicrophoneStatus([onAgent = std::move(onAgent), onRetry = std::move(onRetry),
                                           onHome = std::move(onHome)](const std::string& reason) {
    // The status is matched as text, and an agent is made only on this exact answer.
    if (reason == MICROPHONE_OK) {
      onAgent(std::make_shared<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, Preference::current()));
      return;
    }
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(reason, onRetry, onHome);
  });
}

void SpeakingLesson::delayForIOS(const platform::JugglerPtr& scheduler, std::function<void()> next) {
  // Without a scheduler `next` runs at once even on iOS, so the caller's chain still goes on.
  if (HardwareInfo::getHardwareType() == HardwareInfo::IOS && scheduler) {
    scheduler->delayedCall(std::move(next), Preference::current().iOSSoundsIdleTimeAfterMicrophoneSwitched());
    return;
  }
  next();
}

std::vector<std::string> SpeakingLesson::expectedWords(const SpeechTarget& target, const std::string& text) {
  if (target.tokens) return *target.tokens;
  std::vector<std::string> words;
  std::size_t start = 0;
  // Repeated spaces give empty pieces that count as words: "a  b" yields "a", "" and "b", so 3. An
  // empty text yields one empty piece.
  while (true) {
    const std::size_t space = text.find(' ', start);
    words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return words;
}

std::int32_t SpeakingLesson::expectedWordCount(const SpeechTarget& target, const std::string& text) {
  return static_cast<std::int32_t>(expectedWords(target, text).size());
}

double SpeakingLesson::timeLimit(const SpeechTarget& target) {
  // Only a missing time falls back; a given 0 stays 0.
  return target.time.value_or(DEFAULT_TIMELIMIT_FOR_SPEECH);
}

}  // namespace lexoria
