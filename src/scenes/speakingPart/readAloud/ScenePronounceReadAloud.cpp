/*
 * Runs a read-aloud lesson from loading its data to the return to the door scene.
 * getDisplayAssetsList makes the player, enterScene builds the displays hidden and asks the player
 * for the first part, and the player answers through nextCheck, which fills a display and hands it
 * to displayChange. That fades _outDisplay away and then _inDisplay in. Requests from the displays
 * come back through displayCallBack, and closing leads by way of postingStep to leave. The visible
 * flags of the displays serve as the scene's state, while _leaving shuts out further steps once
 * the scene is on its way out.
 */
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"

#include <array>
#include <utility>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/LessonDataManager.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Engine.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronounciationPartsDialog.h"
#include "scenes/speakingPart/shared/ScenePronouncePostData.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::DisplayObjectPtr;
using platform::Value;
using ReadAloud = ScenePronounceReadAloud;

// Static, so it is shared by all instances; enterScene sets it and destroyScene disposes it.
std::shared_ptr<PronouncingJudgeAgent> ScenePronounceReadAloud::judgeAgent;

namespace {
// The sound file of this name is loaded by requiredAssetsList, so the two must change together.
constexpr const char* kPartStartSound = "questions_a_sp";
// These ids tie the entries of displayPlan to the lookups in enterScene.
constexpr const char* kConstructionId = "readAloudConstructionDisplay";
constexpr const char* kConstructionCheckId = "readAloudConstructionCheckDisplay";
constexpr const char* kEmphasisId = "readAloudEmphasisDisplay";
constexpr const char* kPronunciationId = "readAloudPronunciationDisplay";
constexpr const char* kCommonId = "readAloudCommonDisplay";
constexpr const char* kResultId = "readAloudResultDisplay";

// Returns a reference to another class's static flag, so a write here is seen by whoever else
// reads that flag.
bool& micEnable() { return ScenePronounceQuestionTimerTypeBaseDisplay::micEnable; }
// A null display counts as not shown, so callers may ask before the displays are built or after
// they are disposed.
bool shownNow(const DisplayObjectPtr& d) { return d && d->visible(); }
int intOf(const Value& v) { return v.isNumber() ? static_cast<int>(v.toNumber()) : 0; }
}  // namespace

std::shared_ptr<ReadAloud> ScenePronounceReadAloud::create() { return SceneContents::makeScene<ReadAloud>(); }

void ScenePronounceReadAloud::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::PRONOUNCE_READ_ALOUD,
                                          [] { return std::static_pointer_cast<platform::Object>(create()); });
}

std::string ScenePronounceReadAloud::className() const { return SceneNames::PRONOUNCE_READ_ALOUD; }

// Pausing stays off until enterScene has built the displays and asked for the first part.
ScenePronounceReadAloud::ScenePronounceReadAloud() { _isPausable = false; }

std::uint32_t ReadAloud::parameter(const char* key) const {
  return SpeakingTaskSceneKit::parameter(_sceneParameter, key);
}

// --- Assets and the lesson ----------------------------------------------------------------------

