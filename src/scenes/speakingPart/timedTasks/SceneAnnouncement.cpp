/*
 * Leads the announcement lesson through its parts by choosing, for each part type, a question
 * display and afterwards a result board. buildDisplays makes them once, hidden, and the later
 * steps reuse them: nextCheck shows a part's questions, callResult its board, and
 * retryQuestionCallBack a single question again. displayAnimation does the switching and sets
 * nowDisplay_, by which getVisibleDisplay finds what to pause. The virtual make functions and type
 * tests let a subclass put in other displays while keeping this flow.
 */
#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"

#include <utility>

#include "content/sound/SoundManager.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "platform/core/ClassRegistry.h"
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"
#include "scenes/speakingPart/results/AnnouncementResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeDisplay.h"
#include "shell/SceneNames.h"

namespace lexoria {

using platform::Value;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;
using Board = ScenePronounceResultBaseDisplay;

std::shared_ptr<SceneAnnouncement> SceneAnnouncement::create() { return SceneContents::makeScene<SceneAnnouncement>(); }

void SceneAnnouncement::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::ANNOUNCEMENT,
                                          [] { return std::static_pointer_cast<platform::Object>(create()); });
}

std::string SceneAnnouncement::className() const { return SceneNames::ANNOUNCEMENT; }

