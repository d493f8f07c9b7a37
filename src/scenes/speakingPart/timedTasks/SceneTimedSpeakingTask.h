#pragma once
// What the announcement, response and description scenes share: the lesson data player made
// while the display assets are asked for, the part strip, the microphone check on entering, the
// display callback's strings, the one post per entry, the lesson-wide board of the measures
// format, the single-question retry data, the scene's own pause dialog, and leaving the task for
// the speaking-part door. Every entry starts from nothing: what an earlier entry built is disposed.
//
// Leaving the scene, by whatever way, releases the shared judge holder (and so the microphone).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/scene/Visit.h"
#include "dialog/PauseModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerTimedSpeaking.h"
#include "lesson/speakingShared/ISpeakingTaskScene.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"
#include "scenes/speakingPart/results/ScenePronounceBPartResultDisplay.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneTimedSpeakingTask : public SceneContents, public ISpeakingTaskScene {
public:
  static constexpr int LESSON_ID_MEASURES_FORM = 1;
  static constexpr double DISPLAY_OUT_TIME = 0.25;
  static constexpr double DISPLAY_IN_TIME = 0.25;

  platform::Value getDisplayAssetsList(const platform::Value& params) override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;

  // The speaking-task scene's face to the judges' microphone re-check.
  void micPauseScene() override;
  void setMicEnable(bool enabled) override;
  void retryScene() override;
  const platform::Value& sceneParameterOfTask() const override { return _sceneParameter; }

  // The current display, when it is a question display or a board of the scene.
  virtual IPausable* getVisibleDisplay() = 0;
  void gotoHome();
  void displayCallBack(const std::string& type);
  virtual void retryQuestionCallBack(int partNum, int questionNum) = 0;

  platform::Value _sceneParameter;
  std::shared_ptr<PauseModalDialog> _pauseDialog;

  const std::shared_ptr<LessonDataPlayerTimedSpeaking>& player() const { return player_; }
  bool isMeasuresFormat() const { return isMeasuresFormat_; }
  const std::shared_ptr<PronounceQuestionNumber>& questionNumberStrip() const { return pronounceQuestionNumber_; }
  const std::shared_ptr<ScenePronounceBPartResultDisplay>& bPartResultDisplay() const { return bPartResultDisplay_; }
  const platform::Value& retryData() const { return retryData_; }
  const platform::DisplayObjectPtr& nowDisplay() const { return nowDisplay_; }

protected:
  SceneTimedSpeakingTask() = default;

  // The player of the task, made from the lesson document.
  virtual std::shared_ptr<LessonDataPlayerTimedSpeaking> makePlayer(
      platform::Value document, const std::string& lessonId, LessonDataPlayerTimedSpeaking::StepCallback onStep) = 0;
  // The part types the scene has a question display for.
  virtual std::set<int> shownPartTypes() const = 0;
  // Builds the displays under the scene and places the strip.
  virtual void buildDisplays() = 0;
  virtual void disposeDisplays() = 0;
  virtual void nextCheck(platform::Value* part, PartStep kind) = 0;
  virtual void callResult() = 0;
  // Brings a display on, with the task's fade.
  virtual void displayAnimation(const platform::DisplayObjectPtr& incoming) = 0;
  // What a failed microphone check stops before its dialog opens.
  virtual void disposeDisplay() {}
  // The description scene resets its display before every string.
  virtual void beforeDisplayCallBack() {}
  // After the player moved on from a display's or board's string.
  virtual void afterNextFromCallBack();
  virtual bool tapsOnPauseEntry() const { return true; }

  void voiceInitialConfiguration();
  void callMeasuresFormatResult(bool retry = false);
  void postLesson();
  // A part object holding only the questions of that number of the part.
  platform::Value buildRetryData(int partNum, int questionNum) const;
  void finishFunciton(bool lessonFinished);
  void onPushCloseButton();
  void onPause(bool dialogAllowed);
  void pauseModalDialogNo();
  void pauseModalDialogYes();
  // Fades on the engine's scheduler, which a scene pause does not hold.
  void fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done);
  void fadeIn(const platform::DisplayObjectPtr& incoming);
  std::uint32_t parameter(const char* key) const;
  std::string lessonName() const { return player_ ? player_->lessonName() : std::string(); }
  std::string lessonIdText() const { return player_ ? player_->lessonId().string() : std::string(); }
  bool isLastOfPerPart() const { return !isMeasuresFormat_ && player_ && player_->isLast(); }
  // Makes a display weakly reachable from a stored closure.
  std::function<void(const std::string&)> displayCallbackForDisplays();
  std::function<void(int, int)> retryCallbackForDisplays();

  std::shared_ptr<LessonDataPlayerTimedSpeaking> player_;
  bool isMeasuresFormat_ = false;
  std::shared_ptr<PronounceQuestionNumber> pronounceQuestionNumber_;
  std::shared_ptr<ScenePronounceBPartResultDisplay> bPartResultDisplay_;
  platform::Value retryData_;
  platform::DisplayObjectPtr nowDisplay_;

private:
  void startEntryAfresh();
  void putBackground();
  void removeBackground();

  bool posted_ = false;
  bool leaving_ = false;
  // The microphone was refused in this entry: the run is not posted (the dialog's buttons leave
  // the entry, and a question that ends behind the dialog must not finish the lesson).
  bool micFailed_ = false;
  // Every entry is a new visit: an earlier entry's fades and answers find nothing.
  Visit visit_;
  platform::DisplayObjectPtr background_;
};

}  // namespace lexoria
