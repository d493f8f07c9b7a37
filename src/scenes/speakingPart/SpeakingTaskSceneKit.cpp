#include "scenes/speakingPart/SpeakingTaskSceneKit.h"

#include <utility>

#include "dialog/HelpDialog.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "scenes/speakingPart/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

using platform::Value;

namespace {
constexpr const char* kMicrophoneOk = "Microphone ok.";
bool& micEnable() { return ScenePronounceQuestionTimerTypeBaseDisplay::micEnable; }
}  // namespace

Value SpeakingTaskSceneKit::displayAssetsList(const std::vector<std::string>& media, const LessonID& lessonId) {
  Value resources = Value::array();
  for (const auto& r : media) resources.push(Value(r));
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::typeFromLessonID(lessonId));
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::uint32_t SpeakingTaskSceneKit::parameter(const Value& params, const char* key) {
  const Value& v = params[key];
  const double n = v.isNumber() ? v.toNumber() : 0;
  return n > 0 ? static_cast<std::uint32_t>(n) : 0u;
}

void SpeakingTaskSceneKit::checkMicrophone(std::weak_ptr<int> alive, std::function<void()> refused,
                                           std::function<void()> retry, std::function<void()> home) {
  SpeakingJudgeAgent::getMicrophoneStatus([alive, refused = std::move(refused), retry = std::move(retry),
                                           home = std::move(home)](const std::string& reason) {
    if (alive.expired()) return;
    if (reason == kMicrophoneOk) {
      micEnable() = true;
      return;
    }
    if (refused) refused();
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(
        reason,
        [retry] {
          micEnable() = true;
          if (retry) retry();
        },
        [home] {
          micEnable() = true;
          if (home) home();
        });
  });
}

void SpeakingTaskSceneKit::fade(const platform::DisplayObjectPtr& target, double alpha, double seconds,
                                std::weak_ptr<int> alive, std::function<void()> done) {
  auto* engine = platform::Engine::current();
  auto global = engine ? engine->jugglerPtr() : nullptr;
  if (!global || !target) {
    if (target) target->setAlpha(alpha);
    if (done) done();
    return;
  }
  global->removeTweens(target.get());
  auto tween = platform::make<platform::Tween>(target, seconds);
  tween->fadeTo(alpha);
  if (done)
    tween->setOnComplete([alive = std::move(alive), done = std::move(done)] {
      if (!alive.expired()) done();
    });
  global->add(tween);
}

}  // namespace lexoria
