/*
 * Runs a speaking task in which one question display serves all parts and one board is refilled
 * for each part's result. The player's steps arrive in nextCheck, which fills the question display
 * and fades to it; what the displays report goes through the base class, which comes back here to
 * callResult or, for a single question, retryQuestionCallBack. Fades between displays go through
 * change, which also keeps nowDisplay_ current. The displays exist from buildDisplays until
 * disposeDisplays, so the methods between them test the pointers before use.
 */
#include "scenes/speakingPart/timedTasks/ScenePronounceDescription.h"

#include <utility>

#include "dialog/HelpDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"
#include "platform/core/ClassRegistry.h"
#include "shell/SceneNames.h"

namespace lexoria {

using platform::Value;
using Display = ScenePronounceQuestionTimerTypeBaseDisplay;

std::shared_ptr<ScenePronounceDescription> ScenePronounceDescription::create() {
  return SceneContents::makeScene<ScenePronounceDescription>();
}

void ScenePronounceDescription::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::PRONOUNCE_DESCRIPTION,
                                          [] { return std::static_pointer_cast<platform::Object>(create()); });
}

std::string ScenePronounceDescription::className() const { return SceneNames::PRONOUNCE_DESCRIPTION; }

Value ScenePronounceDescription::requiredAssetsList() const {
  Value resources = Value::array();
  for (const char* path : {"images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.xml",
                           "images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.atf",
                           "images/qv_pela/QV_APP_N236/QV_APP_N236.xml", "images/qv_pela/QV_APP_N236/QV_APP_N236.atf",
                           "sounds/common/questions_a_sp.mp3", "sounds/common/questions_b.mp3"})
    resources.push(Value(path));
  // The help dialog's own assets join the same group, so they load with the scene's pictures and
  // sounds.
  for (const auto& r : HelpDialog::assetList.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::shared_ptr<LessonDataPlayerTimedSpeaking> ScenePronounceDescription::makePlayer(
    Value document, const std::string& lessonId, LessonDataPlayerTimedSpeaking::StepCallback onStep) {
  return LessonDataPlayerTimedSpeaking::create<LessonDataPlayerDescription>(std::move(document), lessonId,
                                                                           std::move(onStep));
}

void ScenePronounceDescription::buildDisplays() {
  _descriptionApproachDisplay =
      Display::create<DescriptionApproachDisplay>(juggler, displayCallbackForDisplays(), player_);
  _resultChartDisplay = ScenePronounceResultBaseDisplay::create<DescriptionResultChartTypeDisplay>(
      juggler, displayCallbackForDisplays(), retryCallbackForDisplays());
  // The board is added second and so lies above the question display; it stays hidden until
  // callResult fades to it.
  addChild(_descriptionApproachDisplay);
  addChild(_resultChartDisplay);
  _descriptionApproachDisplay->setLessonID(lessonIdText());
  _resultChartDisplay->setVisible(false);
  _resultChartDisplay->setLessonID(lessonIdText());
}

// Also runs on an entry where nothing has been built yet, hence the null tests. _outDisplay and
// _inDisplay are cleared too, because they share ownership and would keep a disposed display
// alive.
void ScenePronounceDescription::disposeDisplays() {
  if (_descriptionApproachDisplay) _descriptionApproachDisplay->dispose();
  if (_resultChartDisplay) _resultChartDisplay->dispose();
  _descriptionApproachDisplay.reset();
  _resultChartDisplay.reset();
  _outDisplay.reset();
  _inDisplay.reset();
}

void ScenePronounceDescription::nextCheck(Value* part, PartStep kind) {
  // Outside the measures format the finish step has nothing to show, since each part has already
  // had its board.
  if (kind == LessonDataPlayerTimedSpeaking::SCENE_TYPE_FINISH) {
    if (isMeasuresFormat_) callMeasuresFormatResult();
    return;
  }
  if (!part || !_descriptionApproachDisplay) return;
  _descriptionApproachDisplay->updateUI(*part, lessonName());
  // The strip is made in enterScene without a parent, and this line puts it on the display. Its
  // number is set here as well, which is why afterNextFromCallBack is empty in this class.
  if (pronounceQuestionNumber_) {
    _descriptionApproachDisplay->addChild(pronounceQuestionNumber_);
    pronounceQuestionNumber_->setNowQuesntionNumber(player_->nowPartNo());
  }
  // With the same display on both sides, change() hides it first, finds the outgoing side
  // invisible and goes straight to the fade-in. Otherwise the board fades out first, except before
  // the first part, when it is still hidden.
  if (isMeasuresFormat_) change(_descriptionApproachDisplay, _descriptionApproachDisplay);
  else change(_resultChartDisplay, _descriptionApproachDisplay);
  // A part that arrives while the quit dialog is open must not start running behind it.
  if (_pauseDialog) _descriptionApproachDisplay->pause();
}

void ScenePronounceDescription::beforeDisplayCallBack() {
  if (_descriptionApproachDisplay) _descriptionApproachDisplay->resetUI();
}

void ScenePronounceDescription::callResult() {
  if (!_resultChartDisplay) return;
  _resultChartDisplay->resetUI();
  const Value* part = player_->getNowData(player_->nowPartNo());
  _resultChartDisplay->updateUI(lessonName(), part ? *part : Value(), player_->getPartResultModel(player_->nowPartNo()));
  // The flag is true as long as isLastOfPerPart() is false.
  _resultChartDisplay->eraseOkButton(!isLastOfPerPart());
  change(_descriptionApproachDisplay, _resultChartDisplay);
}

void ScenePronounceDescription::retryQuestionCallBack(int partNum, int questionNum) {
  if (!_descriptionApproachDisplay) return;
  _descriptionApproachDisplay->resetUI();
  if (_resultChartDisplay && _resultChartDisplay->visible()) {
    _resultChartDisplay->resetUI();
    _resultChartDisplay->setVisible(false);
  }
  if (bPartResultDisplay_ && bPartResultDisplay_->visible()) bPartResultDisplay_->setVisible(false);
  // Kept in a member because callMeasuresFormatResult reads the part's type and number from it
  // when the retry ends.
  retryData_ = buildRetryData(partNum, questionNum);
  if (!retryData_.isObject()) return;
  // No fade is used here, so everything change() and fadeIn() may have left half done (alpha,
  // touch, visibility) is set by hand, and nowDisplay_ with it.
  _descriptionApproachDisplay->setAlpha(1);
  _descriptionApproachDisplay->setTouchable(true);
  _descriptionApproachDisplay->setVisible(true);
  nowDisplay_ = _descriptionApproachDisplay;
  _descriptionApproachDisplay->retryUpdate(retryData_, lessonName());
}

void ScenePronounceDescription::displayAnimation(const platform::DisplayObjectPtr& incoming) {
  change(_descriptionApproachDisplay, incoming);
}

// Fades one display out and then the other in. The incoming one is hidden at once, so the two are
// never visible together; a null incoming display leaves everything as it was.
void ScenePronounceDescription::change(const platform::DisplayObjectPtr& out, const platform::DisplayObjectPtr& in) {
  if (!in) return;
  _outDisplay = out;
  _inDisplay = in;
  nowDisplay_ = in;
  in->setVisible(false);
  // The fade must not keep a display alive, so the step holds weak pointers and skips a display
  // that has gone.
  std::weak_ptr<platform::DisplayObject> weakOut = out, weakIn = in;
  auto fadeInStep = guard([this, weakOut, weakIn] {
    // Alpha and touch are restored once the outgoing display is hidden, so that it can be shown
    // again later without carrying over the faded state.
    if (auto o = weakOut.lock()) {
      o->setVisible(false);
      o->setAlpha(1);
      o->setTouchable(true);
    }
    if (auto i = weakIn.lock()) fadeIn(i);
  });
  if (!out || !out->visible()) return fadeInStep();
  out->setAlpha(1);
  out->setTouchable(false);
  fade(out, 0, DISPLAY_OUT_TIME, fadeInStep);
}

IPausable* ScenePronounceDescription::getVisibleDisplay() {
  if (_descriptionApproachDisplay && _descriptionApproachDisplay->visible()) return _descriptionApproachDisplay.get();
  if (_resultChartDisplay && _resultChartDisplay->visible()) return _resultChartDisplay.get();
  if (bPartResultDisplay_ && bPartResultDisplay_->visible()) return bPartResultDisplay_.get();
  return nullptr;
}

}  // namespace lexoria
