#pragma once
// The one pronouncing judge agent and judge of every speaking-task screen, so that one
// recognition client and one microphone loan serve a whole task whatever display is on screen.
// It outlives scene changes; the task scenes release it when they leave a task, and the next
// access makes a new holder, so nothing of an earlier task's recording survives.
#include <memory>

#include "speech/PronouncingJudgeAgent.h"
#include "speech/PronouncingJudgeUtil.h"

namespace lexoria {

class PronounceJudgeCommon {
public:
  // The holder; made on the first access after start or after a release.
  static std::shared_ptr<PronounceJudgeCommon> instance();
  // Releases the holder: its agent gives back the microphone and leaves its client, and its
  // judge drops any attempt in progress. Nothing happens without a holder.
  static void dispose();

  const std::shared_ptr<PronouncingJudgeAgent>& judgeAgent() const { return judgeAgent_; }
  const std::shared_ptr<PronouncingJudgeUtil>& currentJudge() const { return currentJudge_; }

private:
  PronounceJudgeCommon();
  void release();

  std::shared_ptr<PronouncingJudgeAgent> judgeAgent_;
  std::shared_ptr<PronouncingJudgeUtil> currentJudge_;
};

}  // namespace lexoria
