/*
 * Builds the stage from plan lists and takes each question of a part from reset to the end of its
 * preparation time. The question controller calls callBackQuestion, which leads through the
 * optional start popup and the start sounds to questionUpDateUI and questionStart, and then to
 * startTimer and the finishTimer hook. Stage objects are looked up by id in the carpenter, so
 * setStage has to run before any button, label or bar can change. Most steps are virtual and later
 * steps run from callbacks, so an override that does not call on ends the chain there. Recording,
 * playback and judging are not started here; the button handlers only switch what is shown.
 */
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"

#include <utility>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"
#include "lesson/LessonID.h"
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/core/Trace.h"
#include "shell/HardwareInfo.h"
#include "speech/PronouncingJudgeAgent.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;
using Base = ScenePronounceQuestionTimerTypeBaseDisplay;

namespace {

// These two arrays are paired by index, and the ids must match those in bottomAreaImageList.
// showSlot walks both with one counter, so a new slot button needs its label at the same position.
const char* const kSlots[] = {"btnRec", "btnRecStop", "btnPlay", "btnPlayStop"};
const char* const kSlotLabels[] = {"btnRecTxt", "btnRecStopTxt", "btnPlayTxt", "btnPlayStopTxt"};

// The display's numbers: the record and play slot (its buttons and labels on its base), the OK
// and retry buttons, the title on the middle of the header band and the directive below it, the
// question area, and the preparation bar (its icon above it) sinking to its bottom edge.
constexpr struct {
  // Offsets are added to the slot's corner: buttons land at 974 + 30 = 1004, 900 + 30 = 930 and
  // labels at 994, 1162.
  double slotX = 974, slotY = 900;
  double slotButtonDx = 30, slotButtonDy = 30;
  double slotLabelDx = 20, slotLabelDy = 262;
  Placement ok{1808, 1062};
  Placement retryBase{1470, 970};
  Placement retry{1500, 1000};
  double titleCentreY = 74;
  double messageX = 164, messageY = 290, messageMaxWidth = 1880;
  // Centre and size give a left edge of 1104 - 940 = 164, the same as messageX, and a top edge of
  // 700 - 320 = 380. Changing the width or the centre alone breaks that alignment with the
  // directive.
  double areaWidth = 1880, areaHeight = 640, areaCentreX = 1104, areaCentreY = 700;
  double barX = 60, barBottom = 940;
  double iconDx = -20, iconDy = -100;
  double barWidth = 50;
} AT;

void openError(const char* code) { SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(code)); }

// A null id suits a picture that is not looked up again; one that is moved, hidden or resized
// later needs an id.
Value image(const char* id, const char* name, double x, double y) { return SpeakingTaskSceneKit::planImage(id, name, x, y); }

}  // namespace

Base::ScenePronounceQuestionTimerTypeBaseDisplay(PausableJugglerPtr scheduler, SceneCallback callback)
    : _scheduler(std::move(scheduler)), _callback(std::move(callback)) {}

Base::~ScenePronounceQuestionTimerTypeBaseDisplay() = default;

// dispose() empties the callback, so a late call after that sends nothing.
void Base::sendToScene(const std::string& type) {
  if (_callback) _callback(type);
}

// --- Stage ------------------------------------------------------------------------------------

Value Base::bgImageList() { return Value::array({image("background", "bg-1_n228_n231_n232_n229_n233_n235", 0, 0)}); }

Value Base::bgPartsImageList() { return Value::array({image(nullptr, "bg-2_n229_n233_n235", 0, 0)}); }

