/*
 * Carries the course of a timed speaking task that its subclasses share, while they supply the
 * displays and the fades between them. getDisplayAssetsList makes the player, willEnterScene
 * clears what an earlier entry left, and enterScene builds the displays and starts the first part.
 * From then on the player reports steps to nextCheck and the displays report to displayCallBack,
 * which moves to the next part, a board or the way out. The flags leaving_, posted_ and micFailed_
 * decide what may still happen in the current entry.
 */
#include "scenes/speakingPart/timedTasks/SceneTimedSpeakingTask.h"

#include <utility>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitTargetNames.h"
#include "content/sound/SoundManager.h"
#include "lesson/LessonDataManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "scenes/speakingPart/shared/ScenePronouncePostData.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "scenes/speakingPart/results/ScenePronounceResultBaseDisplay.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using platform::Value;
using Task = SceneTimedSpeakingTask;

namespace {
// The question displays' own background: the boards draw only their bands over it, and it shows
// between the two halves of a cross-fade.
constexpr const char* kBackground = "bg-1_n228_n231_n232_n229_n233_n235";
// A reference to the question displays' shared static flag, so that setMicEnable can write through
// it.
bool& micEnable() { return ScenePronounceQuestionTimerTypeBaseDisplay::micEnable; }
}  // namespace

std::uint32_t Task::parameter(const char* key) const { return SpeakingTaskSceneKit::parameter(_sceneParameter, key); }

std::function<void(const std::string&)> Task::displayCallbackForDisplays() {
  return guard([this](const std::string& type) {
    displayCallBack(type);
  });
}

std::function<void(int, int)> Task::retryCallbackForDisplays() {
  return guard([this](int part, int question) {
    retryQuestionCallBack(part, question);
  });
}

// --- Entering ---------------------------------------------------------------------------------

Value Task::getDisplayAssetsList(const Value& params) {
  const std::string id = params["lessonData"].toString();
  Value document = LessonDataManager::getLessonData(id);
  // The player stays local until its queue is built and checked, then moves into player_.
  // enterScene does nothing without it, so this has to run first.
  auto player = makePlayer(std::move(document), id, guard([this](Value* part, PartStep kind) {
    nextCheck(part, kind);
  }));
  // Kept for the whole entry: the post reads its values, retryScene enters again with it and
  // finishFunciton hands it to the door.
  _sceneParameter = params;
  isMeasuresFormat_ = player->lessonId().lessonNumber() == LESSON_ID_MEASURES_FORM;
  player->createQue(1);
  player->checkQueuedParts(shownPartTypes());
  player_ = std::move(player);
  return SpeakingTaskSceneKit::displayAssetsList(player_->getResourcesList(), player_->lessonId());
}

void Task::createScene(platform::Event& e) {
  SceneContents::createScene(e);
  if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) {
    bar->setCustomPauseButtonHandler(bind(&Task::onPushCloseButton));
  }
  setIsPausable(true);
}

// Brings the scene back to its starting state. A leaving_ left set would make displayCallBack
// ignore every report, and a posted_ left set would hold back this entry's post. player_ is not
// touched, since enterScene goes on with it.
void Task::startEntryAfresh() {
  visit_.begin();
  if (_pauseDialog) _pauseDialog->dismiss();
  _pauseDialog.reset();
  disposeDisplays();
  removeBackground();
  if (pronounceQuestionNumber_) pronounceQuestionNumber_->dispose();
  pronounceQuestionNumber_.reset();
  if (bPartResultDisplay_) bPartResultDisplay_->dispose();
  bPartResultDisplay_.reset();
  retryData_ = Value();
  nowDisplay_.reset();
  posted_ = false;
  leaving_ = false;
  micFailed_ = false;
  // A pause left over from an earlier entry would keep the scheduler standing still.
  if (juggler && juggler->isPaused()) pauseManager->resume();
}

// finishFunciton switches pausing off when it leaves, so each entry switches it on again.
void Task::willEnterScene(platform::Event& e) {
  startEntryAfresh();
  SceneContents::willEnterScene(e);
  setIsPausable(true);
  // A reply to an earlier task's post no longer marks anything finished.
  ScenePronouncePostData::clearSendData();
}

