/*
 * Stateless helpers shared by the speaking scenes and their displays. The microphone check writes
 * outside its arguments, to the question timers' shared micEnable flag, which each of its outcomes
 * sets to true. The fade and the emptying helper accept a null target, so callers need not test
 * for one first.
 */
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
  // The player's media come first and the help pictures after them, duplicates kept; if the help
  // gives no array, the media stand alone.
  Value resources = Value::array();
  for (const auto& r : media) resources.push(Value(r));
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::typeFromLessonID(lessonId));
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::uint32_t SpeakingTaskSceneKit::parameter(const Value& params, const char* key) {
  const Value& v = params[key];
  // A numeric string counts as absent and gives 0, as do negatives and NaN; 12.9 is cut to 12.
  const double n = v.isNumber() ? v.toNumber() : 0;
  return n > 0 ? static_cast<std::uint32_t>(n) : 0u;
}

void SpeakingTaskSceneKit::checkMicrophone(const Visit& visit, std::weak_ptr<const void> owner,
                                           std::function<void()> refused, std::function<void()> retry,
                                           std::function<void()> home) {
  auto answer = [refused = std::move(refused), retry = std::move(retry),
                 home = std::move(home)](const std::string& reason) {
    if (reason == kMicrophoneOk) {
      micEnable() = true;
      return;
    }
    if (refused) refused();
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(
        reason,
        [retry] {
          // Set before retry() runs, so the scene entered again already finds the timers on.
          micEnable() = true;
          if (retry) retry();
        },
        [home] {
          micEnable() = true;
          if (home) home();
        });
  };
  SpeakingJudgeAgent::getMicrophoneStatus(visit.guard(std::move(answer), std::move(owner)));
}

void SpeakingTaskSceneKit::contentsAllDispose(platform::DisplayObjectContainer* container) {
  if (!container) return;
  container->removeChildren(0, -1, true);
  // The container is only detached, so its own dispose() must still finish the job.
  container->removeFromParent(false);
}

void SpeakingTaskSceneKit::fade(const platform::DisplayObjectPtr& target, double alpha, double seconds,
                                std::function<void()> done) {
  auto* engine = platform::Engine::current();
  auto global = engine ? engine->jugglerPtr() : nullptr;
  // A null target still runs `done`, so a sequence waiting on the fade goes on.
  if (!global || !target) {
    if (target) target->setAlpha(alpha);
    if (done) done();
    return;
  }
  // Earlier tweens go first, or two of them could write the same alpha in turn.
  global->removeTweens(target.get());
  auto tween = platform::make<platform::Tween>(target, seconds);
  tween->fadeTo(alpha);
  if (done) tween->setOnComplete(std::move(done));
  global->add(tween);
}

}  // namespace lexoria