Value Base::bottomAreaImageList() {
  // A button that plays the tap sound when triggered, unless `tapped` is false.
  auto press = [this](void (Base::*hook)(), bool tapped = true) {
    if (!tapped) return SpeakingTaskSceneKit::planButton(bind(hook));
    return SpeakingTaskSceneKit::planButton(UIFactory::tapped(bind(hook)));
  };
  // Speech is stopped before the hook runs, so a subclass's onPushOkButton can start its own sound
  // without this press cutting it off.
  auto okPress = SpeakingTaskSceneKit::planButton(UIFactory::tapped(guard([this] {
    SoundManager::stopSpeech();
    onPushOkButton();
  })));
  // All four slot buttons share one position, and so do their labels. They rely on showSlot to
  // keep a single pair visible.
  const double labelX = AT.slotX + AT.slotLabelDx, labelY = AT.slotY + AT.slotLabelDy;
  const double buttonX = AT.slotX + AT.slotButtonDx, buttonY = AT.slotY + AT.slotButtonDy;
  // The recording slot's buttons are silent.
  auto slotButton = [&](const char* id, const char* name, void (Base::*hook)()) {
    return Value{{"id", id}, {"name", name}, {"button", press(hook, false)}, {"x", buttonX}, {"y", buttonY}};
  };
  return Value::array({
      Value{{"id", "btnOk"}, {"name", "btn_ok"}, {"button", okPress}, {"x", AT.ok.x}, {"y", AT.ok.y}},
      image("btnRetryBase", "btn_retry_base", AT.retryBase.x, AT.retryBase.y),
      image(nullptr, "btn_user_voice_base", AT.slotX, AT.slotY),
      image("btnRecTxt", "btn_rec_off_txt", labelX, labelY),
      image("btnRecStopTxt", "btn_rec_stop_on_txt", labelX, labelY),
      image("btnPlayTxt", "btn_play_off_txt", labelX, labelY),
      image("btnPlayStopTxt", "btn_play_stop_on_txt", labelX, labelY),
      Value{{"id", "btnRetry"}, {"name", "btn_retry_on"}, {"button", press(&Base::onPushBtnRetry)}, {"x", AT.retry.x},
            {"y", AT.retry.y}},
      slotButton("btnRec", "btn_rec_on", &Base::onPushBtnRec),
      slotButton("btnRecStop", "btn_rec_stop_on", &Base::onPushBtnRecStop),
      slotButton("btnPlay", "btn_play_on", &Base::onPushBtnPlay),
      slotButton("btnPlayStop", "btn_rec_stop_on", &Base::onPushBtnPlayStop),
  });
}

Value Base::commonButtonImageList() {
  auto press = [this](void (Base::*hook)()) { return SpeakingTaskSceneKit::planButton(UIFactory::tapped(bind(hook))); };
  return SpeakingTaskSceneKit::planCloseAndHelp("btn_close_n227_n235", press(&Base::onPushCloseButton),
                                                "btn_help_n227_n235", press(&Base::onPushHelpButton));
}

Value Base::lessonNameTextAreaList() { return SpeakingTaskSceneKit::planTitleText("titleText"); }

Value Base::questionMessageTextAreaList() {
  return SpeakingTaskSceneKit::planMessageText("messageText", AT.messageX, AT.messageY);
}

// Starts from this class's own directive entry and replaces its style, top and limits. The
// qualified call lets a subclass build its questionMessageTextAreaList override from this method
// without recursing. A band from 290 to 380 gives a maximum height of 90.
Value Base::messageLineBetween(double top, double bottom) {
  Value style{{"hAlign", "left"}, {"vAlign", "center"}, {"autoSize", "none"}, {"autoScale", true}};
  Value entry = Base::questionMessageTextAreaList()[0];
  entry.set("style", style);
  entry.set("y", top);
  entry.set("maxWidth", AT.messageMaxWidth);
  entry.set("maxHeight", bottom - top);
  return entry;
}

