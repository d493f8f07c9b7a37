/*
 * Runs a description question from its sound and preparation to a recording that OK puts on
 * record, with two extra text lines above the question area. questionUpDateUI keeps the question
 * for startTimer, and finishTimer opens the record button. _recordedVoice and _speakingNum gather
 * the answer: recording presses raise the count, stops replace the sound, and OK hands both over.
 * pause does part of that work, since it stops a running recording before OK reads the sound.
 */
#include "scenes/speakingPart/timedTasks/DescriptionApproachDisplay.h"

#include <utility>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/PronounceSoundManager.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"

namespace lexoria {

using platform::Value;
using Base = FreeAnswerQuestionDisplay;

namespace {
// The two lines lie under the header band, one above the other.
constexpr double kInfoY = 149, kHintY = 225, kLineHeight = 76;
// The area is given by its centre, so it reaches from 620 - 240 = 380 down to 860; the message
// line above it is measured from that 380.
constexpr double kAreaWidth = 1880, kAreaHeight = 480, kAreaCentreX = 1104, kAreaCentreY = 620;
}  // namespace

DescriptionApproachDisplay::DescriptionApproachDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                                                       std::shared_ptr<LessonDataPlayerTimedSpeaking> player)
    : Base(std::move(scheduler), std::move(callback)), _playerDescription(std::move(player)) {}

// The ids have to match those setStage looks up. The base's buttons follow the display's own
// entries.
Value DescriptionApproachDisplay::bottomAreaImageList() {
  Value list = Value::array({
      Value{{"id", "hintBase"}, {"name", "hint_base"}, {"x", 0}, {"y", kHintY}},
      Value{{"id", "infoBase"}, {"name", "info_base"}, {"x", 0}, {"y", kInfoY}},
      Value{{"id", "infoText"}, {"text", " "}, {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR},
            {"fontSize", 46}},
      Value{{"id", "hintText"}, {"text", " "}, {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR},
            {"fontSize", 46}},
  });
  const Value buttons = Base::bottomAreaImageList();
  for (const Value& entry : buttons.arr()) list.push(entry);
  return list;
}

// With these numbers the free band runs from 225 + 76 = 301 to 380, which leaves 79 for the
// message.
Value DescriptionApproachDisplay::questionMessageTextAreaList() {
  // Between the two lines and the question area.
  return Value::array({messageLineBetween(kHintY + kLineHeight, kAreaCentreY - kAreaHeight / 2)});
}

Value DescriptionApproachDisplay::scrollAreaList() {
  return Value::array({questionAreaEntry(kAreaWidth, kAreaHeight, kAreaCentreX, kAreaCentreY)});
}

void DescriptionApproachDisplay::setStage() {
  Base::setStage();
  // The cast gives null when the id is missing or isn't a text field.
  _hintText = std::dynamic_pointer_cast<platform::TextField>(_carpenter->getById("hintText"));
  _infoText = std::dynamic_pointer_cast<platform::TextField>(_carpenter->getById("infoText"));
  _hintBase = _carpenter->getById("hintBase");
  _infoBase = _carpenter->getById("infoBase");
  const auto& view = ApplicationView::view();
  // The bands follow the full width of the view, which may start left of the logical area. Without
  // a view they start at 0 and take the logical width.
  for (const auto& base : {_hintBase, _infoBase}) {
    if (!base) continue;
    base->setX(view ? view->fullLeft() : 0);
    base->setWidth(view ? view->fullWidth() : ApplicationView::kLogicalWidth);
  }
}

void DescriptionApproachDisplay::resetQuestionUI() {
  Base::resetQuestionUI();
  setLine(_hintText, _hintBase, "");
  setLine(_infoText, _infoBase, "");
  _recordedVoice.reset();
  _speakingNum = 0;
}

// A hint or information entry that isn't a string becomes an empty line, so text from the question
// before can't remain.
void DescriptionApproachDisplay::questionUpDateUI(const Value& question) {
  Base::questionUpDateUI(question);
  _lessonDate = question;
  _isPaused = false;
  setLine(_hintText, _hintBase, question["hintTxt"].isString() ? question["hintTxt"].asString() : "");
  setLine(_infoText, _infoBase, question["addInfo"].isString() ? question["addInfo"].asString() : "");
}

