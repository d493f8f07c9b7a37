/*
 * Takes a timed speaking question from its preparation through the spoken answer to the score.
 * questionUpDateUI stores the question, finishTimer plays the sounds that lead to the answer, and
 * startVoiceRecognization sets a judge and an answer countdown going side by side. A success, a
 * second failure or the countdown's end leads to gotoNextScene, which stores the result and moves
 * the controller on, or reports back to the scene when a question is being retried. A null
 * currentJudge tells sound callbacks that arrive late that the question is over. Pausing, the
 * sample answer and the question sound can each hold the judge, so each has its own flag.
 */
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "lesson/ReadableInk.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/doneAnimation/EffectView.h"
#include "lesson/doneAnimation/MoveStar.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "platform/core/Trace.h"
#include "platform/display/animation/Tween.h"

namespace lexoria {

using platform::Value;
using Base = ScenePronounceQuestionTimerTypeBaseDisplay;
using Display = AnnouncementChartDisplay;

namespace {

// The hint and information lines lie under the header band, one above the other; the speaking
// panel fills the bottom of the view with the user-voice button at its left end.
constexpr double kInfoY = 149, kHintY = 225, kLineHeight = 76;
constexpr double kAreaHeight = 480, kAreaCentreY = 620;
constexpr double kPanelY = 1022, kBarY = 1036, kVoiceX = 20, kVoiceY = 992;
constexpr double kRecordingCentreX = 1100, kRecordingCentreY = 1135, kRecordingGap = 14;
// The user-voice button's base and the button itself inset in its panel base; the panel text's
// room; the question area's width and centre; a question text wider than the wide line wraps
// there, centred a little right of the usual centre.
constexpr double kVoiceBaseInset = 10, kVoiceButtonInset = 20;
constexpr double kRecordingMaxWidth = 1700, kRecordingMaxHeight = 200;
constexpr double kAreaWidth = 1880, kAreaCentreX = 1104;
constexpr double kWideLine = 1500, kWideLineCentreX = 1150;
// The label stands left of the widest total (three digits) with a small gap.
constexpr double kScoreRight = 1853, kScoreLabelRight = 1660, kScoreY = 64.5, kPointX = 1760, kPointY = 170.5;
// The total stands on the header band, white like the title (the light blue did not read there).
constexpr std::uint32_t kScoreColor = ink::kWhite, kPointColor = 0xCD0D00;
constexpr const char* kQuestionMark = "？";

std::string text(const Value& v) { return v.isString() ? v.asString() : std::string(); }

// Pieces of the answer cut at every blank; 1 without a text.
std::int32_t tokenCount(const std::string& enText) {
  if (enText.empty()) return 1;
  // There is one piece more than there are blanks, so two blanks in a row count an empty piece:
  // "turn  left" with a double blank gives 3.
  std::int32_t pieces = 1;
  for (char c : enText)
    if (c == ' ') ++pieces;
  return pieces;
}

}  // namespace

// lessonType is read from playerInfo because player has already been moved from, so playerInfo has
// to stay declared before lessonType in the class. Without a player the lesson type is 0.
Display::AnnouncementChartDisplay(PausableJugglerPtr scheduler, SceneCallback callback,
                                  std::shared_ptr<LessonDataPlayerTimedSpeaking> player)
    : Base(std::move(scheduler), std::move(callback)),
      playerInfo(std::move(player)),
      lessonType(playerInfo ? playerInfo->lessonId().lessonNumber() : 0),
      judgeAgent(PronounceJudgeCommon::instance()->judgeAgent()) {}


// --- Stage ------------------------------------------------------------------------------------

Value Display::bottomAreaImageList() {
  auto panelTap = Value::function(guard([this](const std::vector<Value>&) {
    // The panel acts as a larger user-voice button only while an answer countdown has been set up:
    // resetAnswerTimer turns the flag on, and the resets and gotoNextScene's normal path turn it
    // off.
    if (panelTapsUserVoice) onUserVoice();
    return Value();
  }));
  auto voiceTap = Value::function(guard([this](const std::vector<Value>&) {
    onUserVoice();
    return Value();
  }));
  const Value& regular = TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR;
  return Value::array({
      Value{{"id", "hintBase"}, {"name", "hint_base"}, {"x", 0}, {"y", kHintY}},
      Value{{"id", "infoBase"}, {"name", "info_base"}, {"x", 0}, {"y", kInfoY}},
      Value{{"id", "infoText"}, {"text", " "}, {"baseStyle", regular}, {"fontSize", 46}},
      Value{{"id", "hintText"}, {"text", " "}, {"baseStyle", regular}, {"fontSize", 46}},
      Value{{"id", "uiSpeakingBase"}, {"name", "ui_speaking_base"}, {"button", panelTap}, {"x", 0}, {"y", kPanelY}},
      Value{{"id", "uiSpeakingMQ"}, {"name", "ui_speaking_m_q"}, {"x", ANSWER_BAR_LEFT_X}, {"y", kBarY}},
      Value{{"id", "uiSpeakingMR"}, {"name", "ui_speaking_m_r"}, {"x", ANSWER_CURVE_DEFAULT_X}, {"y", kBarY}},
      Value{{"id", "uiSpeakingBtnBase"}, {"name", "ui_speaking_btn_base"}, {"x", kVoiceX}, {"y", kVoiceY}},
      Value{{"id", "btnUserVoiceSBase"}, {"name", "btn_user_voice_s_base"}, {"x", kVoiceX + kVoiceBaseInset},
            {"y", kVoiceY + kVoiceBaseInset}},
      Value{{"id", "btnUserVoice"}, {"name", "btn_user_voice_n227_n230"}, {"button", voiceTap},
            {"x", kVoiceX + kVoiceButtonInset}, {"y", kVoiceY + kVoiceButtonInset}},
      Value{{"id", "recordingtext"}, {"text", " "},
            {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR_VERTICAL_CENTER}, {"fontSize", 100},
            {"maxWidth", kRecordingMaxWidth}, {"maxHeight", kRecordingMaxHeight}},
      Value{{"id", "totalScoreText"}, {"text", "総合得点"}, {"baseStyle", regular}, {"fontSize", 46},
            {"color", kScoreColor}},
      Value{{"id", "scoreText"}, {"text", "0"}, {"baseStyle", regular}, {"fontSize", 90}, {"color", kScoreColor}},
      Value{{"id", "pointText"}, {"text", " "}, {"baseStyle", regular}, {"fontSize", 65}, {"color", kPointColor}},
  });
}

// With the present constants the message line gets the gap from 225 + 76 = 301 down to 620 - 480 /
// 2 = 380, and it follows when either neighbour is moved.
Value Display::questionMessageTextAreaList() {
  // Between the two lines and the question area.
  return Value::array({messageLineBetween(kHintY + kLineHeight, kAreaCentreY - kAreaHeight / 2)});
}

Value Display::scrollAreaList() {
  return Value::array({questionAreaEntry(kAreaWidth, kAreaHeight, kAreaCentreX, kAreaCentreY)});
}

void Display::setStage() {
  Base::setStage();
  // Inside this method the name hides the file's text(Value) helper. The cast gives null for a
  // missing id or an element of another type, which is why the fields are tested before use.
  auto text = [this](const char* id) { return std::dynamic_pointer_cast<platform::TextField>(_carpenter->getById(id)); };
  _hintBase = _carpenter->getById("hintBase");
  _infoBase = _carpenter->getById("infoBase");
  _infoText = text("infoText");
  _hintText = text("hintText");
  _uiSpeakingBase = button("uiSpeakingBase");
  _uiSpeakingMQ = _carpenter->getById("uiSpeakingMQ");
  _uiSpeakingMR = _carpenter->getById("uiSpeakingMR");
  _btnUserVoice = button("btnUserVoice");
  _recordingText = text("recordingtext");
  _totalScoreText = text("totalScoreText");
  _scoreText = text("scoreText");
  _pointText = text("pointText");
  const auto& view = ApplicationView::view();
  for (const auto& base : {_hintBase, _infoBase}) {
    if (!base) continue;
    base->setX(view ? view->fullLeft() : 0);
    base->setWidth(view ? view->fullWidth() : ApplicationView::kLogicalWidth);
  }
  // Scale 1 keeps the wide panel at its full size while it is pressed.
  if (_uiSpeakingBase) _uiSpeakingBase->setScaleWhenDown(1);
  // These pieces and the panel text lie over the panel button. Left touchable, they would catch
  // taps meant for it.
  for (const auto& o : {_uiSpeakingMQ, _uiSpeakingMR})
    if (o) o->setTouchable(false);
  if (_recordingText) _recordingText->setTouchable(false);
  if (_totalScoreText) _totalScoreText->setPosition(kScoreLabelRight - _totalScoreText->width(), kScoreY - _totalScoreText->height() / 2);
  showScore(0);
  if (_pointText) _pointText->setVisible(false);
}

void Display::showScore(int score) {
  if (!_scoreText) return;
  _scoreText->setText(std::to_string(score));
  // Placed after the text is set, since the width depends on the digits: a total 120 wide gets x
  // 1733, so its right end stays at 1853 and longer numbers grow to the left.
  _scoreText->setPosition(kScoreRight - _scoreText->width(), kScoreY - _scoreText->height() / 2);
}

void Display::setPanelText(const std::string& value, double size, double wrapWidth, double centreX) {
  if (!_recordingText) return;
  _recordingText->setFontSize(size);
  // A wrapWidth above 0 fixes the width and lets the height grow; 0 leaves the text unwrapped,
  // growing in both directions.
  if (wrapWidth > 0) {
    _recordingText->setAutoSize("vertical");
    _recordingText->setWidth(wrapWidth);
  } else {
    _recordingText->setAutoSize("bothDirections");
  }
  _recordingText->setText(value);
  if (wrapWidth > 0) {
    // The lines share the words evenly (as narrow as the same number of lines allows), so the
    // last line does not keep one word of its own.
    const double height = _recordingText->height();
    // Halves the range between a width known to keep the line count (fits) and one taken as too
    // narrow (cuts). A wrapWidth of 1500 starts with 1500 and 750 and tries 1125 first; if that
    // adds a line, the next try is 1312.5. The gap shrinks from 750 to under 3 in eight rounds.
    double fits = wrapWidth, cuts = wrapWidth / 2;
    while (fits - cuts > 4) {
      const double middle = (fits + cuts) / 2;
      _recordingText->setWidth(middle);
      // The one unit of slack absorbs small differences in measured height. cutsWord is needed as
      // well, because a width may keep the number of lines and still split a long word.
      if (_recordingText->height() > height + 1 || _recordingText->cutsWord()) cuts = middle;
      else fits = middle;
    }
    // The last width tried may have been one that failed, so the accepted one is set again.
    _recordingText->setWidth(fits);
  }
  // Clear of the answer time bar above it, however many lines the text takes.
  double top = kRecordingCentreY - _recordingText->height() / 2;
  // The bar is measured in the coordinates of the text's parent, the same ones setPosition uses. A
  // text 200 high would start at 1135 - 100 = 1035; if the bar ends at 1080, it is pushed down to
  // 1094.
  if (_uiSpeakingMQ) top = std::max(top, _uiSpeakingMQ->getBounds(_recordingText->parent()).bottom() + kRecordingGap);
  _recordingText->setPosition(centreX - _recordingText->width() / 2, top);
}

void Display::setUserVoiceActive(bool active) {
  // Inactive keeps the look: the button and the panel only stop taking presses for a while.
  for (const auto& b : {_btnUserVoice, _uiSpeakingBase}) {
    if (!b) continue;
    if (active)
      b->activate();
    else
      b->deactivate(false);
  }
}

// --- Question reset and start ----------------------------------------------------------------

void Display::resetQuestionBiuttons() {
  Base::resetQuestionBiuttons();
  if (_btnUserVoice) _btnUserVoice->setVisible(true);
  if (_displayQuestionArea) _displayQuestionArea->soundStopState(true);
}

void Display::resetQuestionUI() {
  Base::resetQuestionUI();
  // Uses the plain deactivate, unlike setUserVoiceActive(false), which keeps the look; startAnswer
  // enables the button again.
  if (_btnUserVoice) _btnUserVoice->deactivate();
  _recordedVoice.reset();
  setLine(_hintText, _hintBase, "");
  setLine(_infoText, _infoBase, "");
  speakNum = 0;
  // A question that ends without a success keeps this value, so it is stored as one to retry.
  retryJudge = true;
  // lastScore is deliberately not among the fields cleared here: onResultSuccess still needs the
  // previous question's score for the bonus.
  currentScore = 0;
  plusScore = 0;
  // Below zero stands for "no result yet"; gotoNextScene turns it into 0 before storing it.
  confidenceValue = -1;
  panelTapsUserVoice = false;
  if (_lessonTimer) _lessonTimer->dispose();
  disposeAnswerTimer();
  cancelJudge();
  if (_uiSpeakingMQ) {
    _uiSpeakingMQ->setWidth(ANSWER_BAR_DEFAULT_WIDTH);
    _uiSpeakingMQ->setVisible(true);
  }
  if (_uiSpeakingMR) {
    _uiSpeakingMR->setX(ANSWER_CURVE_DEFAULT_X);
    _uiSpeakingMR->setVisible(true);
  }
  if (_uiSpeakingBase) _uiSpeakingBase->activate();
  setPanelText(kQuestionMark, 120, 0, kRecordingCentreX);
}

void Display::callBackQuestion(Value& question) {
  Base::callBackQuestion(question);
  PronouncePartsTweenManager::stopBlinkAnimation();
}

void Display::questionUpDateUI(const Value& question) {
  Base::questionUpDateUI(question);
  isExamplePlaying = false;
  PronouncePartsTweenManager::stopBlinkAnimation();
  // Counts the failed attempts of this question: the first failure earns another try, the next one
  // ends the question.
  failTime = 0;
  questionData = question;
  setLine(_hintText, _hintBase, text(question["hintTxt"]));
  setLine(_infoText, _infoBase, text(question["addInfo"]));
  const Value& sound = question["qPart"]["soundFile"];
  questionPartSound = sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt;
}

void Display::startTimer() { startTimerAfterQuestionPartSound(*judgeAgent, questionPartSound); }

void Display::finishTimer() {
  // The question sound cannot be started by hand while the lead-in sounds play;
  // startVoiceRecognization enables the button again.
  if (_displayQuestionArea) _displayQuestionArea->_btnQuestionPlay->deactivate();
  playSEStartSpeaking(guard([this](bool) {
    // In this mode the answer starts straight after the start sound. In the others the question's
    // own sound comes first, and startAnswer waits for its callback.
    if (lessonType == SITUATIONAL_COUNTERMEASURE_MODE) {
      startAnswer();
      return;
    }
    const Value& sound = questionData["question"]["soundFile"];
    judgeAgent->voiceSpeech(sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt,
                               guard([this](bool) {
                                 startAnswer();
                               }));
  }));
}

void Display::startAnswer() {
  setUserVoiceActive(true);
  startVoiceRecognization();
}

// --- Answer ----------------------------------------------------------------------------------

void Display::startVoiceRecognization() {
  const std::int32_t limit = _questionController ? _questionController->nowQuestionTime() : 0;
  if (limit <= 0) {
    // Without an answer time neither countdown could ever end the question: it ends as out of time.
    platform::trace("[AnnouncementChartDisplay] question " +
                    std::to_string(_questionController ? _questionController->nowQuestionNum() : 0) +
                    " has no answer time: ended unanswered");
    gotoNextScene();
    return;
  }
  resetAnswerTimer(true);
  if (_displayQuestionArea) _displayQuestionArea->_btnQuestionPlay->activate();
  // Retires a judge left from an earlier start, so that two of them do not report on the same
  // question.
  cancelJudge();
  currentJudge = std::make_shared<PronouncingJudgeUtil>(nullptr, judgeAgent, nullptr);
  PronouncingJudgeUtil::Callbacks callbacks;
  callbacks.onStart = [] {};
  callbacks.onResult = guard([this](double, double confidence, double) {
    onResult(confidence);
  });
  // The continuation offered on success is not used: onResultSuccess ends the question itself once
  // the result sound and a possible bonus are over.
  callbacks.onResultSuccess = guard([this](std::int32_t grade, double points, PronouncingJudgeUtil::Continuation) {
    onResultSuccess(grade, points);
  });
  // On failure the continuation is kept, since calling it is what starts the second attempt.
  callbacks.onResultFail = guard([this](double, PronouncingJudgeUtil::Continuation retry) {
    onResultFail(std::move(retry));
  });
  const Value& answer = questionData["question"];
  currentJudge->start(RECORD_LIFE, text(answer["grammarFile"]), tokenCount(text(answer["enText"])), limit,
                      std::move(callbacks));
}

void Display::disposeAnswerTimer() {
  if (!_answerTimer) return;
  _answerTimer->dispose();
  // Kept alive rather than destroyed, because the call may come from inside the timer's own
  // callback: at zero it runs gotoNextScene, which ends up here. The object is freed when the next
  // timer is retired.
  _retiredAnswerTimer = std::move(_answerTimer);
}

void Display::cancelJudge() {
  judgePausedForQuestionSound = false;
  if (!currentJudge) return;
  currentJudge->cancelRecordingOrProcessingAndLessonTimer();
  // Held on to for the same reason as the timer, as a judge's callback can lead here. The move
  // also leaves currentJudge null, which the sound callbacks test before they restart anything.
  retiredJudge = std::move(currentJudge);
}

void Display::resetAnswerTimer(bool run) {
  disposeAnswerTimer();
  answerTimerPaused = false;
  if (_uiSpeakingMQ) _uiSpeakingMQ->setWidth(ANSWER_BAR_DEFAULT_WIDTH);
  if (_uiSpeakingMR) {
    _uiSpeakingMR->setX(ANSWER_CURVE_DEFAULT_X);
    _uiSpeakingMR->setVisible(true);
  }
  panelTapsUserVoice = true;
  // Read afresh from the controller, so each reset gives the question's full answer time and not
  // what was left.
  answerTimerLimit = _questionController ? _questionController->nowQuestionTime() : 0;
  _answerTimer = std::make_unique<LessonTimer>(
      answerTimerLimit,
      guard([this](std::int32_t left) {
        if (left != 0) return;
        // The recording is stopped before it is fetched, so that the voice stored with the
        // question is the finished one.
        judgeAgent->stopRecordVoice();
        _recordedVoice = judgeAgent->getLastRecording();
        gotoNextScene();
      }),
      guard([this](double left) {
        // Zero is left to the other callback, and a limit of zero would make the division below
        // meaningless.
        if (!(left > 0) || !(answerTimerLimit > 0)) return;
        // With 15 of 30 seconds left the ratio is 0.5: the bar has half its width, and the curve
        // stands midway between the bar's left end and its default place.
        const double ratio = left / answerTimerLimit;
        if (_uiSpeakingMQ) _uiSpeakingMQ->setWidth(ratio * ANSWER_BAR_DEFAULT_WIDTH);
        if (_uiSpeakingMR)
          _uiSpeakingMR->setX(ratio * (ANSWER_CURVE_DEFAULT_X - ANSWER_BAR_LEFT_X) + ANSWER_BAR_LEFT_X);
      }));
  // Without run the bar is shown full and the timer exists but stands still, which is the state
  // onUserVoice needs while the sample answer plays.
  if (!run) return;
  _answerTimer->start();
  if (_btnUserVoice) PronouncePartsTweenManager::blinkAnimation(_btnUserVoice);
}

void Display::onResult(double confidence) { confidenceValue = confidence; }

void Display::stopQuestionSound() {
  if (_displayQuestionArea) _displayQuestionArea->soundStopState(true);
}

void Display::onResultSuccess(std::int32_t grade, double points) {
  setUserVoiceActive(false);
  stopQuestionSound();
  // The fraction is dropped, not rounded: 82.7 points count as 82.
  const int got = static_cast<int>(points);
  totalScore += got;
  showScore(totalScore);
  currentScore = got;
  retryJudge = grade <= 2;
  // Disposed before the result sound, or the countdown could reach zero during it and end the
  // question a second time.
  disposeAnswerTimer();
  plusScore = 0;
  PronouncePartsTweenManager::stopBlinkAnimation();
  playSESpeakingJudgeResult(PronouncingJudgeUtil::judgeGradeClear(grade), guard([this](bool) {
    // lastScore belongs to the question before this one. Scores of 60 and then 50 bring the bonus
    // of 10; 60 and then 49 do not.
    if (lastScore >= 50 && currentScore >= 50) {
      plusScore = 10;
      getPoint(plusScore, guard([this] {
        closeAnswer();
      }));
      return;
    }
    closeAnswer();
  }));
}

void Display::closeAnswer() {
  judgeAgent->stopRecordVoice();
  _recordedVoice = judgeAgent->getLastRecording();
  gotoNextScene();
}

void Display::onResultFail(PronouncingJudgeUtil::Continuation retry) {
  // The answer countdown is not stopped on the first failure and goes on during the sound, so the
  // callback has to check that the question is still open.
  if (failTime == 0) {
    _recordedVoice.reset();
    currentScore = 0;
    plusScore = 0;
    failTime = 1;
    PronouncePartsTweenManager::stopBlinkAnimation();
    playSESpeakingJudgeResult(false, guard([this, retry = std::move(retry)](bool) {
      // The answer time ran out during the sound: the question has ended, no new attempt.
      if (!currentJudge) return;
      resetAnswerTimer(true);
      if (retry) retry();
    }));
    return;
  }
  stopQuestionSound();
  setUserVoiceActive(false);
  // No further attempt follows, so here the countdown is stopped before the sound, and the
  // question ends when the sound does.
  disposeAnswerTimer();
  PronouncePartsTweenManager::stopBlinkAnimation();
  playSESpeakingJudgeResult(false, guard([this](bool) {
    if (currentJudge) gotoNextScene();
  }));
}

// --- The user-voice button ------------------------------------------------------------------

void Display::onUserVoice() {
  // Further presses are shut out until the sample answer is about to play; the delayed step below
  // lets them in again.
  setUserVoiceActive(false);
  // Stored with the question's result as the number of times the sample answer was asked for.
  ++speakNum;
  PronouncePartsTweenManager::stopBlinkAnimation();
  stopQuestionSound();
  // The model answer: in retry mode the list's only question, else the one at its number.
  std::string enText;
  if (_questionController) {
    const auto& list = _questionController->questionList();
    // Question numbers start at 1 and list positions at 0, so question 3 reads entry 2. max keeps
    // a number of 0 from wrapping round to a huge index.
    const std::size_t index =
        _questionRetryFlg ? 0 : static_cast<std::size_t>(std::max(_questionController->nowQuestionNum(), 1) - 1);
    if (index < list.size()) enText = text(list[index]["question"]["enText"]);
  }
  setPanelText(enText, 70, 0, kRecordingCentreX);
  // The text is first laid out unwrapped at size 70 to measure it; only when that is wider than
  // 1500 is it set again at size 50 with wrapping.
  if (_recordingText && _recordingText->width() > kWideLine) setPanelText(enText, 50, kWideLine, kWideLineCentreX);
  SoundManager::resetSpeeches(true);
  // Tells resume() to leave the answer countdown and the judge alone, as the callback below
  // restarts both when the sample ends.
  isExamplePlaying = true;
  if (currentJudge && PronouncingJudgeUtil::_RecognitionStatus) currentJudge->pause();
  resetAnswerTimer(false);
  delayForIOS(guard([this] {
    const Value& sound = questionData["question"]["soundFile"];
    setUserVoiceActive(true);
    judgeAgent->voiceSpeech(sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt,
                               guard([this](bool) {
                                 isExamplePlaying = false;
                                 // If the question ended while the sample was playing there is no
                                 // judge any more, and a new countdown would run into the next
                                 // question.
                                 if (!currentJudge) return;
                                 resetAnswerTimer(true);
                                 currentJudge->resume();
                               }));
  }));
}

void Display::onPushQuestionPlaySoundButton() {
  SoundManager::stopSpeech();
  // The flag keeps a second press from pausing the judge again, and it marks the pause as one that
  // questionPlaySoundComplete may undo.
  if (_answerTimer && currentJudge && !judgePausedForQuestionSound) {
    currentJudge->pause();
    judgePausedForQuestionSound = true;
  }
}

void Display::questionPlaySoundComplete() {
  // Only the pause of the sound button is undone here: the area also reports a sound that the
  // display stopped itself, when a judge may be waiting on its result sound.
  if (!judgePausedForQuestionSound) return;
  judgePausedForQuestionSound = false;
  if (currentJudge) currentJudge->resume();
}

// --- End of a question and a part ------------------------------------------------------------

void Display::gotoNextScene() {
  // Comes before stopQuestionSound, because stopping the sound is reported back as its completion.
  // With the flag cleared and the judge gone, that report resumes nothing.
  cancelJudge();
  stopQuestionSound();
  disposeAnswerTimer();
  // Saved for the next question's bonus before resetQuestionUI clears currentScore.
  lastScore = currentScore;
  if (_uiSpeakingMR) _uiSpeakingMR->setVisible(false);
  PronouncePartsTweenManager::stopBlinkAnimation();
  SoundManager::resetSpeeches(true);
  if (!_questionController) return;
  const int question = _questionController->nowQuestionNum();
  if (!_questionRetryFlg) {
    if (confidenceValue < 0) confidenceValue = 0;
    // Seconds become whole milliseconds: 2.5 is stored as 2500.
    const int response = static_cast<int>(_questionController->nowQuestionSeconds() * 1000);
    if (_partType == 7)
      addChartTypeResultModel(question, _recordedVoice, retryJudge, currentScore, plusScore, response, speakNum,
                              confidenceValue);
    else
      addListTypeResultModel(question, _recordedVoice, retryJudge, currentScore, plusScore, response, speakNum,
                             confidenceValue);
    // Holds the score of the questions already stored, so it grows only here, once a question is
    // finished.
    privFixScore += currentScore + plusScore;
    panelTapsUserVoice = false;
    // Called last, because it hands control on and the fields used above may be reset for the next
    // question.
    _questionController->next();
    return;
  }
  // A retry changes the flags of the result already stored instead of adding a new one.
  if (playerInfo)
    if (auto record = playerInfo->getPartResultModel(_partNum)) {
      record->updateRetryFlg(retryJudge, question);
      record->updateSoundFlg(_recordedVoice, question);
    }
  // Points won in a retry do not count: the total goes back to the stored score. With 140 stored
  // and 80 scored in the retry, the display returns from 220 to 140.
  totalScore = privFixScore;
  showScore(totalScore);
  sendToScene(TYPE_CALL_RETRY_NEXT);
}

void Display::callBackFinish() {
  Base::callBackFinish();
  PronouncePartsTweenManager::stopBlinkAnimation();
  if (_lessonTimer) _lessonTimer->dispose();
  disposeAnswerTimer();
  cancelJudge();
  // A retry has already updated the stored record, so the part's result lists are not handed over
  // again.
  if (_questionRetryFlg) return;
  if (playerInfo) {
    if (playerInfo->nowPartType() == 7)
      playerInfo->setResultChartTypeModel(playerInfo->nowPartNo(), playerInfo->nowPartType(), 0,
                                          _resultChartTypeModellist);
    else
      playerInfo->setResultListTypeModel(playerInfo->nowPartNo(), playerInfo->nowPartType(), 0,
                                         _resultListTypeModellist);
  }
  privFixScore = totalScore;
  sendToScene(TYPE_CALL_NEXT_LESSON);
}

// --- Scores and the bonus --------------------------------------------------------------------

void Display::scoreReset() {
  totalScore = 0;
  // Cleared together with the total, so the first question afterwards cannot earn the bonus from
  // an older score.
  lastScore = 0;
  currentScore = 0;
  plusScore = 0;
  showScore(0);
  if (_pointText) _pointText->setText(" ");
  panelTapsUserVoice = false;
}

void Display::getPoint(int point, std::function<void()> next) {
  showScore(totalScore);
  // Without the text fields or a scheduler the bonus is added at once, and next still runs, since
  // the question is closed from there.
  if (!_pointText || !_scoreText || !_scheduler) {
    totalScore += point;
    showScore(totalScore);
    if (next) next();
    return;
  }
  _pointText->setText("+" + std::to_string(point));
  _pointText->setFontSize(65);
  _pointText->setColor(kPointColor);
  // With the pivot in the middle, the position below is the text's centre and the final scaling
  // grows evenly to all sides.
  _pointText->setPivotX(_pointText->width() / 2);
  _pointText->setPivotY(_pointText->height() / 2);
  _pointText->setPosition(kPointX, kPointY);
  _pointText->setAlpha(1);
  _pointText->setScale(1);
  _pointText->setVisible(true);
  // Added before the animation ends, so the total is right at any moment, while the number on
  // screen changes only when the "+10" arrives.
  totalScore += point;
  const double targetX = _scoreText->x() + _scoreText->width() / 2;
  const double targetY = _scoreText->y() + _scoreText->height() / 2;
  auto move = platform::make<platform::Tween>(_pointText, POINT_MOVE_ANIMATION_TIME);
  move->moveTo(targetX, targetY);
  move->setOnComplete(guard([this, targetX, targetY, next = std::move(next)] {
    SoundManager::play("audiostock_139418");
    showScore(totalScore);
    const double starY = targetY + _scoreText->height();
    for (int i = 0; i < MAX_STAR_DRAW_NUMBER; ++i) {
      auto star = platform::make<MoveStar>(
          4, COLOR_LIST[effectView::randomBelow(static_cast<int>(std::size(COLOR_LIST)))], 0.8);
      star->setPosition(targetX, starY);
      addChild(star);
      // The sideways part lies between -13 and 12, so the stars scatter to both sides of the
      // score.
      star->setMove(effectView::randomBelow(26) - 13, 7 + effectView::randomBelow(14), 1.5, -0.05);
    }
    auto fade = platform::make<platform::Tween>(_pointText, POINT_FADEOUT_ANIMATION_TIME);
    fade->scaleTo(2.5);
    fade->fadeTo(0);
    // next waits for the end of the fade, so the following question does not begin under the
    // bonus.
    fade->setOnComplete(guard([this, next] {
      if (_pointText) _pointText->setVisible(false);
      if (next) next();
    }));
    _scheduler->add(fade);
  }));
  _scheduler->add(move);
}

// --- Pause, close and disposal ---------------------------------------------------------------

void Display::pauseDisplay() {
  PronouncePartsTweenManager::stopBlinkAnimation();
  // Only a timer that is running is stopped and marked, so resume() does not start one that was
  // standing still before the pause.
  if (_lessonTimer && _lessonTimer->isStarted()) {
    _lessonTimer->stop();
    preparationPaused = true;
  }
  if (_answerTimer && _answerTimer->isStarted()) {
    _answerTimer->stop();
    answerTimerPaused = true;
  }
  if (currentJudge && PronouncingJudgeUtil::_RecognitionStatus) {
    currentJudge->pause();
    isVoieceRecognizationPaused = true;
  }
  PronounceSoundManager::pauseSpeech();
  _isPaused = true;
}

void Display::pause() { pauseDisplay(); }

void Display::resume() {
  if (_lessonTimer && preparationPaused) _lessonTimer->start();
  preparationPaused = false;
  // While preparation time is left, the answer countdown must stay stopped.
  const bool preparationOver = !_lessonTimer || _lessonTimer->remainingTime() <= 0;
  // During the sample answer the countdown is left alone, since the end of the sample sets up a
  // new one with the full time.
  if (_answerTimer && answerTimerPaused && preparationOver && !isExamplePlaying) {
    _answerTimer->start();
    answerTimerPaused = false;
  }
  if (_isPaused) {
    // A failure to resume the sound is only traced, so the judge and the base are still resumed
    // below.
    try {
      PronounceSoundManager::resumeSpeech();
    } catch (const std::exception& e) {
      platform::trace(std::string("[AnnouncementChartDisplay] resumeSpeech: ") + e.what());
    }
    // An inactive user-voice button means that the answer is not open, for example while a final
    // result sound plays, so the judge is not woken then.
    if (isVoieceRecognizationPaused && !isExamplePlaying && _btnUserVoice && _btnUserVoice->isActive() &&
        currentJudge) {
      currentJudge->resume();
      PronouncePartsTweenManager::blinkAnimation(_btnUserVoice);
    }
    // Cleared even when the judge was not resumed, so an old mark does not act on a later pause.
    isVoieceRecognizationPaused = false;
  }
  Base::resume();
}

void Display::pauseModalDialogYes() {
  Base::pauseModalDialogYes();
  if (_lessonTimer) _lessonTimer->dispose();
  disposeAnswerTimer();
  cancelJudge();
}

void Display::timerDispose() {
  Base::timerDispose();
  disposeAnswerTimer();
}

void Display::dispose() {
  disposeAnswerTimer();
  cancelJudge();
  // Has to follow cancelJudge, which has just moved the current judge into this pointer.
  retiredJudge.reset();
  Base::dispose();
}

}  // namespace lexoria