// The plan wants a top left corner, so half the size is taken off the centre: width 1880 at centre
// 1104 gives x 164. The area itself is made when the creator function is called, and its two
// callbacks lead to virtual hooks.
Value Base::questionAreaEntry(double width, double height, double cx, double cy) {
  return Value{{"id", "displayQuestionArea"},
               {"touchable", true},
               {"x", cx - width / 2},
               {"y", cy - height / 2},
               {"creator", Value::function(guard([this, width, height](const std::vector<Value>&) {
                  auto area = platform::make<DisplayQuestionArea>(
                      width, height, _scheduler,
                      guard([this] {
                        onPushQuestionPlaySoundButton();
                      }),
                      guard([this] {
                        questionPlaySoundComplete();
                      }));
                  // Stored as the display object base type; setScrollArea casts it back to
                  // DisplayQuestionArea.
                  return Value::reference(std::static_pointer_cast<platform::DisplayObject>(area));
                }))}};
}

Value Base::scrollAreaList() {
  return Value::array({questionAreaEntry(AT.areaWidth, AT.areaHeight, AT.areaCentreX, AT.areaCentreY)});
}

Value Base::timeAreaList() {
  // The top of the bar is 940 - 500 = 440, which puts the icon at 40, 340. The frame is placed by
  // its top, but the moving bar by its bottom at 940, because setStage moves that bar's pivot to
  // its lower edge.
  const double barTop = AT.barBottom - TIMER_BAR_DEFAULT_HEIGHT;
  return Value::array({image(nullptr, "timer_icon", AT.barX + AT.iconDx, barTop + AT.iconDy),
                       Value{{"id", "timerBase"}, {"name", "timer_base"}, {"x", AT.barX}, {"y", barTop}},
                       Value{{"id", "preTimeLimitBar"}, {"name", "timer_co"}, {"x", AT.barX}, {"y", AT.barBottom}}});
}

Value Base::getStagePlan() {
  return SpeakingTaskSceneKit::planOf({bgImageList(), bgPartsImageList(), bottomAreaImageList(), commonButtonImageList(),
                                       lessonNameTextAreaList(), questionMessageTextAreaList(), scrollAreaList(),
                                       timeAreaList()});
}

void Base::setStage() {
  // The objects exist only after create(), so the lookups below must follow it. The set... methods
  // at the end use button() and the carpenter, and therefore come last.
  _carpenter = std::make_unique<ResourcesSplitStageCarpenter>(getStagePlan());
  _carpenter->create(SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this));
  _carpenter->start();
  _titleText = std::dynamic_pointer_cast<platform::TextField>(_carpenter->getById("titleText"));
  _messageText = std::dynamic_pointer_cast<platform::TextField>(_carpenter->getById("messageText"));
  _timerBase = _carpenter->getById("timerBase");
  _preTimeLimitBar = _carpenter->getById("preTimeLimitBar");
  for (const auto& bar : {_timerBase, _preTimeLimitBar}) {
    // A subclass may leave the time area out of its plan. The bars are then null, and the code
    // that uses them later tests for that.
    if (!bar) continue;
    bar->setWidth(AT.barWidth);
    bar->setHeight(TIMER_BAR_DEFAULT_HEIGHT);
  }
  // The bar sinks towards its bottom edge, which is the frame's.
  if (_preTimeLimitBar) {
    // The pivot is in unscaled units, hence the division: a picture 100 high stretched to 500 has
    // scale 5, and 500 / 5 = 100 is its lower edge. Later setHeight calls then move the top while
    // the bottom stays at 940.
    _preTimeLimitBar->setPivotY(_preTimeLimitBar->height() / _preTimeLimitBar->scaleY());
    _preTimeLimitBar->setY(AT.barBottom);
  }
  _btnRetryBase = _carpenter->getById("btnRetryBase");
  setBottomButton();
  setCommonbutton();
  setBackGround();
  setScrollArea();
}

ActivatableButtonPtr Base::button(const std::string& id) const {
  // Gives null before the stage is built, for an unknown id, and for an object that is not an
  // ActivatableButton. Callers test the result, so a subclass can drop a button from its plan.
  return _carpenter ? std::dynamic_pointer_cast<ActivatableButton>(_carpenter->getById(id)) : nullptr;
}