Value ReadAloud::requiredAssetsList() const {
  // What every lesson needs whatever its content; the lesson's own resources come from
  // getDisplayAssetsList.
  Value resources = Value::array();
  for (const char* path : {"images/qv_pela/QV_APP_N223_N226/QV_APP_N223_N226.xml",
                           "images/qv_pela/QV_APP_N223_N226/QV_APP_N223_N226.atf",
                           "images/qv_pela/QV_APP_N236/QV_APP_N236.xml", "images/qv_pela/QV_APP_N236/QV_APP_N236.atf",
                           "sounds/common/questions_a_sp.mp3"})
    resources.push(Value(path));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

// Comes before willEnterScene, so whatever is set here must not be cleared by startVisitAfresh.
Value ReadAloud::getDisplayAssetsList(const Value& params) {
  _sceneParameter = params;
  const std::string id = params["lessonData"].toString();
  Value document = LessonDataManager::getLessonData(id);
  auto player = LessonDataPlayerReadAloud::create(std::move(document), id, guard([this](Value* part, PartStep kind) {
    nextCheck(part, kind);
  }));
  // The measures format ends on the result board; other lessons post and leave straight after
  // their last part.
  _isMeasuresFormat = player->lessonId().lessonNumber() == LESSON_ID_MEASURES_FORM;
  player->createQue(1);
  // A part without a display, or numbers the strip and the result display cannot count, refuse
  // the document here rather than stall the lesson on screen.
  player->checkQueuedParts();
  // The player is taken over only after its queue has been made and checked.
  _player = std::move(player);
  return SpeakingTaskSceneKit::displayAssetsList(_player->getResourcesList(), _player->lessonId());
}

// --- Life cycle ---------------------------------------------------------------------------------

void ReadAloud::createScene(platform::Event& e) {
  SceneContents::createScene(e);
  if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) {
    // The header's pause button goes to this scene's handler; a header of another class is left as
    // it is.
    bar->setCustomPauseButtonHandler(bind(&ReadAloud::onPushCloseButton));
  }
}

// Brings all state of an earlier visit back to its start, since the same scene object can be
// entered again. It leaves _player and _sceneParameter alone, because they already belong to the
// new visit.
void ReadAloud::startVisitAfresh() {
  visit_.begin();
  if (_pauseDialog) _pauseDialog->dismiss();
  _pauseDialog.reset();
  disposeDisplays();
  _outDisplay.reset();
  _inDisplay.reset();
  // With 0 as the type before, a first part of any other type counts as a change of type, and its
  // pull-down opens.
  _beforePartType = 0;
  _isDataSend = false;
  _postSucceeded = false;
  _leaving = false;
}

void ReadAloud::willEnterScene(platform::Event& e) {
  // The parameters and the player of this visit are in place since its display assets were
  // asked for; what an earlier visit built goes.
  startVisitAfresh();
  sceneParameter = e.data();
  stageCarpenter->start();
  // The common header stays in its hidden state under the read-aloud's own header.
  if (_headerBar) _headerBar->reset();
}

// Describes the displays for the stage builder. The creators run later, when the builder asks for
// them, so they capture all they need by value.
Value ReadAloud::displayPlan() {
  auto callback = guard([this](const std::string& type) {
    displayCallBack(type);
  });
  auto entry = [](const char* id, std::function<DisplayObjectPtr()> make) {
    return Value::object({{"id", id},
                          {"touchable", true},
                          {"creator", Value::function([make = std::move(make)](const platform::Array&) {
                             return Value::reference(std::static_pointer_cast<platform::Object>(make()));
                           })}});
  };
  // Local copies, so that the creators below capture the player and the scheduler themselves and
  // not this scene.
  auto player = _player;
  auto scheduler = juggler;
  using Part = ReadAloudConstructionDisplay;
  return Value::array(
      {entry(kConstructionId, [=] { return Part::create<ReadAloudConstructionDisplay>(scheduler, callback, player); }),
       entry(kConstructionCheckId,
             [=] { return Part::create<ReadAloudConstructionCheckDisplay>(scheduler, callback, player); }),
       entry(kEmphasisId, [=] { return Part::create<ReadAloudEmphasisDisplay>(scheduler, callback, player); }),
       entry(kPronunciationId,
             [=] { return Part::create<ReadAloudPronunciationDisplay>(scheduler, callback, player, nullptr); }),
       entry(kCommonId, [=] { return ReadAloudCommonDisplay::create(scheduler, callback); }),
       entry(kResultId,
             [=] { return ScenePronounceResultDisplay::create<ReadAloudResultDisplay>(scheduler, callback, player); })});
}

