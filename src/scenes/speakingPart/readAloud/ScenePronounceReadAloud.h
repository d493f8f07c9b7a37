#pragma once
// The read-aloud lesson of the short-term speaking course: its parts one after the other, each on
// the display of its type (construction with its check-up, emphasis, pronunciation), the part
// strip moving from display to display, the pull-down explanation dropping whenever the part
// type changes, one post of the part records, and back to the speaking-part door. A lesson in
// the measures format ends on the result display, which reviews every part.
//
// The scene shows no header bar and feeds nothing to its pausable scheduler (the displays hand it
// to their scroll fields only); its fades and the part-start sound run on the engine's
// scheduler, which a scene pause does not stop. Leaving the scene, by whatever way, releases the
// shared judge holder (and so the microphone).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/scene/Visit.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "dialog/PauseModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "lesson/speakingShared/ISpeakingTaskScene.h"
#include "platform/core/Value.h"
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"
#include "scenes/speakingPart/readAloud/ReadAloudCommonDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"
#include "shell/SceneContents.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

class ScenePronounceReadAloud : public SceneContents, public ISpeakingTaskScene {
public:
  static constexpr int LESSON_ID_MEASURES_FORM = 1;
  static constexpr double DISPLAY_IN_TIME = 0.25;
  static constexpr double DISPLAY_OUT_TIME = 0.25;
  static constexpr int PART_TYPE_CONSTRUCTION = 1;
  static constexpr int PART_TYPE_EMPHASIS = 3;
  static constexpr int PART_TYPE_PRONUNCIATION = 4;
  // The wait before the part-start sound.
  static constexpr double PART_START_SOUND_DELAY = 0.2;

  static std::shared_ptr<ScenePronounceReadAloud> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;
  // Only the flag the background pause reads: the hidden header bar is left alone.
  void setIsPausable(bool v) override { _isPausable = v; }
  void dispose() override;

  // The speaking-task scene's face to the judges' microphone re-check.
  void micPauseScene() override;
  void setMicEnable(bool enabled) override;
  void retryScene() override;
  const platform::Value& sceneParameterOfTask() const override { return _sceneParameter; }

  void gotoHome();
  // The pausable display on screen: emphasis, pronunciation or the result display, or none.
  IPausable* getVisibleDisplay();
  // Whether a display's own dialog is open (the result display: whether it is paused).
  bool getActiveDisplay();
  // The part-start sound after a short wait; the completion runs when it ends.
  void playSEPartStart(std::function<void()> completion = {});

  platform::Value _sceneParameter;
  std::shared_ptr<PauseModalDialog> _pauseDialog;
  // The shared pronouncing judge agent taken at entry.
  static std::shared_ptr<PronouncingJudgeAgent> judgeAgent;

  // The visit's pieces, for tests and the screens tour.
  const std::shared_ptr<LessonDataPlayerReadAloud>& player() const { return _player; }
  bool isMeasuresFormat() const { return _isMeasuresFormat; }
  bool isDataSend() const { return _isDataSend; }
  int beforePartType() const { return _beforePartType; }
  const std::shared_ptr<PronounceQuestionNumber>& questionNumberStrip() const { return _strip; }
  const std::shared_ptr<ReadAloudConstructionDisplay>& constructionDisplay() const { return _constructionDisplay; }
  const std::shared_ptr<ReadAloudConstructionCheckDisplay>& constructionCheckDisplay() const {
    return _constructionCheckDisplay;
  }
  const std::shared_ptr<ReadAloudEmphasisDisplay>& emphasisDisplay() const { return _emphasisDisplay; }
  const std::shared_ptr<ReadAloudPronunciationDisplay>& pronunciationDisplay() const { return _pronunciationDisplay; }
  const std::shared_ptr<ReadAloudCommonDisplay>& commonDisplay() const { return _commonDisplay; }
  const std::shared_ptr<ReadAloudResultDisplay>& resultDisplay() const { return _resultDisplay; }
  const platform::DisplayObjectPtr& inDisplay() const { return _inDisplay; }

  ScenePronounceReadAloud();

private:
  platform::Value displayPlan();
  void startVisitAfresh();
  void disposeDisplays();
  // Construction, check-up, emphasis and pronunciation, in that order.
  std::array<ReadAloudConstructionDisplay*, 4> partDisplays() const;
  void voiceInitialConfiguration();
  void onPushCloseButton();

  void nextCheck(platform::Value* part, PartStep kind);
  void displayCallBack(const std::string& type);
  void callCheckUp();
  void callConstruction();
  void callClose();
  void postingStep();
  // Hands the records to the posting once; a success marks the visit finished (and leaves).
  void postRecords(bool leaveAfter);
  void leave();
  void putStripOn(const platform::DisplayObjectPtr& display);

  void displayChange(bool openPullDown);
  void fadeInDisplays(bool openPullDown);
  void fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done);

  void pauseStep(bool questionAllowed);
  bool isDisplayDialogOpen();
  void pauseModalDialogNo();
  void pauseModalDialogYes();
  std::uint32_t parameter(const char* key) const;

  std::unique_ptr<ResourcesSplitStageCarpenter> _stageBuilder;
  std::shared_ptr<ReadAloudConstructionDisplay> _constructionDisplay;
  std::shared_ptr<ReadAloudConstructionCheckDisplay> _constructionCheckDisplay;
  std::shared_ptr<ReadAloudEmphasisDisplay> _emphasisDisplay;
  std::shared_ptr<ReadAloudPronunciationDisplay> _pronunciationDisplay;
  std::shared_ptr<ReadAloudCommonDisplay> _commonDisplay;
  std::shared_ptr<ReadAloudResultDisplay> _resultDisplay;
  std::shared_ptr<LessonDataPlayerReadAloud> _player;
  std::shared_ptr<PronounceQuestionNumber> _strip;
  bool _isMeasuresFormat = false;
  platform::DisplayObjectPtr _outDisplay, _inDisplay;
  int _beforePartType = 0;
  bool _isDataSend = false;
  // A post of this visit has succeeded: only then does the door hear the lesson finished.
  bool _postSucceeded = false;
  bool _leaving = false;
  // Every entry is a new visit: an earlier visit's fades, sounds and replies find nothing.
  Visit visit_;
};

}  // namespace lexoria