Value SceneAnnouncement::requiredAssetsList() const {
  Value resources = Value::array();
  for (const char* path : {"images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.xml",
                           "images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.atf",
                           "images/qv_pela/QV_APP_N236/QV_APP_N236.xml", "images/qv_pela/QV_APP_N236/QV_APP_N236.atf",
                           "sounds/common/questions_a_sp.mp3", "sounds/common/questions_b.mp3",
                           "sounds/common/se_speaking_start.mp3"})
    resources.push(Value(path));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::shared_ptr<LessonDataPlayerTimedSpeaking> SceneAnnouncement::makePlayer(
    Value document, const std::string& lessonId, LessonDataPlayerTimedSpeaking::StepCallback onStep) {
  return LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(std::move(document), lessonId, std::move(onStep));
}

// Type 9 counts when there is an opinion display or when it is judged; types 5 to 8 count just
// when judged. The conditions match questionDisplayFor, so a type listed here has a display to go
// to.
std::set<int> SceneAnnouncement::shownPartTypes() const {
  std::set<int> types;
  for (int type : {5, 6, 7, 8, 9})
    if ((type == 9 && hasOpinionDisplay()) || isJudgedType(type))
      types.insert(type);
  return types;
}

std::shared_ptr<Display> SceneAnnouncement::makeJudgedDisplay() {
  return Display::create<AnnouncementChartDisplay>(juggler, displayCallbackForDisplays(), player_);
}

std::shared_ptr<Board> SceneAnnouncement::makeResultChartDisplay() {
  return Board::create<AnnouncementResultChartTypeDisplay>(juggler, displayCallbackForDisplays(),
                                                          retryCallbackForDisplays());
}

std::shared_ptr<Board> SceneAnnouncement::makeResultListDisplay() {
  return Board::create<AnnouncementResultListTypeDisplay>(juggler, displayCallbackForDisplays(),
                                                         retryCallbackForDisplays());
}

// judgedDisplay_ is held by its base type and a subclass may make another kind. The cast then
// gives null and the total is 0.
int SceneAnnouncement::judgedFixScore() const {
  auto* judged = dynamic_cast<AnnouncementChartDisplay*>(judgedDisplay_.get());
  return judged ? judged->fixScore() : 0;
}

void SceneAnnouncement::judgedScoreReset() {
  if (auto* judged = dynamic_cast<AnnouncementChartDisplay*>(judgedDisplay_.get())) judged->scoreReset();
}

// Type 8 gets the judged display's fixed total; for the other types -1 takes its place.
int SceneAnnouncement::boardTotal(int type) const { return type == 8 ? judgedFixScore() : -1; }

// The displays receive player_ as it is now, so it has to be set before this runs. Without an
// opinion display that pointer stays null, and the loops skip it.
void SceneAnnouncement::buildDisplays() {
  const std::string lessonId = lessonIdText();
  judgedDisplay_ = makeJudgedDisplay();
  if (hasOpinionDisplay())
    opinionDisplay_ = Display::create<AnnouncementOpinionDisplay>(juggler, displayCallbackForDisplays(), player_);
  resultChartDisplay_ = makeResultChartDisplay();
  resultListDisplay_ = makeResultListDisplay();
  for (const platform::DisplayObjectPtr& d : std::initializer_list<platform::DisplayObjectPtr>{
           judgedDisplay_, opinionDisplay_, resultChartDisplay_, resultListDisplay_}) {
    if (!d) continue;
    // Hidden until displayAnimation brings one in; otherwise they would lie over each other.
    d->setVisible(false);
    d->setTouchable(true);
    addChild(d);
  }
  for (Display* d : {judgedDisplay_.get(), static_cast<Display*>(opinionDisplay_.get())})
    if (d) d->setLessonID(lessonId);
  for (Board* b : {resultChartDisplay_.get(), resultListDisplay_.get()})
    if (b) b->setLessonID(lessonId);
}

// Each display is disposed while the scene still holds it, and then let go. Null pointers
// afterwards make a second call harmless.
void SceneAnnouncement::disposeDisplays() {
  for (const platform::DisplayObjectPtr& d : std::initializer_list<platform::DisplayObjectPtr>{
           judgedDisplay_, opinionDisplay_, resultChartDisplay_, resultListDisplay_})
    if (d) d->dispose();
  judgedDisplay_.reset();
  opinionDisplay_.reset();
  resultChartDisplay_.reset();
  resultListDisplay_.reset();
}

// The judged test comes first, so a type 9 that is judged goes to the judged display even where an
// opinion display exists.
std::shared_ptr<Display> SceneAnnouncement::questionDisplayFor(int type) const {
  if (isJudgedType(type)) return judgedDisplay_;
  if (type == 9 && hasOpinionDisplay()) return opinionDisplay_;
  return nullptr;
}

std::shared_ptr<Board> SceneAnnouncement::partBoardFor(int type) const {
  if (type == 9 || type == 7) return resultChartDisplay_;
  if (type == 8 || type == 5 || type == 6) return resultListDisplay_;
  return nullptr;
}

void SceneAnnouncement::resetAllDisplays() {
  for (Display* d : {judgedDisplay_.get(), static_cast<Display*>(opinionDisplay_.get())})
    if (d) d->resetUI();
  for (Board* b : {resultChartDisplay_.get(), resultListDisplay_.get()})
    if (b) b->resetUI();
}

// There is one number strip for the scene, so it is attached to whichever display is being shown.
// The cast is unchecked: the display must be a container.
void SceneAnnouncement::putStripOn(const platform::DisplayObjectPtr& display) {
  if (pronounceQuestionNumber_ && display)
    std::static_pointer_cast<platform::DisplayObjectContainer>(display)->addChild(pronounceQuestionNumber_);
}

// Resetting comes first, before the type is known, so nothing of the last part remains even when
// no display fits the new one.
void SceneAnnouncement::nextCheck(Value* part, PartStep kind) {
  resetAllDisplays();
  if (kind == LessonDataPlayerTimedSpeaking::SCENE_TYPE_NEXT && part) {
    const int type = static_cast<int>((*part)["partType"].toNumber());
    auto shown = questionDisplayFor(type);
    if (!shown) return;
    displayAnimation(shown);
    shown->updateUI(*part, lessonName());
    putStripOn(shown);
    // A part can arrive while the pause dialog is open. The display was just filled, so it is held
    // at once and doesn't run behind the dialog.
    if (_pauseDialog) shown->pause();
  } else if (kind == LessonDataPlayerTimedSpeaking::SCENE_TYPE_FINISH && isMeasuresFormat_) {
    callMeasuresFormatResult();
  }
}

// The part is still the player's current one here: its type picks the board, and its number finds
// both the data and the stored record. A part without data gives the board an empty value.
void SceneAnnouncement::callResult() {
  const int type = player_->nowPartType();
  auto shown = partBoardFor(type);
  if (!shown) return;
  shown->resetUI();
  displayAnimation(shown);
  const Value* part = player_->getNowData(player_->nowPartNo());
  shown->updateUI(lessonName(), part ? *part : Value(), player_->getPartResultModel(player_->nowPartNo()),
                  boardTotal(type));
  shown->eraseOkButton(!isLastOfPerPart());
  putStripOn(shown);
}

void SceneAnnouncement::retryQuestionCallBack(int partNum, int questionNum) {
  resetAllDisplays();
  retryData_ = buildRetryData(partNum, questionNum);
  // A question that can't be found ends the retry here, with the displays already reset.
  if (!retryData_.isObject()) return;
  const int type = static_cast<int>(retryData_["partType"].toNumber());
  auto shown = questionDisplayFor(type);
  if (!shown) return;
  // The judged display keeps a running total across parts, so it is cleared before the question is
  // asked again; otherwise the retry would add to the lesson's points.
  if (isJudgedType(type)) judgedScoreReset();
  displayAnimation(shown);
  shown->retryUpdate(retryData_, lessonName());
}

// nowDisplay_ is compared by identity with the scene's own displays. The answer is null when
// nothing is shown, when something else is, or when the display can't be paused.
IPausable* SceneAnnouncement::getVisibleDisplay() {
  if (!nowDisplay_) return nullptr;
  const platform::DisplayObject* now = nowDisplay_.get();
  for (const platform::DisplayObject* d :
       {static_cast<const platform::DisplayObject*>(judgedDisplay_.get()), static_cast<const platform::DisplayObject*>(opinionDisplay_.get()),
        static_cast<const platform::DisplayObject*>(resultChartDisplay_.get()),
        static_cast<const platform::DisplayObject*>(resultListDisplay_.get()),
        static_cast<const platform::DisplayObject*>(bPartResultDisplay_.get())})
    if (d && d == now) return dynamic_cast<IPausable*>(nowDisplay_.get());
  return nullptr;
}

// The judged display, when there is one, stops its own timers; without it the speech is stopped
// directly.
void SceneAnnouncement::disposeDisplay() {
  if (judgedDisplay_) judgedDisplay_->timerDispose();
  else SoundManager::stopSpeech();
}

void SceneAnnouncement::displayAnimation(const platform::DisplayObjectPtr& incoming) {
  if (!incoming) return;
  platform::DisplayObjectPtr previous = nowDisplay_;
  // Changed before the fades begin, so a pause during the change already reaches the incoming
  // display.
  nowDisplay_ = incoming;
  if (!previous) return fadeIn(incoming);
  previous->setAlpha(1);
  // Taps on the outgoing display are shut off while it fades, and allowed again once it is hidden,
  // ready for its next use.
  previous->setTouchable(false);
  // Weak pointers keep the fade from holding displays alive: one released by disposeDisplays
  // meanwhile is simply skipped. The new display fades in after the old one is gone, and if both
  // are the same it goes out and comes back.
  std::weak_ptr<platform::DisplayObject> out = previous, in = incoming;
  fade(previous, 0, DISPLAY_OUT_TIME, guard([this, out, in] {
    if (auto o = out.lock()) {
      o->setVisible(false);
      o->setAlpha(1);
      o->setTouchable(true);
    }
    if (auto i = in.lock()) fadeIn(i);
  }));
}

}  // namespace lexoria