void ReadAloud::enterScene(platform::Event&) {
  // Without a player nothing is built, and nextCheck, finding no construction display, does
  // nothing either.
  if (!_player) return;
  _stageBuilder = std::make_unique<ResourcesSplitStageCarpenter>(displayPlan());
  _stageBuilder->create(SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this), this);
  auto find = [this](const char* id) { return _stageBuilder->getById(id); };
  // The casts must name the class each creator made; a mismatch gives null, not an error.
  _constructionDisplay = std::dynamic_pointer_cast<ReadAloudConstructionDisplay>(find(kConstructionId));
  _constructionCheckDisplay = std::dynamic_pointer_cast<ReadAloudConstructionCheckDisplay>(find(kConstructionCheckId));
  _emphasisDisplay = std::dynamic_pointer_cast<ReadAloudEmphasisDisplay>(find(kEmphasisId));
  _pronunciationDisplay = std::dynamic_pointer_cast<ReadAloudPronunciationDisplay>(find(kPronunciationId));
  _commonDisplay = std::dynamic_pointer_cast<ReadAloudCommonDisplay>(find(kCommonId));
  _resultDisplay = std::dynamic_pointer_cast<ReadAloudResultDisplay>(find(kResultId));

  // All four start hidden, because later steps tell the current part from which display is
  // visible.
  for (ReadAloudConstructionDisplay* d : partDisplays()) {
    d->isMeasuresFormat(_isMeasuresFormat);
    d->setVisible(false);
  }
  _resultDisplay->setLessonID(_player->lessonId().string());
  _resultDisplay->setVisible(false);
  // The pull-down is made transparent rather than hidden; fadeInDisplays brings it in together
  // with the first part.
  _commonDisplay->setAlpha(0);

  // One strip serves the whole lesson; putStripOn hands it to the display about to be shown.
  _strip = SpeakingTaskSceneKit::partStrip(static_cast<int>(_player->stockLessonQueueData().size()), _player->nowPartNo());
  voiceInitialConfiguration();
  judgeAgent = PronounceJudgeCommon::instance()->judgeAgent();
  // Comes after the displays, strip and judge are in place, because the player's answer arrives in
  // nextCheck, which uses them.
  _player->next();
  setIsPausable(true);
}

void ReadAloud::voiceInitialConfiguration() {
  // The callbacks clear the shared microphone flag, enter the scene again or go home.
  SpeakingTaskSceneKit::checkMicrophone(
      visit_, weak_from_this(), [] { micEnable() = false; }, bind(&ReadAloud::retryScene), bind(&ReadAloud::gotoHome));
}

// The order is relied on: displayCallBack takes entries 2 and 3 as emphasis and pronunciation.
// Entries are null before the displays are built and after they are disposed.
std::array<ReadAloudConstructionDisplay*, 4> ReadAloud::partDisplays() const {
  return {_constructionDisplay.get(), _constructionCheckDisplay.get(), _emphasisDisplay.get(),
          _pronunciationDisplay.get()};
}

// Reached from several life cycle steps, so each pointer is reset after disposal and a repeated
// call finds nothing left to dispose. _outDisplay and _inDisplay hold references of their own;
// startVisitAfresh and exitScene clear those.
void ReadAloud::disposeDisplays() {
  if (_stageBuilder) _stageBuilder->removeRemovePool();
  for (const DisplayObjectPtr& d :
       std::initializer_list<DisplayObjectPtr>{_constructionDisplay, _constructionCheckDisplay, _emphasisDisplay,
                                               _pronunciationDisplay, _commonDisplay, _resultDisplay, _strip})
    if (d) d->dispose();
  _constructionDisplay.reset();
  _constructionCheckDisplay.reset();
  _emphasisDisplay.reset();
  _pronunciationDisplay.reset();
  _commonDisplay.reset();
  _resultDisplay.reset();
  _strip.reset();
}

void ReadAloud::exitScene(platform::Event& e) {
  // The visit ends before anything is taken down, so its end is known before the sounds and
  // displays go.
  visit_.end();
  if (_pauseDialog) _pauseDialog->dismiss();
  _pauseDialog.reset();
  SoundManager::resetSpeeches(true);
  // Every way out (the door, home or the login from a dialog, the pass-through to enter again)
  // gives back the judge holder and with it the microphone.
  PronounceJudgeCommon::dispose();
  disposeDisplays();
  _outDisplay.reset();
  _inDisplay.reset();
  _beforePartType = -1;
  SceneContents::exitScene(e);
}