void Task::enterScene(platform::Event& e) {
  SceneContents::enterScene(e);
  if (!player_) return;
  putBackground();
  // Displays and strip come before next(), because a subclass's nextCheck fills a display and puts
  // the strip on it.
  buildDisplays();
  const auto parts = static_cast<int>(player_->stockLessonQueueData().size());
  pronounceQuestionNumber_ = SpeakingTaskSceneKit::partStrip(parts, player_->nowPartNo());
  voiceInitialConfiguration();
  // A lesson without parts has had its error dialog; nothing begins.
  if (parts > 0) player_->next();
}

// Covers the full view, or the logical size from 0,0 when there is no view. It goes in at index 0
// to lie beneath the displays and takes no touches from them.
void Task::putBackground() {
  const auto& view = ApplicationView::view();
  background_ = ResourcesSplitSpriteManager::getImage(kBackground);
  background_->setPosition(view ? view->fullLeft() : 0, view ? view->fullTop() : 0);
  background_->setWidth(view ? view->fullWidth() : ApplicationView::kLogicalWidth);
  background_->setHeight(view ? view->fullHeight() : ApplicationView::kLogicalHeight);
  background_->setTouchable(false);
  addChildAt(background_, 0);
}

void Task::removeBackground() {
  if (background_) background_->removeFromParent(true);
  background_.reset();
}

void Task::voiceInitialConfiguration() {
  SpeakingTaskSceneKit::checkMicrophone(
      visit_, weak_from_this(),
      guard([this] {
        // Marks the microphone as failed before the display goes, which also stops postLesson for
        // the rest of this entry.
        setMicEnable(false);
        disposeDisplay();
      }),
      bind(&Task::retryScene), bind(&Task::gotoHome));
}

// --- The judges' microphone re-check ------------------------------------------------------------

void Task::micPauseScene() { onPause(false); }

// A failure sticks: turning the flag on again does not clear micFailed_, which is left to
// startEntryAfresh.
void Task::setMicEnable(bool enabled) {
  micEnable() = enabled;
  if (!enabled) micFailed_ = true;
}

// Goes through the transition scene, which is told to open this same class with the same
// parameters; className() is virtual, so a subclass returns to itself.
void Task::retryScene() {
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value{{"params", Value{{"next", className()}, {"option", Value{{"params", _sceneParameter}}}}}});
}

void Task::gotoHome() { ScenesPreference::gotoHome(); }

// --- Display callback -----------------------------------------------------------------------------

void Task::afterNextFromCallBack() {
  if (pronounceQuestionNumber_ && player_) pronounceQuestionNumber_->setNowQuesntionNumber(player_->nowPartNo());
}

// Handles every report from question displays and boards by its type. Once leaving_ is set, late
// reports are dropped. The hook runs before the type is looked at, so it applies to closing as
// well.
void Task::displayCallBack(const std::string& type) {
  if (leaving_ || !player_) return;
  beforeDisplayCallBack();
  if (type == ScenePronounceQuestionTimerTypeBaseDisplay::TYPE_CALL_CLOSE ||
      type == ScenePronounceResultBaseDisplay::TYPE_RESULT_CALL_CLOSE) {
    // The door learns whether the post counts as sent, not merely that the task was closed.
    finishFunciton(ScenePronouncePostData::isSendData());
  } else if (type == ScenePronounceQuestionTimerTypeBaseDisplay::TYPE_CALL_NEXT_LESSON) {
    // The measures format has no board between parts, so it moves straight on; the player's finish
    // step opens the board at the end.
    if (isMeasuresFormat_) {
      player_->next();
      afterNextFromCallBack();
    } else {
      // The post goes out as the last part's board opens, so leaving from that board comes after
      // it.
      if (isLastOfPerPart()) postLesson();
      callResult();
    }
  } else if (type == ScenePronounceResultBaseDisplay::TYPE_CALL_RESULT_NEXT_QUESTION) {
    // next() must come first, because the strip takes its number from the part the player has
    // moved to.
    player_->next();
    afterNextFromCallBack();
  } else if (type == ScenePronounceQuestionTimerTypeBaseDisplay::TYPE_CALL_RETRY_NEXT) {
    // The end of a retry returns to the board it came from and does not post again.
    if (isMeasuresFormat_) callMeasuresFormatResult(true);
    else callResult();
  }
}

