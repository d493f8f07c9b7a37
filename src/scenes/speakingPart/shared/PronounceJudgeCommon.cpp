#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"

#include "config/Preference.h"
#include "content/manager/ResourcesSplitSpriteManager.h"

namespace lexoria {

namespace {
std::shared_ptr<PronounceJudgeCommon>& slot() {
  static std::shared_ptr<PronounceJudgeCommon> s;
  return s;
}
}  // namespace

PronounceJudgeCommon::PronounceJudgeCommon()
    // The configuration of this run, as every other judge of the application takes it.
    : judgeAgent_(std::make_shared<PronouncingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, Preference::current())),
      currentJudge_(std::make_shared<PronouncingJudgeUtil>(nullptr, judgeAgent_, nullptr)) {}

std::shared_ptr<PronounceJudgeCommon> PronounceJudgeCommon::instance() {
  auto& s = slot();
  if (!s) {
    // Model voices come from the tasks' split-resource groups, the ordinary groups behind them.
    PronouncingJudgeAgent::setSoundLookup([](const std::string& name) {
      return ResourcesSplitSpriteManager::getSound(name);
    });
    s.reset(new PronounceJudgeCommon());
  }
  return s;
}

void PronounceJudgeCommon::release() {
  if (judgeAgent_) judgeAgent_->dispose();
  if (currentJudge_) currentJudge_->cancelRecordingOrProcessingAndLessonTimer();
  judgeAgent_.reset();
  currentJudge_.reset();
}

void PronounceJudgeCommon::dispose() {
  // Emptied first: whatever the release calls back finds no holder to reuse.
  auto holder = std::move(slot());
  slot().reset();
  if (holder) holder->release();
}

}  // namespace lexoria
