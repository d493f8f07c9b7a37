#pragma once
// What the spoken lesson scenes (role play, pattern practice) share: the assets and the player
// made for a visit, the microphone check on entry that holds the lesson until the judge agent
// is there, one speaking judge per spoken question with the feedback sounds of its results, and
// leaving (the agent returns the microphone).
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/flow/MultiCondition.h"
#include "chrome/LessonFinishButtons.h"
#include "control/speaking/SpeakingMicIndicator.h"
#include "lesson/lessonDataPlayer/LessonDataPlayer.h"
#include "platform/core/Value.h"
#include "scenes/base/LessonScene.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

class CommonHeaderBar;
class MicIndicatorLink;

class SpeakingLessonScene : public LessonScene {
public:
  explicit SpeakingLessonScene(PausedExit pausedExit);

  void enterScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;

  // On iOS `next` runs after the sounds' idle time following a microphone switch, elsewhere at once.
  void delayForIOS(Continuation next);

  const std::shared_ptr<SpeakingJudgeAgent>& judgeAgent() const { return judgeAgent_; }
  const std::shared_ptr<SpeakingJudgeUtil>& currentJudge() const { return currentJudge_; }

protected:
  // The atlases given (.atf and .xml), the other files, the sounds, then the help dialog's.
  static platform::Value speakingAssets(std::initializer_list<const char*> atlases,
                                        std::initializer_list<const char*> files,
                                        std::initializer_list<const char*> sounds);
  // The lesson document of the `lessonData` parameter.
  static platform::Value lessonDocument(const platform::Value& params, std::string& lessonId);
  // The media of the player just held.
  static platform::Value playerAssets(LessonDataPlayer& player);
  CommonHeaderBar* bar() const;

  // The microphone check: `onScenePrepared` runs once the scene has entered and the agent is
  // there; the microphone dialog's buttons check again (by entering again) or go home.
  void awaitMicrophone();
  virtual void onScenePrepared() = 0;

  // A new judge for one spoken question, with the scene's frames and microphone dial; the one
  // that finished before goes.
  std::shared_ptr<SpeakingJudgeUtil> newJudge();
  // A judge that has reported its finish leaves the pause manager; it may still report, so it
  // is kept until the next question's judge.
  void judgeFinished(const std::shared_ptr<SpeakingJudgeUtil>& judge);
  // The feedback of the judge's results: "se_tryAgain" then finish on a success (after
  // `onSuccess`), "se_Wrong" then retry on a failure and then finish on a game over, and the
  // recognition-error dialog, whose buttons retry or leave to the door, on a fatal error.
  void setFeedback(SpeakingJudgeUtil::Callbacks& callbacks, std::function<void()> onSuccess = {});
  // Back to the door with the lesson ended.
  void leaveToDoor();
  // Leaving: the player and the finish buttons released, the device may sleep again, the judges
  // dropped and the agent released, which returns the loan of an attempt still running.
  template <class P> void endVisit(std::shared_ptr<P>& player) {
    release(player);
    endVisit();
  }
  void endVisit();
  // What destroyScene disposes.
  virtual std::vector<platform::DisplayObjectPtr> disposables() const = 0;

  std::shared_ptr<SpeakingMicIndicator> micIndicator_;
  std::shared_ptr<MicIndicatorLink> micLink_;
  std::shared_ptr<SpeakingJudgeAgent> judgeAgent_;
  std::shared_ptr<SpeakingJudgeUtil> currentJudge_, finishedJudge_;
  std::unique_ptr<MultiCondition> startCondition_;
};

}  // namespace lexoria