void Task::postLesson() {
  if (posted_ || micFailed_ || !player_) return;
  // Set before the call, so a lesson is posted at most once per entry.
  posted_ = true;
  ScenePronouncePostData::postLessonData(lessonIdText(), parameter("lessonKind"), parameter("courseId"),
                                         parameter("year"), parameter("monthId"), player_->stockLessonQueueData(),
                                         player_->resultModelList(), [] {});
}

// Shows the lesson-wide board, made on first use and kept for later retries. The first showing
// posts the lesson and fills the whole board; after a retry only the part named in retryData_ is
// refreshed, so retryQuestionCallBack must have set that.
void Task::callMeasuresFormatResult(bool retry) {
  if (!bPartResultDisplay_) {
    bPartResultDisplay_ = ScenePronounceResultDisplay::create<ScenePronounceBPartResultDisplay>(
        juggler, displayCallbackForDisplays(), player_, player_->stockLessonQueueData(), player_->resultModelList(),
        retryCallbackForDisplays());
    bPartResultDisplay_->setVisible(false);
    addChild(bPartResultDisplay_);
    bPartResultDisplay_->setLessonID(lessonIdText());
  }
  if (!retry) {
    postLesson();
    bPartResultDisplay_->updateUI(lessonName());
  } else {
    bPartResultDisplay_->retryUpdate(static_cast<int>(retryData_["partType"].toNumber()),
                                     static_cast<int>(retryData_["partNo"].toNumber()));
  }
  displayAnimation(bPartResultDisplay_);
}

// Builds a part that holds just the question asked again. With questions 1, 2 and 3 and
// questionNum 2, the result keeps the part's number, type and popup type, and its list holds
// question 2 alone. An unknown part gives an empty Value, which callers detect with isObject(); an
// unknown question still gives an object, with an empty list.
Value Task::buildRetryData(int partNum, int questionNum) const {
  const Value* part = player_ ? player_->getNowData(partNum) : nullptr;
  if (!part) return Value();
  Value questions = Value::array();
  const Value& all = (*part)["questions"];
  if (all.isArray())
    for (const Value& q : all.arr())
      if (q["questionNo"].isNumber() && static_cast<int>(q["questionNo"].toNumber()) == questionNum) questions.push(q);
  return Value{{"partNo", (*part)["partNo"]},
               {"partType", (*part)["partType"]},
               {"timerPopupType", (*part)["timerPopupType"]},
               {"questions", questions}};
}

// --- Leaving ------------------------------------------------------------------------------------

void Task::finishFunciton(bool lessonFinished) {
  // A second close, say from a display and the quit dialog, must not change scenes twice.
  if (leaving_) return;
  leaving_ = true;
  // Pausing is switched off so that no quit dialog can open over the change of scene.
  setIsPausable(false);
  LoadingIndicator::show(true);
  PronounceJudgeCommon::dispose();
  _sceneParameter.set("lessonFinished", lessonFinished);
  StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value{{"params", _sceneParameter}});
}

void Task::exitScene(platform::Event& e) {
  if (_pauseDialog) _pauseDialog->dismiss();
  _pauseDialog.reset();
  SoundManager::resetSpeeches(true);
  // Every way out (the door, home from the microphone dialog, the pass-through to enter again)
  // gives back the judge holder and with it the microphone.
  PronounceJudgeCommon::dispose();
  SceneContents::exitScene(e);
}