void Base::setBottomButton() {
  if (auto ok = button("btnOk")) ok->activate();
  // These start hidden but active, since showSlot changes visibility alone. Resetting a question
  // deactivates btnRec again, so the code that opens the answer phase must activate it.
  for (const char* id : {"btnRec", "btnRecStop", "btnPlay", "btnPlayStop", "btnRetry"}) {
    if (auto b = button(id)) {
      b->setVisible(false);
      b->activate();
    }
  }
  if (_btnRetryBase) _btnRetryBase->setVisible(false);
}

void Base::setCommonbutton() {
  for (const char* id : {"btnClose", "btnHelp"})
    if (auto b = button(id)) b->activate();
}

void Base::setBackGround() {
  if (!_carpenter) return;
  if (auto bg = _carpenter->getById("background")) SpeakingTaskSceneKit::fillView(*bg);
}

void Base::setScrollArea() {
  // Null when the plan has no such entry or its object is of another type.
  _displayQuestionArea =
      _carpenter ? std::dynamic_pointer_cast<DisplayQuestionArea>(_carpenter->getById("displayQuestionArea")) : nullptr;
}

// --- Reset ------------------------------------------------------------------------------------

void Base::resetUI() {
  if (_titleText) _titleText->setText(" ");
  // -1 matches none of the popup types; updateUI sets the real one when a part starts.
  _timerPopupType = -1;
  // This is where the retry mark is cleared. updateUI leaves it alone, so after retryUpdate it
  // stays set until the next resetUI.
  _questionRetryFlg = false;
  _isPaused = false;
  resetQuestionUI();
}

void Base::showSlot(const std::string& id) {
  for (std::size_t i = 0; i < std::size(kSlots); ++i) {
    // Exactly one pair matches a known id: "btnPlay" shows index 2 of both arrays and hides 0, 1
    // and 3. An unknown id hides all four.
    const bool shown = id == kSlots[i];
    if (auto b = button(kSlots[i])) b->setVisible(shown);
    if (auto label = _carpenter ? _carpenter->getById(kSlotLabels[i]) : nullptr) label->setVisible(shown);
  }
}

void Base::resetQuestionBiuttons() {
  showSlot("btnRec");
  if (auto retry = button("btnRetry")) {
    retry->deactivate();
    retry->setVisible(false);
  }
  if (_btnRetryBase) _btnRetryBase->setVisible(false);
}

void Base::resetQuestionUI() {
  resetQuestionBiuttons();
  // The record button stays visible but does not react while the question is being introduced.
  // This has to follow the button reset above, which puts it on show.
  if (auto rec = button("btnRec")) rec->deactivate();
  if (auto ok = button("btnOk")) ok->deactivate();
  if (_displayQuestionArea) _displayQuestionArea->resetUI();
  if (_messageText) _messageText->setText(" ");
  resetTimer();
}

void Base::resetTimer() {
  if (!_preTimeLimitBar) return;
  // Undoes what a finished or skipped countdown leaves behind, a hidden bar that may have height
  // 0.
  _preTimeLimitBar->setHeight(TIMER_BAR_DEFAULT_HEIGHT);
  _preTimeLimitBar->setVisible(true);
}

// --- Parts and questions ------------------------------------------------------------------------