void ReadAloud::didExitScene(platform::Event& e) {
  SceneContents::didExitScene(e);
  if (_stageBuilder) _stageBuilder->removeRemovePool();
}

void ReadAloud::destroyScene(platform::Event& e) {
  // The agent is kept when the scene is merely left, and goes only when the scene is destroyed.
  if (judgeAgent) judgeAgent->dispose();
  judgeAgent.reset();
  visit_.end();
  disposeDisplays();
  SceneContents::destroyScene(e);
  // Textures go last, after the displays that draw with them.
  ResourcesSplitSpriteManager::allDisposeTexture();
}

void ReadAloud::dispose() {
  visit_.end();
  disposeDisplays();
  // Released after disposeDisplays, which still uses the builder.
  _stageBuilder.reset();
  _pauseDialog.reset();
  _player.reset();
  SceneContents::dispose();
}

// --- The judges' microphone re-check and leaving --------------------------------------------------

void ReadAloud::micPauseScene() { pauseStep(false); }

void ReadAloud::setMicEnable(bool enabled) { micEnable() = enabled; }

// Enters this scene again by way of the transition scene, with the same parameters, so the lesson
// data is loaded anew.
void ReadAloud::retryScene() {
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value{{"params", Value{{"next", className()}, {"option", Value{{"params", _sceneParameter}}}}}});
}

void ReadAloud::gotoHome() { ScenesPreference::gotoHome(); }

// Plays the part-start sound after a short delay. The call is tied to this visit, since the scene
// may be left before the delay is over.
void ReadAloud::playSEPartStart(std::function<void()> completion) {
  auto* engine = platform::Engine::current();
  auto play = visit_.guard(
      [completion = std::move(completion)] {
        // The completion runs whatever result the sound reports, so a sound that fails does not
        // hold up what follows.
        SoundManager::playForResourceSplit(kPartStartSound, [completion](bool) {
          if (completion) completion();
        });
      },
      weak_from_this());
  // With no engine there is no scheduler for the delay, so the sound starts at once.
  if (!engine) return play();
  engine->juggler().delayedCall(std::move(play), PART_START_SOUND_DELAY);
}

// --- Parts --------------------------------------------------------------------------------------

void ReadAloud::putStripOn(const DisplayObjectPtr& display) {
  if (_strip && display) std::static_pointer_cast<platform::DisplayObjectContainer>(display)->addChild(_strip);
}

