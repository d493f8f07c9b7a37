/*
 * Holds what listening scenes share: judging answers, the stage plan, the part and question steps,
 * and the cleanup on leaving. The creators in listeningPlan fill the display fields that the steps
 * use later, so the plan has to be carried out first. performQuestionStep sets up a question with
 * its countdown, and the first of answer or time-out goes to endQuestion, which judges and shows
 * the mark. Closing the mark leads to the next step, after showing the correct answer when the
 * given one was wrong. endVisit takes down a mark or countdown that is still active.
 */
#include "scenes/listening/SceneListeningBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "scenes/listening/subControls/PanelPlan.h"
#include "platform/data/Error.h"

namespace lexoria {

using namespace platform;

namespace {

// Reads a whole number from a number or from text that holds nothing else but surrounding spaces
// and tabs: " 3 " gives 3, while "3a", "2.5" and blank text fail. On failure `out` is left as it
// was.
bool choiceNumber(const Value& v, std::int32_t& out) {
  double d = std::nan("");
  if (v.isNumber()) {
    d = v.asNumber();
  } else if (v.isString()) {
    std::string s = v.asString();
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    s = s.substr(first, last - first + 1);
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
  }
  // Values that are neither number nor text still hold NaN and fail here. The 1e9 limit keeps the
  // cast within 32 bits, whose largest value is 2147483647.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
  out = static_cast<std::int32_t>(d);
  return true;
}

std::optional<std::string> nonEmptyText(const Value& v) {
  if (v.isString() && !v.asString().empty()) return v.asString();
  return std::nullopt;
}

struct DrawnArea {
  double left, top, width, height;
};

// The whole drawn area in coordinates relative to the view's own left and top. With fullLeft 0 and
// left 100 the area starts at -100, so layers placed by it also cover the margins outside the
// logical view. Without a view it is the logical size at the origin.
DrawnArea drawnArea() {
  const auto& v = ApplicationView::view();
  if (!v) return {0, 0, ApplicationView::kLogicalWidth, ApplicationView::kLogicalHeight};
  return {v->fullLeft() - v->left(), v->fullTop() - v->top(), v->fullWidth(), v->fullHeight()};
}

}  // namespace

// ---- judging ----------------------------------------------------------------------------

SceneListeningBase::Answer SceneListeningBase::normalizeAnswer(const Value& answer) {
  // Arrays, comma-separated text and single numbers all become one list, in the given order and
  // with duplicates kept: "2, 1" gives {2, 1}. An empty array, a null or an empty piece as in
  // "1,,2" or "1," throws, so a returned list has at least one number.
  Answer out;
  std::int32_t n = 0;
  auto bad = [&answer] { return Error("an answer that names no choice numbers: " + answer.toString()); };
  if (answer.isArray()) {
    for (const auto& v : answer.arr()) {
      if (!choiceNumber(v, n)) throw bad();
      out.push_back(n);
    }
  } else if (answer.isString()) {
    const std::string& s = answer.asString();
    std::size_t start = 0;
    while (true) {
      const auto comma = s.find(',', start);
      if (!choiceNumber(Value(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)), n))
        throw bad();
      out.push_back(n);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else if (choiceNumber(answer, n)) {
    out.push_back(n);
  }
  if (out.empty()) throw bad();
  return out;
}

// Only the first numbers count: {2, 3} matches {2}. An empty list on either side never matches.
bool SceneListeningBase::isAnswersMatchedForSingle(const Answer& answer, const Answer& answered) {
  return !answer.empty() && !answered.empty() && answer.front() == answered.front();
}

// Sorts both arguments in place, so callers must pass copies whose order they can afford to lose.
// {3, 1} matches {1, 3}, but {1, 1, 3} does not, as duplicates count.
bool SceneListeningBase::isAnswersMatchedForMultiple(Answer& answer, Answer& answered) {
  std::sort(answer.begin(), answer.end());
  std::sort(answered.begin(), answered.end());
  return answer == answered;
}

// Lists of different length throw instead of counting as wrong: {1, 2, 3} against {1, 2} raises
// the error, {1, 2} against {2, 1} is just a mismatch.
bool SceneListeningBase::isAnswersMatchedForOrder(const Answer& answer, const Answer& answered) {
  if (answer.size() != answered.size()) throw Error(ANSWER_COUNT_ERROR);
  return answer == answered;
}

// Runs each answer through normalizeAnswer only for its errors and drops the result. The first bad
// one ends the check, with its place counted from 1: indexes p = 1 and q = 0 are reported as "part
// 2, question 1".
void SceneListeningBase::checkAnswers(const LessonDocument& document) {
  for (std::size_t p = 0; p < document.parts.size(); ++p) {
    const std::vector<LessonQuestion>& questions = document.parts[p].questions();
    for (std::size_t q = 0; q < questions.size(); ++q) {
      try {
        normalizeAnswer(questions[q].answer);
      } catch (const Error& e) {
        throw Error("part " + std::to_string(p + 1) + ", question " + std::to_string(q + 1) + ": " + e.what());
      }
    }
  }
}

ResultBoard::RowLine SceneListeningBase::resultBoardCallback(const Value& data, const std::string&) {
  ResultBoard::RowLine line;
  const Value& q = data["question"];
  const auto jp = nonEmptyText(q["jpText"]);
  const auto en = nonEmptyText(q["enText"]);
  // Japanese text wins when both are there, and empty text counts as absent. The English flag is
  // set only when English text is really what is shown, so the fallback sentence goes without it.
  const bool english = !jp && en;
  line.text = ResultBoard::rowText(jp ? *jp : en ? *en : std::string("No question text."), english);
  if (auto sound = nonEmptyText(q["soundFile"])) line.speech = *sound;
  if (data["commentary"].isObject()) line.popup = data["commentary"];
  return line;
}

// ---- plan -------------------------------------------------------------------------------

Value SceneListeningBase::listeningPlan(const Look& look, std::function<DisplayObjectPtr()> makeRehearsal,
                                        std::function<std::shared_ptr<ResultBoard>()> makeBoard) {
  using panelplan::state;
  const DrawnArea area = drawnArea();
  // Layers wait just past the right edge of the drawn area and leave to one logical width before
  // its left edge. With left -100 and width 840, `right` is 740.
  const double right = area.left + area.width;
  const double leftOut = area.left - ApplicationView::kLogicalWidth;
  // The factory runs when the stage calls the function, not while the plan is built, so a display
  // field set inside one stays unset until then.
  auto creator = [](std::function<DisplayObjectPtr()> make) {
    return Value::function([make](const std::vector<Value>&) { return Value::reference(make()); });
  };
  auto placed = [](const char* id, Value made, Value start, Value extra = Value::object()) {
    Value e = Value::object({{"id", id}, {"creator", std::move(made)}, {"start", std::move(start)}, {"touchable", true}});
    // Extras are written last, so an extra with the same key replaces the common value.
    for (const auto& [k, v] : extra.obj()) e.set(k, v);
    return e;
  };
  const double transition = 0.3;
  Value lessonInner = Value::array(
      {placed("partDisplay", creator([this, look] {
                _partDisplay = ListeningPartDisplay::create(juggler, look.panel);
                return std::static_pointer_cast<DisplayObject>(_partDisplay);
              }),
              state({{"x", 0}, {"y", 147}})),
       placed("questionDisplay", creator([this, look] {
                _questionDisplay = ListeningQuestionDisplay::create(juggler, look.panel, look.tile);
                return std::static_pointer_cast<DisplayObject>(_questionDisplay);
              }),
              state({{"x", 0}, {"y", 592}}))});
  // The coloured background works in reverse: starting it fades alpha from 1 to 0, and dismissing
  // it brings alpha back to 1. That is why startLessonMain starts it and startResultBoard
  // dismisses it. The white base has no transition and stays as it is.
  return Value::array(
      {Value::object({{"id", "backgroundBase"},
                      {"width", area.width},
                      {"height", area.height},
                      {"color", 0xFFFFFF},
                      {"start", state({{"x", area.left}, {"y", area.top}})}}),
       Value::object({{"id", "background"},
                      {"width", area.width},
                      {"height", area.height},
                      {"color", static_cast<double>(look.background)},
                      {"start", state({{"x", area.left}, {"y", area.top}, {"alpha", 1}})},
                      {"transition", state({{"alpha", 0}})},
                      {"time", transition},
                      {"dismiss", state({{"alpha", 1}})},
                      {"dismissTime", transition},
                      {"lazyStart", true}}),
       Value::object({{"id", "lessonMain"},
                      {"inner", lessonInner},
                      {"start", state({{"x", right}, {"y", 0}})},
                      {"transition", state({{"x", 0}})},
                      {"time", transition},
                      {"dismiss", state({{"x", leftOut}})},
                      {"dismissTime", transition},
                      {"lazyStart", true}}),
       placed("rehearsalScreen", creator(std::move(makeRehearsal)), state({{"x", 0}, {"y", 0}, {"visible", true}}),
              Value::object({{"dismiss", state({{"x", leftOut}})}, {"dismissTime", transition}})),
       placed("resultBoard", creator([this, makeBoard] {
                _resultBoard = makeBoard();
                return std::static_pointer_cast<DisplayObject>(_resultBoard);
              }),
              state({{"x", right}, {"y", 0}}),
              Value::object({{"transition", state({{"x", 0}, {"y", 0}})}, {"time", transition}, {"lazyStart", true}}))});
}

void SceneListeningBase::createScene(Event& e) { LessonScene::createScene(e); }

void SceneListeningBase::startLessonMain() {
  stageCarpenter->startById("background");
  stageCarpenter->dismissById("rehearsalScreen");
  stageCarpenter->startById("lessonMain");
  lessonMainStarted_ = true;
}

void SceneListeningBase::startResultBoard(std::function<void()> onComplete) {
  stageCarpenter->dismissById("background");
  // The lesson layer leaves only when it came in: from the start it would sweep across the view.
  if (lessonMainStarted_) stageCarpenter->dismissById("lessonMain");
  // Cleared so that another call without a new lesson start does not dismiss the layer a second
  // time.
  lessonMainStarted_ = false;
  stageCarpenter->startById("resultBoard", std::nullopt, {}, std::move(onComplete));
}

// ---- steps ------------------------------------------------------------------------------

void SceneListeningBase::performPartStep(const LessonPart& part, Continuation next,
                                         const std::optional<std::string>& partName, bool isActual) {
  if (auto* h = bar()) h->hideTimer(true);
  _questionDisplay->clear({});
  // The type picks which material is passed on: 1 the image, 2 the sound, 3 the text, 4 both sound
  // and image. Other types pass none, and a missing part number becomes 0.
  const int type = part.partType;
  auto text = type == 3 ? givenText(part.materialText) : std::nullopt;
  auto sound = (type == 2 || type == 4) ? givenText(part.material.soundFile) : std::nullopt;
  auto image = (type == 1 || type == 4) ? givenText(part.material.imageFile) : std::nullopt;
  _partDisplay->performPart(part.partNo.value_or(0), part.directiveText, text, sound, image, std::move(next), partName,
                            isActual);
}

void SceneListeningBase::performQuestionStep(bool isActual, const LessonQuestion& question, double timeLimit,
                                             Continuation next) {
  // Normalized before anything else, so a bad answer throws while the header and the running
  // countdown are still untouched.
  const Answer correct = normalizeAnswer(question.answer);
  auto* header = bar();
  if (header) {
    if (isActual) header->setGlittering(true);
    header->setTimeMax(timeLimit);
    header->showTimer(true);
  }
  // Each question gets a flag of its own. The answer and the time-out both end in `finish`, and
  // whichever comes second finds the flag set and does nothing; a late call from an earlier
  // question sees only that question's flag.
  auto ended = std::make_shared<bool>(false);
  questionEnded_ = ended;
  const int kind = question.kindLR;
  // The answer given, or null for a time-out.
  auto finish = guard([this, ended, isActual, kind, correct, next](const Answer* answered) {
    if (*ended) return;
    *ended = true;
    endQuestion(isActual, kind, correct, answered, next);
  });
  // The previous timer has to leave the pause manager before the field is overwritten, because
  // dropCountdown finds it through that field.
  dropCountdown();
  // The timer is only built here. It starts in the callback handed to performQuestion below, so
  // the time limit does not run before the question display calls that.
  countdown_ = std::make_shared<LessonTimer>(timeLimit, guard([this, finish](std::int32_t secondsLeft) {
    auto* h = bar();
    if (secondsLeft <= 0) {
      if (h) h->setTime(0);
      finish(nullptr);
    } else if (h) {
      h->setTime(secondsLeft);
    }
  }));
  pauseManager->add(countdown_);
  // Held weakly so that the callback does not keep a dropped timer alive; if the countdown is gone
  // by then, the start is skipped.
  std::weak_ptr<LessonTimer> timer = countdown_;
  _questionDisplay->performQuestion(
      question.questionNo, givenText(question.questionText.enText), givenText(question.questionText.jpText),
      givenText(question.speechForPart()), givenText(question.question.soundFile), kind == 2, kind == 3,
      question.choices(), correct,
      guard([this, timer] {
        const auto& replay = _partDisplay->soundButton;
        if (replay && replay->visible()) replay->activate();
        if (auto t = timer.lock()) t->start();
      }),
      [finish](const Answer& a) { finish(&a); });
}

void SceneListeningBase::endAnswerEffect() {
  // The field is emptied before the dismissal, so a repeated call finds nothing left to close.
  auto effect = std::exchange(answerEffect_, nullptr);
  if (!effect) return;
  // A mark still up when the scene leaves closes without going on to the next step, so that
  // the modal count falls back and its hook lets go of the step's continuation.
  effect->setOnDismiss(nullptr);
  effect->dismiss();
}

void SceneListeningBase::dropCountdown() {
  // Having no countdown is fine, which lets the next question, the end of a question and the end
  // of the visit all call this without checking.
  if (!countdown_) return;
  pauseManager->remove(countdown_);
  countdown_->dispose();
  countdown_.reset();
}

void SceneListeningBase::endQuestion(bool isActual, int kind, const Answer& correct, const Answer* answered,
                                     Continuation next) {
  // Stopped first, so that time does not go on running while the mark is shown.
  dropCountdown();
  bool right = false;
  // A copy, because the pointer refers to the caller's argument and the matching for kind 2
  // reorders its lists. After a time-out it stays empty.
  Answer given = answered ? *answered : Answer{};
  if (answered) {
    Answer expected = correct;
    // The kind decides how strict the match is. With {1, 3} correct and {3, 1} given, kind 1 is
    // wrong because the first numbers differ, kind 2 is right because order is ignored, and kind 3
    // is wrong because order counts. A time-out skips this and stays wrong.
    switch (kind) {
      case 1: right = isAnswersMatchedForSingle(expected, given); break;
      case 2: right = isAnswersMatchedForMultiple(expected, given); break;
      case 3: right = isAnswersMatchedForOrder(expected, given); break;  // raises on a length mismatch
      default: right = false;
    }
  }
  auto effect = make<AnswerEffect>(juggler, right);
  answerEffect_ = effect;
  // Set before the mark starts, so its closing always finds the hook. A right answer goes straight
  // on; a wrong one turns off the replay button and passes `next` to performAnswer, which puts the
  // correct answer before the next step.
  effect->setOnDismiss(guard([this, right, next] {
    setIsPausable(true);
    if (right) {
      next();
    } else {
      const auto& replay = _partDisplay->soundButton;
      if (replay && replay->visible()) replay->deactivate();
      _questionDisplay->performAnswer(next);
    }
    return Value();
  }));
  effect->start();
  // Pausing stays off while the mark is up; the hook above turns it on again.
  setIsPausable(false);
  SoundManager::stopSpeech();
  if (auto se = SoundManager::se()) right ? se->lessonCorrectAnswer() : se->lessonWrongAnswer();
  // A question that is not actual still gets its mark, its sound and its next step, but it moves
  // no progress and records no result.
  if (!isActual) return;
  if (auto* h = bar()) {
    h->setGlittering(false);
    h->addProgress();
  }
  if (auto* player = lessonPlayer()) {
    const QuestionResult result = right ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT;
    // One number is recorded even for several choices. For kind 2 the matching has sorted `given`,
    // so an answer of 3 and 1 is recorded as 1; for the other kinds it is the first one given. A
    // time-out records the result without a choice.
    if (answered && !given.empty()) player->addResult(result, given.front());
    else player->addResult(result);
  }
}

// ---- leaving ----------------------------------------------------------------------------

Value SceneListeningBase::listeningAssets(std::initializer_list<const char*> atlases) {
  Value resources = Value::array();
  // Each atlas name stands for two files: "images/v1/v1_listening_0" adds the same path with
  // ".atf" and with ".xml".
  for (const char* atlas : atlases) {
    resources.push(Value(std::string(atlas) + ".atf"));
    resources.push(Value(std::string(atlas) + ".xml"));
  }
  for (const char* sound : {"sounds/common/questions_a.mp3", "sounds/common/questions_b.mp3",
                            "sounds/common/questions_c.mp3", "sounds/common/se_tryAgain.mp3",
                            "sounds/common/se_Correct.mp3", "sounds/common/wrong_a.mp3", "sounds/common/correct_a.mp3",
                            "sounds/result/decision24.mp3"})
    resources.push(Value(sound));
  for (const auto& r : HelpDialog::assetList.arr()) resources.push(r);
  return Value::array({Value::object({{"resources", resources}})});
}

Value SceneListeningBase::readDocument(const Value& params, std::string& lessonId) {
  lessonId = params["lessonData"].asString();
  return LessonDataManager::getLessonData(lessonId);
}

Value SceneListeningBase::assetsOf(LessonDataPlayer& player) {
  Value resources = Value::array();
  for (const auto& r : player.getResourcesList()) resources.push(Value(r));
  return Value::array({Value::object({{"resources", resources}, {"scaleFactor", 1}})});
}

void SceneListeningBase::prepareVisit() {
  openVisit("Listening");
  // Reset because an earlier visit may have been left in the middle of the lesson with the flag
  // still set, which would make startResultBoard dismiss a layer that had not come in.
  lessonMainStarted_ = false;
}

void SceneListeningBase::endVisit() {
  // The mark and the countdown go first, since their callbacks lead on to further lesson steps;
  // only then are the finish buttons released.
  endAnswerEffect();
  dropCountdown();
  closeVisit();
}

std::function<void()> SceneListeningBase::lessonStarter() {
  return guard([this] {
    if (auto* h = bar()) h->hideTitle(true);
    startLessonMain();
    // Started last, once the lesson layer is on its way in, because the player's steps are
    // performed on the displays in that layer.
    if (auto* player = lessonPlayer()) player->start();
  });
}

std::function<void()> SceneListeningBase::helpOpener() {
  return guard([this] {
    if (auto* h = bar()) h->helpButtonPushed();
  });
}

bool SceneListeningBase::debugSkipTitle() {
  const Preference& p = Preference::current();
  return p.debug() && p.debugSkipTitle();
}

std::string SceneListeningBase::lessonTitle() const {
  auto* player = lessonPlayer();
  // Without a player the title is empty, so the header calls need no check of their own.
  return player ? player->lessonData().keyPhrase.title.jpText : std::string();
}

}  // namespace lexoria