void Base::updateUI(const Value& part, const std::string& title) {
  // New lists are made for each part and each retry, before the checks that can return early. The
  // add...ResultModel methods write to them without a test, and whoever holds the previous part's
  // lists keeps those unchanged.
  _resultChartTypeModellist = std::make_shared<BPartResultModel::ChartList>();
  _resultListTypeModellist = std::make_shared<BPartResultModel::ListList>();
  if (!_titleText) {
    openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_UI_NULL);
    return;
  }
  _titleText->setText(title);
  // Placed after the text is set, so that a size which follows the text is the one being centred.
  place(*_titleText, {ApplicationView::kLogicalWidth / 2.0, AT.titleCentreY, Anchor::Centre});
  if (!part.isObject()) {
    openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_DATA_NULL);
    return;
  }
  const Value& popup = part["timerPopupType"];
  // A missing or non-numeric type becomes 0, which is not a known type and so ends as
  // POPUP_TYPE_ID_NONE below.
  const int type = popup.isNumber() ? static_cast<int>(popup.toNumber()) : 0;
  if (type == POPUP_TYPE_ID_ONE || type == POPUP_TYPE_ID_ALL || type == POPUP_TYPE_ID_NONE) {
    _timerPopupType = type;
  } else {
    // Without a known type no question would ever start: run the part without popups.
    platform::trace("[ScenePronounceQuestionTimerTypeBaseDisplay] timerPopupType " + popup.toString() +
                    " of part " + part["partNo"].toString() + " is not 1, 2 or 3: no popup");
    _timerPopupType = POPUP_TYPE_ID_NONE;
  }
  _partType = part["partType"].isNumber() ? static_cast<int>(part["partType"].toNumber()) : 0;
  _partNum = part["partNo"].isNumber() ? static_cast<int>(part["partNo"].toNumber()) : 0;
  // A part without a question array gets an empty list. The callbacks go through virtual methods,
  // so subclasses can step in at each question and at the end.
  _questionController = std::make_shared<PronounceQuestionController>(
      part["questions"].isArray() ? part["questions"].arr() : platform::Array{},
      guard([this](Value& q) {
        callBackQuestion(q);
      }),
      guard([this] {
        callBackFinish();
      }));
  // Started only once the member is assigned and the part fields are set, because the question
  // callback reads the controller's times, its first question number and _partType.
  _questionController->start();
}

void Base::retryUpdate(const Value& part, const std::string& title) {
  // Set before updateUI, so hooks that run while the question starts already see that this is a
  // retry.
  _questionRetryFlg = true;
  updateUI(part, title);
}

void Base::callBackQuestion(Value& question) {
  SoundManager::resetSpeeches();
  resetQuestionUI();
  // The screen is reset even when the gate is closed. The gate is read once here, so opening it
  // later does not by itself start a question that was held back.
  if (micEnable) checkQuestionStartPopup(question);
}

void Base::checkQuestionStartPopup(Value& question) {
  if (_lessonStartPopup) {
    _lessonStartPopup->dispose();
    _lessonStartPopup.reset();
  }
  // The callbacks below run after this call has returned, so they hold their own Value instead of
  // the caller's reference.
  const Value q = question;
  auto show = guard([this, q] {
    questionUpDateUI(q);
  });
  auto begin = guard([this] {
    questionStart();
  });
  const int number = q["questionNo"].isNumber() ? static_cast<int>(q["questionNo"].toNumber()) : 0;
  // With type ALL every question gets the popup. With type ONE only the part's first does: if
  // startQuestionNum() is 5, question 5 shows it and question 6 goes straight to the sounds.
  const bool popup = _timerPopupType == POPUP_TYPE_ID_ALL ||
                     (_timerPopupType == POPUP_TYPE_ID_ONE && number == _questionController->startQuestionNum());
  if (!popup) {
    playSEQuestionStart(q, show, begin);
    return;
  }
  // Part types without a time limit pass an empty text in place of the answer time.
  const std::string limit = ScenePronounceBPartTypeId::isTimeLimitType(_partType)
                                ? std::to_string(_questionController->nowQuestionTime())
                                : std::string();
  _lessonStartPopup = platform::make<LessonStartPopup>(
      std::to_string(_questionController->nowQuestionPreTime()), limit,
      guard([this, q, show, begin] {
        // The first press releases the popup, so a second one arriving late finds null and cannot
        // start the question twice.
        if (!_lessonStartPopup) return;
        // Copies: disposing the popup releases this function's own captures.
        const Value shown = q;
        auto onShow = show;
        auto onBegin = begin;
        _lessonStartPopup->dispose();
        _lessonStartPopup.reset();
        playSEQuestionStart(shown, onShow, onBegin);
      }),
      guard([this] {
        if (!_lessonStartPopup) return;
        _lessonStartPopup->dispose();
        _lessonStartPopup.reset();
        sendToScene(TYPE_CALL_CLOSE);
      }));
  addChild(_lessonStartPopup);
}