// The player's answer to next(): either a part to show or the end of the lesson. It resets the
// display on show and notes it as outgoing, then fills and brings in the next one.
void ReadAloud::nextCheck(Value* part, PartStep kind) {
  // Drops a late answer, when the scene is leaving or its displays are gone.
  if (_leaving || !_constructionDisplay) return;
  const bool next = kind == LessonDataPlayerReadAloud::SCENE_TYPE_NEXT;
  // Reset whether visible or not. It is not noted as outgoing here; callCheckUp does that when the
  // check-up takes its place.
  _constructionDisplay->resetUI();
  if (shownNow(_emphasisDisplay)) {
    _outDisplay = _emphasisDisplay;
    _emphasisDisplay->resetUI();
  }
  if (shownNow(_constructionCheckDisplay)) {
    _outDisplay = _constructionCheckDisplay;
    _constructionCheckDisplay->resetUI();
    _constructionCheckDisplay->activeButtons(next);
  }
  if (shownNow(_pronunciationDisplay)) {
    _outDisplay = _pronunciationDisplay;
    _pronunciationDisplay->resetUI();
  }
  if (next && part) {
    playSEPartStart();
    const int type = intOf((*part)["partType"]);
    std::shared_ptr<ReadAloudConstructionDisplay> shown;
    if (type == PART_TYPE_CONSTRUCTION) shown = _constructionDisplay;
    else if (type == PART_TYPE_EMPHASIS) shown = _emphasisDisplay;
    else if (type == PART_TYPE_PRONUNCIATION) shown = _pronunciationDisplay;
    if (shown) {
      // Filled before the change begins, so the display is complete when it fades in.
      shown->updateUI(*part, _player->lessonName());
      putStripOn(shown);
      _inDisplay = shown;
    }
    const Value& step = (*part)["stepExplanationImageFile"];
    // A part without its own image keeps the one shown before.
    if (step.isString() && !step.asString().empty()) _commonDisplay->updateImage(step.asString());
    if (_strip) _strip->setNowQuesntionNumber(_player->nowPartNo());
    // The pull-down opens by itself only for a new type: parts of types 1, 1, 3 open it at the
    // first and the third.
    const bool typeChanged = type != _beforePartType;
    _beforePartType = type;
    displayChange(typeChanged);
    return;
  }
  if (kind != LessonDataPlayerReadAloud::SCENE_TYPE_FINISH) return;
  // Without a result board the end of the queue goes straight to posting and leaving.
  if (!_isMeasuresFormat) return postingStep();
  _commonDisplay->setVisible(false);
  _resultDisplay->updateUI(_player->lessonName());
  _inDisplay = _resultDisplay;
  // The records go out while the board is on show. Closing the board later finds _isDataSend set
  // and leaves without a second post.
  postRecords(false);
  displayChange(false);
}

// The one entry for requests from the part displays, the pull-down and the result board, told
// apart by their type string. The quit question's yes uses it too.
void ReadAloud::displayCallBack(const std::string& type) {
  if (_leaving || !_player) return;
  if (type == ReadAloudConstructionDisplay::TYPE_CALL_CONSTRUCTION_CHECK_UP_DISPLAY) {
    callCheckUp();
  } else if (type == ReadAloudConstructionCheckDisplay::TYPE_CALL_CONSTRUCTION_DISPLAY) {
    callConstruction();
  } else if (type == ReadAloudConstructionDisplay::TYPE_CALL_NEXT_LESSON) {
    _player->next();
  } else if (type == ReadAloudConstructionDisplay::TYPE_CALL_CLOSE) {
    callClose();
  } else if (type == ReadAloudCommonDisplay::TYPE_OPEN || type == ReadAloudCommonDisplay::TYPE_CLOSE) {
    const bool open = type == ReadAloudCommonDisplay::TYPE_OPEN;
    // The pull-down lies over the part, so emphasis and pronunciation pause while it is open. The
    // two construction displays are left out, as in getVisibleDisplay.
    for (ReadAloudConstructionDisplay* d : {partDisplays()[2], partDisplays()[3]}) {
      if (!d || !d->visible()) continue;
      if (open) d->pause();
      else d->resume();
    }
  }
}

void ReadAloud::callCheckUp() {
  _outDisplay = _constructionDisplay;
  Value* checkUp = nullptr;
  // Queue parts and check-ups are separate lists, joined by displayNum; the first match is taken.
  for (Value* p : _player->constructionCheckUpData())
    if (intOf((*p)["displayNum"]) == _player->nowDisplayNum()) {
      checkUp = p;
      break;
    }
  // Nothing has faded yet, so the construction display stays on show behind the dialog.
  if (!checkUp) {
    SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::SCENE_PRONOUNCE_READ_ALOUND_DATA_NULL));
    return;
  }
  _constructionCheckDisplay->resetUI();
  _constructionCheckDisplay->updateUI(*checkUp, _player->lessonName());
  putStripOn(_constructionCheckDisplay);
  _inDisplay = _constructionCheckDisplay;
  displayChange(false);
}

// Goes back without refilling or resetting, so the construction display returns as the member left
// it.
void ReadAloud::callConstruction() {
  _outDisplay = _constructionCheckDisplay;
  _inDisplay = _constructionDisplay;
  putStripOn(_constructionDisplay);
  displayChange(false);
}

