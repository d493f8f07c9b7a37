#pragma once
// What the spoken lessons share: the microphone check at entry, the wait before a feedback sound
// on devices whose sounds stay idle after the microphone switched, the expected word count and
// a turn's time limit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "platform/display/animation/Juggler.h"
#include "speech/SpeakingJudgeAgent.h"

namespace lexoria {

class SpeakingLesson {
public:
  static constexpr double DEFAULT_TIMELIMIT_FOR_SPEECH = 60;
  static constexpr const char* MICROPHONE_OK = "Microphone ok.";

  // "Microphone ok." makes the agent and calls onAgent; any other answer opens the microphone
  // dialog, whose buttons check again or go home.
  static void checkMicrophone(std::function<void(std::shared_ptr<SpeakingJudgeAgent>)> onAgent,
                              std::function<void()> onRetry, std::function<void()> onHome);
  // On iOS `next` runs after the idle time on `scheduler`, elsewhere at once.
  static void delayForIOS(const platform::JugglerPtr& scheduler, std::function<void()> next);
  // The target's tokens when it lists them, else the pieces of `text` cut at each single space.
  static std::int32_t expectedWordCount(const SpeechTarget& target, const std::string& text);
  static std::vector<std::string> expectedWords(const SpeechTarget& target, const std::string& text);
  // The target's time in seconds when it gives one, else 60.
  static double timeLimit(const SpeechTarget& target);
};

}  // namespace lexoria