void Base::playSEQuestionStart(const Value& question, std::function<void()> show, std::function<void()> begin) {
  const int number = question["questionNo"].isNumber() ? static_cast<int>(question["questionNo"].toNumber()) : 0;
  SoundManager::SpeechSequence steps;
  SoundManager::SpeechStep last;
  last.name = "questions_b";
  // A sound reported as stopped does not run its follow-up, so cutting off the introduction does
  // not start the countdown.
  last.onComplete = [begin](bool stopped) {
    if (!stopped && begin) begin();
  };
  // Question 1 has an extra opening sound, and its content appears when that sound ends. Other
  // numbers, including a missing one read as 0, show their content at once. In both cases begin
  // waits for the end of "questions_b".
  if (number == 1) {
    SoundManager::SpeechStep first;
    first.name = "questions_a_sp";
    first.onComplete = [show](bool stopped) {
      if (!stopped && show) show();
    };
    steps.push_back(std::move(first));
  } else if (show) {
    show();
  }
  steps.push_back(std::move(last));
  SoundManager::playSpeechSequenceForResourceSplit(std::move(steps));
}

void Base::questionUpDateUI(const Value& question) {
  if (!question.isObject()) {
    openError(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_DATA_NULL);
    return;
  }
  imageUpdate(question["qPart"]);
  // OK works from the moment the content is shown, which is before the second start sound and the
  // countdown have finished.
  if (auto ok = button("btnOk")) ok->activate();
  if (_messageText) {
    _messageText->setHAlign("left");
    _messageText->setText(question["qDirectiveText"].isString() ? question["qDirectiveText"].asString() : " ");
  }
}

void Base::imageUpdate(const Value& qPart) {
  if (_displayQuestionArea) _displayQuestionArea->updateUI(qPart);
}

void Base::questionStart() { startTimer(); }

void Base::startTimer() {
  // A countdown may be on the stack of its own callback: it is kept, disposed, until the next one.
  if (_lessonTimer) {
    _lessonTimer->dispose();
    _retiredTimer = std::move(_lessonTimer);
  }
  const double pre = _questionController ? _questionController->nowQuestionPreTime() : 0;
  // No preparation time means no countdown: finishTimer runs at once, inside this call. It also
  // keeps the division by pre below away from zero.
  if (pre <= 0) {
    if (_preTimeLimitBar) {
      _preTimeLimitBar->setHeight(0);
      _preTimeLimitBar->setVisible(false);
    }
    finishTimer();
    return;
  }
  _lessonTimer = std::make_unique<LessonTimer>(
      pre,
      guard([this](std::int32_t left) {
        // Only the final tick matters here. finishTimer is called last because an override may
        // start another countdown, which replaces _lessonTimer.
        if (left != 0) return;
        if (_lessonTimer) _lessonTimer->stop();
        if (_preTimeLimitBar) _preTimeLimitBar->setVisible(false);
        finishTimer();
      }),
      guard([this, pre](double left) {
        // The height follows the share of time left: 12 of 30 seconds gives 12 / 30 * 500 = 200.
        // Zero is left to the other callback, which hides the bar.
        if (left > 0 && _preTimeLimitBar) _preTimeLimitBar->setHeight(left / pre * TIMER_BAR_DEFAULT_HEIGHT);
      }));
  _lessonTimer->start();
}

void Base::startTimerAfterQuestionPartSound(PronouncingJudgeAgent& agent, const std::optional<std::string>& sound) {
  if (_displayQuestionArea) _displayQuestionArea->_btnQuestionPlay->deactivate();
  // Runs this class's startTimer by qualified name, so a subclass can override startTimer to call
  // this method without looping.
  auto ready = guard([this] {
    if (_displayQuestionArea) _displayQuestionArea->_btnQuestionPlay->activate();
    Base::startTimer();
  });
  if (!sound) {
    ready();
    return;
  }
  // The flag is ignored, so the countdown starts whether the sound finished or was stopped.
  // Otherwise the question would stay stuck with its sound button inactive.
  agent.voiceSpeech(sound, [ready](bool) {
    SoundManager::checkSoundsAvailable();
    ready();
  });
}