void ReadAloud::callClose() {
  // Closing on the last part may post the results, so the visible display gets lastAddModel first,
  // before postingStep hands the result list over. Only one display is visible at a time, hence
  // the break.
  if (!_isMeasuresFormat && _player->isLast()) {
    for (ReadAloudConstructionDisplay* d : partDisplays())
      if (d && d->visible()) {
        d->lastAddModel();
        break;
      }
  }
  postingStep();
}

// Decides whether closing also posts. Records are due on the last part of an ordinary lesson, or
// with the result board on show. Closing on part 2 of 5 therefore leaves at once, and
// lessonFinished is false.
void ReadAloud::postingStep() {
  // No new pause question may come up while the scene posts and leaves.
  setIsPausable(false);
  const bool due = (!_isMeasuresFormat && _player->isLast()) || shownNow(_resultDisplay);
  if (_isDataSend || !due) return leave();
  postRecords(true);
}

void ReadAloud::postRecords(bool leaveAfter) {
  // Set before the answer arrives, not after it, so that a visit sends its records once. Success
  // is kept apart in _postSucceeded.
  _isDataSend = true;
  auto posted = visit_.guard(
      [this, leaveAfter] {
        _postSucceeded = true;
        if (leaveAfter) leave();
      },
      weak_from_this());
  ScenePronouncePostData::postLessonDataReadAlound(_player->lessonId().string(), parameter("lessonKind"),
                                                   parameter("courseId"), parameter("year"), parameter("monthId"),
                                                   _player->readAloudResultModelList(), std::move(posted));
}

void ReadAloud::leave() {
  // Both a post's answer and a close can lead here, and only the first of them may change the
  // scene.
  if (_leaving) return;
  _leaving = true;
  LoadingIndicator::show(true);
  PronounceJudgeCommon::dispose();
  // Finished only when this visit's records reached the server.
  _sceneParameter.set("lessonFinished", _postSucceeded);
  StoryBoard::gotoScene(Value(SceneNames::SPEAKING_PART_DOOR), Value{{"params", _sceneParameter}});
}

// --- Display change -------------------------------------------------------------------------------

void ReadAloud::fade(const DisplayObjectPtr& target, double alpha, double seconds, std::function<void()> done) {
  // An empty function is left empty: wrapped, it would look callable and throw when called.
  if (done) done = visit_.guard(std::move(done), weak_from_this());
  SpeakingTaskSceneKit::fade(target, alpha, seconds, std::move(done));
}

// Changes displays in two steps, out and then in. The first part has nothing to fade out and goes
// straight to the second step.
void ReadAloud::displayChange(bool openPullDown) {
  if (!_outDisplay) return fadeInDisplays(openPullDown);
  _commonDisplay->setAlpha(1);
  // Touch is off for the whole change, so a control cannot be pressed twice while it fades.
  _commonDisplay->setTouchable(false);
  fade(_commonDisplay, 0, DISPLAY_OUT_TIME, {});
  _outDisplay->setAlpha(1);
  _outDisplay->setTouchable(false);
  // The pull-down fades out alongside, but only the end of this fade starts the second step.
  fade(_outDisplay, 0, DISPLAY_OUT_TIME, guard([this, openPullDown] {
    fadeInDisplays(openPullDown);
  }));
}