// Reads the question kept by questionUpDateUI, which must have run first. A sound entry that isn't
// a string is passed on as no sound.
void DescriptionApproachDisplay::startTimer() {
  const Value& sound = _lessonDate["qPart"]["soundFile"];
  startTimerAfterQuestionPartSound(*judgeAgent,
                                   sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt);
}

void DescriptionApproachDisplay::finishTimer() {
  if (auto rec = button("btnRec")) rec->activate();
}

void DescriptionApproachDisplay::onPushBtnRec() {
  // Counted at the press, before the recording starts, so a recording broken off early counts too:
  // three presses before OK put 3 into the record.
  ++_speakingNum;
  startRecording([this] {
    onPushBtnRecStop();
    if (auto play = button("btnPlay")) play->deactivate();
  });
}

// Pause and the question's sound button come through this override as well, so the blinking ends
// however the recording is stopped.
void DescriptionApproachDisplay::onPushBtnRecStop() {
  Base::onPushBtnRecStop();
  PronouncePartsTweenManager::stopBlinkAnimation();
}

void DescriptionApproachDisplay::onPushBtnPlay() {
  if (auto stop = button("btnPlayStop")) PronouncePartsTweenManager::blinkAnimation(stop);
  Base::onPushBtnPlay();
  judgeAgent->playRecordedVoice(guard([this](bool) {
    auto stop = button("btnPlayStop");
    // A hidden stop button means the playback slot has already changed, for example through
    // onPushBtnPlayStop. A late end of playback must then leave the buttons and any newer blinking
    // alone.
    if (!stop || !stop->visible()) return;
    PronouncePartsTweenManager::stopBlinkAnimation();
    showSlot("btnPlay");
  }));
}

void DescriptionApproachDisplay::onPushBtnPlayStop() {
  PronouncePartsTweenManager::stopBlinkAnimation();
  PronouncingJudgeAgent::stopPlayingVoice();
  showSlot("btnPlay");
}

void DescriptionApproachDisplay::onPushBtnRetry() {
  Base::onPushBtnRetry();
  // Dropped so that OK without a new recording doesn't put the rejected one on record.
  // _speakingNum stays and goes on counting.
  _recordedVoice.reset();
  PronouncingJudgeAgent::stopPlayingVoice();
  if (auto play = button("btnPlay")) play->activate();
}

void DescriptionApproachDisplay::onPushOkButton() {
  if (_displayQuestionArea) _displayQuestionArea->soundStopState(true);
  // The pause stops a recording under way, so that this recording goes into the record.
  pause();
  if (_questionController) {
    // Read before next() moves the controller on. A first pass adds a record with the count; a
    // retry changes just the sound of the stored record, here and not in callBackFinish.
    const int question = _questionController->nowQuestionNum();
    if (!_questionRetryFlg) {
      addChartTypeResultModel(question, _recordedVoice, false, 0, 0, 0, _speakingNum, -1);
    } else if (_playerDescription) {
      if (auto record = _playerDescription->getPartResultModel(_partNum)) record->updateSoundFlg(_recordedVoice, question);
    }
  }
  if (_lessonTimer) _lessonTimer->dispose();
  _retiredTimer = std::move(_lessonTimer);
  if (_questionController) _questionController->next();
}

void DescriptionApproachDisplay::pause() {
  _isPaused = true;
  PronounceSoundManager::pauseSpeech();
  // A recording isn't held but ended and kept; resume doesn't start it again.
  if (PronouncingJudgeAgent::getMicStatus()) onPushBtnRecStop();
  if (_lessonTimer) _lessonTimer->stop();
}

void DescriptionApproachDisplay::resume() {
  _isPaused = false;
  if (_lessonTimer) _lessonTimer->start();
  // A failure to resume the speech must not keep the base's resume from running.
  try {
    PronounceSoundManager::resumeSpeech();
  } catch (const std::exception&) {
  }
  Base::resume();
}

void DescriptionApproachDisplay::callBackFinish() {
  Base::callBackFinish();
  // OK has already updated the stored record in a retry, so the part's list isn't handed to the
  // player again.
  if (_questionRetryFlg) {
    sendToScene(TYPE_CALL_RETRY_NEXT);
    return;
  }
  storePartRecords(_playerDescription.get());
}

}  // namespace lexoria