void Base::setLine(const platform::TextFieldPtr& line, const platform::DisplayObjectPtr& base,
                   const std::string& text) {
  if (!line) return;
  // The text goes in first because the position is worked out from the line's width and height.
  line->setText(text.empty() ? " " : text);
  const double y = base ? base->y() + base->height() / 2 : 0;
  line->setPosition(ApplicationView::kLogicalWidth / 2.0 - line->width() / 2, y - line->height() / 2);
}

void Base::pauseTimer() {
  // A toggle: two calls in a row cancel each other. pause() and resume() do not call it, so the
  // countdown has to be paused separately.
  if (!_lessonTimer) return;
  if (_lessonTimer->isPaused())
    _lessonTimer->start();
  else
    _lessonTimer->stop();
}

void Base::timerDispose() {
  SoundManager::stopSpeech();
  // The timer is disposed but its object is kept, so a call from inside the timer's own callback
  // does not destroy the running function. startTimer later moves it to _retiredTimer.
  if (_lessonTimer) _lessonTimer->dispose();
}

// --- Bottom buttons ------------------------------------------------------------------------------

void Base::onPushBtnRec() {
  // The slot goes from record to record-stop to play, then between play and play-stop, and retry
  // brings it back to record. A subclass that adds the actual recording can call these handlers to
  // keep the buttons in step.
  showSlot("btnRecStop");
  if (auto stop = button("btnRecStop")) PronouncePartsTweenManager::blinkAnimation(stop);
}

void Base::onPushBtnRecStop() {
  showSlot("btnPlay");
  if (auto retry = button("btnRetry")) {
    retry->setVisible(true);
    retry->activate();
  }
  if (_btnRetryBase) _btnRetryBase->setVisible(true);
  // Ends the blinking begun in onPushBtnRec. An override that leaves recording another way has to
  // stop it as well.
  PronouncePartsTweenManager::stopBlinkAnimation();
}

void Base::onPushBtnPlay() { showSlot("btnPlayStop"); }

void Base::onPushBtnPlayStop() { showSlot("btnPlay"); }

void Base::onPushBtnRetry() {
  if (auto retry = button("btnRetry")) {
    retry->deactivate();
    retry->setVisible(false);
  }
  if (_btnRetryBase) _btnRetryBase->setVisible(false);
  showSlot("btnRec");
  // btnPlay is still hidden here; it is made active so that it responds when the next recording
  // ends and shows it.
  if (auto play = button("btnPlay")) play->activate();
}

// --- End of a part, close and help -------------------------------------------------------------

void Base::callBackFinish() {
  SoundManager::resetSpeeches();
  // The question area shows these pictures, so it is reset before their textures are disposed.
  // Nothing is sent to the scene here; moving on after the last question is left to an override.
  if (_displayQuestionArea) _displayQuestionArea->resetUI();
  allQuestionImageDispose();
}

void Base::allQuestionImageDispose() {
  if (!_questionController) return;
  for (const Value& q : _questionController->questionList())
    if (q["qPart"]["imageFile"].isString())
      ResourcesSplitSpriteManager::disposeTexture(SpriteManager::resourceNameFromPath(q["qPart"]["imageFile"].asString()));
}

void Base::onPushCloseButton() {
  // The handler for "no" comes first and the one for "yes" second.
  _pauseDialog = platform::make<PauseModalDialog>(Value(), bind(&Base::pauseModalDialogNo),
                                                  bind(&Base::pauseModalDialogYes));
  _pauseDialog->start();
  pause();
}

