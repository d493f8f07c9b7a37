#pragma once
// What the spoken lesson scenes (role play, pattern practice) share: the assets and the player
// made for a visit, the microphone check on entry that holds the lesson until the judge agent
// is there, the grey directive band, one speaking judge per spoken question with the feedback
// sounds of its results, and leaving (the agent returns the microphone).
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/flow/MultiCondition.h"
#include "chrome/LessonFinishButtons.h"
#include "control/speaking/SpeakingMicIndicator.h"
#include "lesson/lessonDataPlayer/LessonDataPlayer.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/base/LessonScene.h"
#include "scenes/roleplay/SpeakingLesson.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

class CommonHeaderBar;
class MicIndicatorLink;

class SpeakingLessonScene : public LessonScene {
public:
  static constexpr double DEFAULT_TIMELIMIT_FOR_SPEECH = SpeakingLesson::DEFAULT_TIMELIMIT_FOR_SPEECH;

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

  static constexpr double kViewWidth = ApplicationView::kLogicalWidth, kViewHeight = ApplicationView::kLogicalHeight;
  // The grey band under the header with the directive's text field (empty, at x 30, y kBandY).
  static constexpr double kBandY = 149, kBandHeight = 76;
  platform::TextFieldPtr addDirectiveBand(platform::Sprite& lessonMain);

  // The microphone check: `onScenePrepared` runs once the scene has entered and the agent is
  // there; the microphone dialog's buttons check again (by entering again) or go home.
  void awaitMicrophone();
  virtual void onScenePrepared() = 0;

  // A new judge for one spoken question, with the scene's frames and microphone dial; the one
  // that finished before goes.
  std::shared_ptr<SpeakingJudgeUtil> newJudge();
  // `f(judge, args...)` while the scene and `judge` live. The judge holds the callbacks it is
  // handed, so they hold it weakly.
  template <class F> auto withJudge(const std::shared_ptr<SpeakingJudgeUtil>& judge, F f) {
    return guard([weak = std::weak_ptr<SpeakingJudgeUtil>(judge), f = std::move(f)](auto&&... args) mutable -> void {
      if (auto j = weak.lock()) f(j, std::forward<decltype(args)>(args)...);
    });
  }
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

// A spoken lesson scene with its player: made for the visit from the lesson document, released
// when the visit ends.
template <class Self, class Player> class SpeakingLessonSceneOf : public SpeakingLessonScene {
public:
  static std::shared_ptr<Self> create() { return SceneContents::makeScene<Self>(); }

  platform::Value getDisplayAssetsList(const platform::Value& params) override {
    std::string id;
    platform::Value document = lessonDocument(params, id);
    hold(player_, Player::create(static_cast<Self*>(this), std::move(document), id));
    return playerAssets(*player_);
  }
  void didExitScene(platform::Event& e) override {
    endVisit(player_);
    visitEnded();
    SpeakingLessonScene::didExitScene(e);
  }

  const std::shared_ptr<Player>& player() const { return player_; }

protected:
  using SpeakingLessonScene::SpeakingLessonScene;
  // After the visit's end, before the scene's own leaving.
  virtual void visitEnded() {}

  std::shared_ptr<Player> player_;
};

}  // namespace lexoria