void Task::destroyScene(platform::Event& e) {
  // The visit ends before the displays go, as the completion steps of running fades are guarded by
  // it.
  visit_.end();
  if (pronounceQuestionNumber_) pronounceQuestionNumber_->dispose();
  pronounceQuestionNumber_.reset();
  disposeDisplays();
  removeBackground();
  if (bPartResultDisplay_) bPartResultDisplay_->dispose();
  bPartResultDisplay_.reset();
  nowDisplay_.reset();
  _pauseDialog.reset();
  SceneContents::destroyScene(e);
  // The scene that replaced this one has loaded its groups before this one is let go; when it
  // is a speaking task too, they are split groups, and emptying every split group would take its
  // pictures away. Its own end releases the split textures then.
  if (!ResourcesSplitTargetNames::isSplit(StoryBoard::getCurrentSceneName())) ResourcesSplitSpriteManager::allDisposeTexture();
}

// --- Pause --------------------------------------------------------------------------------------

void Task::onPushCloseButton() {
  if (tapsOnPauseEntry()) UIFactory::tapSound();
  dispatchEventWith(PAUSE_PAUSED);
}

void Task::pauseScene(platform::Event& e) {
  SceneContents::pauseScene(e);
  // With the microphone flag off, the scene pauses without offering its quit dialog.
  onPause(micEnable());
}

// Stops speech and pauses the visible display, opening the quit dialog only if it is allowed, not
// yet open and the display is not already paused. That last test has to come before pause() below,
// which would change its answer.
void Task::onPause(bool dialogAllowed) {
  SoundManager::pauseSpeech();
  IPausable* visible = getVisibleDisplay();
  if (!_pauseDialog && dialogAllowed && (!visible || !visible->isPaused())) {
    _pauseDialog = platform::make<PauseModalDialog>(Value(), bind(&Task::pauseModalDialogNo),
                                                    bind(&Task::pauseModalDialogYes));
    // Between two displays there may be nothing to pause yet. The dialog's own start handler is
    // therefore wrapped: it runs first, then whatever display has become visible is paused and the
    // buttons are activated.
    if (!visible) {
      auto opened = _pauseDialog->onStarted();
      _pauseDialog->setOnStarted(guard([this, opened] {
        if (opened) opened();
        if (IPausable* now = getVisibleDisplay()) now->pause();
        if (_pauseDialog)
          for (const auto& b : _pauseDialog->buttons()) b->activate();
      }));
    }
    _pauseDialog->start();
  }
  if (visible) visible->pause();
}

void Task::pauseModalDialogNo() {
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, false);
  dispatchEventWith(PAUSE_RESUMED);
}

void Task::resumePausedScene(platform::Event& e) {
  SceneContents::resumePausedScene(e);
  // Looked up afresh, since the visible display may have changed since the pause.
  if (IPausable* visible = getVisibleDisplay()) visible->resume();
}

void Task::pauseModalDialogYes() {
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
  // Takes the same path as a display's own close, including the leaving_ test and the hook.
  displayCallBack(ScenePronounceQuestionTimerTypeBaseDisplay::TYPE_CALL_CLOSE);
}

void Task::onEnterFrame(double seconds) {
  // A pause that came while a display's own dialog was open opened no dialog of the scene, so no
  // scene resume follows it: the scheduler runs again once that display is no longer paused.
  if (juggler && juggler->isPaused() && !_pauseDialog && micEnable()) {
    // With no display visible the pause stands, and the next frame tests again.
    if (IPausable* visible = getVisibleDisplay(); visible && !visible->isPaused()) pauseManager->resume();
  }
  SceneContents::onEnterFrame(seconds);
}

// --- Fades --------------------------------------------------------------------------------------

void Task::fade(const platform::DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done) {
  // An empty callback is passed on unwrapped, because a wrapper around it would look callable.
  if (done) done = visit_.guard(std::move(done), weak_from_this());
  SpeakingTaskSceneKit::fade(target, alpha, seconds, std::move(done));
}

// Touch and alpha are set before the display becomes visible, so it never flashes at full
// strength. Touch returns only when the fade is complete, and only if the display still exists.
void Task::fadeIn(const platform::DisplayObjectPtr& incoming) {
  incoming->setTouchable(false);
  incoming->setAlpha(0);
  incoming->setVisible(true);
  std::weak_ptr<platform::DisplayObject> weak = incoming;
  fade(incoming, 1, DISPLAY_IN_TIME, [weak] {
    if (auto d = weak.lock()) d->setTouchable(true);
  });
}

}  // namespace lexoria