void Base::pauseModalDialogYes() {
  // The dialog is closed before the scene is told, since the scene may dispose this display in
  // response. The display is not resumed on this path.
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
  sendToScene(TYPE_CALL_CLOSE);
}

void Base::pauseModalDialogNo() {
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, false);
  resume();
}

void Base::onPushHelpButton() {
  // Without a lesson id there is no help type to choose, so the press does nothing.
  if (_lessonID.empty()) return;
  try {
    auto dialog = HelpDialog::create<PronounceHelpDialog>(HelpDialog::typeFromLessonID(LessonID(_lessonID)));
    dialog->setOnDismissed(guard([this] {
      helpCloseCallBack();
    }));
    dialog->start();
    // Pausing comes last inside the try: if the lesson id or the dialog throws, the display is not
    // left paused with no dialog to resume it.
    pause();
  } catch (const std::exception& e) {
    platform::trace(std::string("[ScenePronounceQuestionTimerTypeBaseDisplay] help: ") + e.what());
  }
}

// --- Pause ---------------------------------------------------------------------------------------

void Base::pause() { _isPaused = true; }

void Base::resume() {
  // pause() sets only this flag, whereas resume may also restart the scheduler.
  _isPaused = false;
  // A scene paused behind the display's own dialog must not stay stopped after it.
  if (_scheduler && _scheduler->isPaused()) _scheduler->resume();
}

void Base::delayForIOS(std::function<void()> next) {
  // Without a scheduler, or on other platforms, the function runs before this call returns.
  // Callers must therefore cope with both an immediate and a delayed run.
  if (HardwareInfo::getHardwareType() == HardwareInfo::IOS && _scheduler) {
    _scheduler->delayedCall(std::move(next), Preference::current().iOSSoundsIdleTimeAfterMicrophoneSwitched());
    return;
  }
  if (next) next();
}

// --- Services for the subclasses ---------------------------------------------------------------

void Base::addChartTypeResultModel(int questionNum, std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                                   int scorePoint, int addScorePoint, int responseTime, int speechNum,
                                   double confidense) {
  // Needs a part started by updateUI, which creates the list and sets the _partNum stored in each
  // record. A confidence that is not given is stored as -1.
  _resultChartTypeModellist->push_back(std::make_shared<ScenePronounceResultChartTypeModel>(
      _partNum, questionNum, std::move(recVoice), retryFlg, scorePoint, addScorePoint, responseTime, speechNum,
      confidense));
}

void Base::addListTypeResultModel(int questionNum, std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                                  int scorePoint, int addScorePoint, int responseTime, int speechNum,
                                  double confidense) {
  _resultListTypeModellist->push_back(std::make_shared<ScenePronounceResultListTypeModel>(
      _partNum, questionNum, std::move(recVoice), retryFlg, scorePoint, addScorePoint, responseTime, speechNum,
      confidense));
}

void Base::playSEStartSpeaking(std::function<void(bool)> onComplete) {
  SoundManager::playSpeech("se_speaking_start", std::move(onComplete));
}

void Base::playSESpeakingJudgeResult(bool cleared, std::function<void(bool)> onComplete) {
  // The result sound follows use of the microphone, so on iOS it waits out the idle time. The
  // start sound in playSEStartSpeaking is played without that delay.
  delayForIOS([cleared, onComplete = std::move(onComplete)] {
    SoundManager::playSpeech(cleared ? "se_Correct" : "se_Wrong", onComplete);
  });
}

void Base::dispose() {
  _pauseDialog.reset();
  if (_lessonStartPopup) _lessonStartPopup->dispose();
  _lessonStartPopup.reset();
  if (_carpenter) _carpenter->removeRemovePool();
  // The timer and speech are stopped before the controller and the scene callback go, so a
  // countdown cannot finish into a display that has lost them. The sprite's own dispose comes
  // last, after its contents.
  timerDispose();
  _questionController.reset();
  _callback = {};
  SpeakingTaskSceneKit::contentsAllDispose(this);
  Sprite::dispose();
}

}  // namespace lexoria