// Hiding must come before showing: when two emphasis parts follow each other, _outDisplay and
// _inDisplay are the same object, and the other order would leave it hidden.
void ReadAloud::fadeInDisplays(bool openPullDown) {
  if (_outDisplay) {
    _outDisplay->setVisible(false);
    // Restored while hidden, so the display is ready for its next use.
    _outDisplay->setAlpha(1);
    _outDisplay->setTouchable(true);
  }
  if (!_inDisplay || !_commonDisplay) return;
  _inDisplay->setTouchable(false);
  _inDisplay->setAlpha(0);
  _inDisplay->setVisible(true);
  // Weak references, because the displays may be disposed before the fade ends.
  std::weak_ptr<platform::DisplayObject> in = _inDisplay, pullDown = _commonDisplay;
  fade(_inDisplay, 1, DISPLAY_IN_TIME, [in, pullDown] {
    if (auto d = in.lock()) d->setTouchable(true);
    if (auto p = pullDown.lock()) p->setTouchable(true);
  });
  _commonDisplay->setAlpha(0);
  // Must follow setVisible(true) above, because displayCallBack passes an opening pull-down on to
  // visible displays alone.
  if (openPullDown) _commonDisplay->onPushBtnCheck();
  fade(_commonDisplay, 1, DISPLAY_IN_TIME, {});
}

// --- Pause --------------------------------------------------------------------------------------

void ReadAloud::onPushCloseButton() {
  // Only announces the pause; whether the quit question appears is decided in pauseStep.
  UIFactory::tapSound();
  dispatchEventWith(PAUSE_PAUSED);
}

// The display that a pause must stop. For the two construction displays it is null, so they get
// neither pause nor resume.
IPausable* ReadAloud::getVisibleDisplay() {
  if (shownNow(_emphasisDisplay)) return _emphasisDisplay.get();
  if (shownNow(_pronunciationDisplay)) return _pronunciationDisplay.get();
  if (shownNow(_resultDisplay)) return _resultDisplay.get();
  return nullptr;
}

bool ReadAloud::getActiveDisplay() {
  for (ReadAloudConstructionDisplay* d : partDisplays())
    if (d && d->visible()) return d->isDialog();
  // A paused board counts as an open dialog, which is why resumePausedScene makes an exception for
  // it; otherwise it could never be resumed.
  if (shownNow(_resultDisplay)) return _resultDisplay->isPaused();
  return false;
}

bool ReadAloud::isDisplayDialogOpen() {
  return getActiveDisplay() || (_commonDisplay && _commonDisplay->isActive() && _commonDisplay->visible());
}

void ReadAloud::pauseScene(platform::Event& e) {
  SceneContents::pauseScene(e);
  // The quit question is allowed only while the microphone flag is set. micPauseScene passes false
  // and so never raises it.
  pauseStep(micEnable());
}

// Raises the quit question if nothing else is open, and pauses the visible display while a
// question stands. Without a question the display runs on.
void ReadAloud::pauseStep(bool questionAllowed) {
  // Left out while the parts dialog has its sample marked as played.
  if (!ReadAloudPronounciationPartsDialog::samplePlayed) PronounceSoundManager::PauseResumeFunction();
  IPausable* visible = getVisibleDisplay();
  // An existing question, an open pull-down or a shown dialog each prevent a second one on top.
  if (!_pauseDialog && !isDisplayDialogOpen() && !ReadAloudPronounciationPartsDialog::isShowed && questionAllowed) {
    _pauseDialog = platform::make<PauseModalDialog>(Value(), bind(&ReadAloud::pauseModalDialogNo),
                                                    bind(&ReadAloud::pauseModalDialogYes));
    _pauseDialog->start();
  }
  if (_pauseDialog && visible) visible->pause();
}

void ReadAloud::pauseModalDialogNo() {
  // The question is closed before the resume is announced, so it is no longer in the way when the
  // scene resumes.
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, false);
  dispatchEventWith(PAUSE_RESUMED);
}

void ReadAloud::pauseModalDialogYes() {
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
  // Takes the same way as a display's own close, so the rules for posting hold here too.
  displayCallBack(ReadAloudConstructionDisplay::TYPE_CALL_CLOSE);
}

void ReadAloud::resumePausedScene(platform::Event&) {
  // The scene's pause manager stays as it is: nothing of the scene runs on its scheduler.
  if (isDisplayDialogOpen() && !shownNow(_resultDisplay)) return;
  // With a construction display on show there is nothing to resume.
  if (IPausable* visible = getVisibleDisplay()) visible->resume();
}

}  // namespace lexoria
