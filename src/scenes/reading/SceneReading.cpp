/*
 * Runs a reading lesson by sliding three layers, the rehearsal card, the lesson and the result
 * board, through one view. getDisplayAssetsList builds the player before the scene shows; from
 * startLessonMain on, the player drives the lesson through startPart, startQuestion and
 * performFinish, the first two taking a continuation that hands control back. A choice goes from
 * the question display through answered into the player's results, then to the mark and on to the
 * continuation. createScene builds the display objects once, while willEnterScene resets what a
 * visit changes.
 */
#include "scenes/reading/SceneReading.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/reading/PanelMotion.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Engine.h"
#include "shell/ScenesPreference.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using namespace panelmotion;

namespace {

constexpr double kViewWidth = ApplicationView::kLogicalWidth;
constexpr double kViewHeight = ApplicationView::kLogicalHeight;

// Takes a piece only if strtod reads all of it once the spaces and tabs around it are cut: " 12 "
// gives 12, while "1x", "inf" and a blank piece give nullopt.
std::optional<double> numberOf(const std::string& piece) {
  std::size_t b = piece.find_first_not_of(" \t"), e = piece.find_last_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  const std::string s = piece.substr(b, e - b + 1);
  char* end = nullptr;
  const double n = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(n)) return std::nullopt;
  return n;
}

// An empty id and an exception from the client both become nullopt, so the rehearsal card can
// start without a member id.
std::optional<std::string> uniqueId() {
  try {
    const std::string& id = LXQVServerAPIClient::getInstance().unique_id();
    if (!id.empty()) return id;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<SceneReading> SceneReading::create() { return SceneContents::makeScene<SceneReading>(); }

void SceneReading::registerClass() {
  ClassRegistry::instance().add(SceneNames::READING, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneReading::className() const { return SceneNames::READING; }

// The fixed assets, the same for every lesson. Those that depend on the lesson data come from
// getDisplayAssetsList.
Value SceneReading::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"resources",
        Value::array({"images/v1/v1_rehearsal_screen_0.atf", "images/v1/v1_rehearsal_screen_0.xml",
                      "images/v2/v2_rehearsal_screen_0.atf", "images/v2/v2_rehearsal_screen_0.xml",
                      "images/v1/v1_lesson_result_0.atf", "images/v1/v1_lesson_result_0.xml",
                      "sounds/common/questions_a.mp3", "sounds/common/questions_b.mp3", "sounds/common/questions_c.mp3",
                      "sounds/common/se_tryAgain.mp3", "sounds/common/se_Correct.mp3", "sounds/common/wrong_a.mp3",
                      "sounds/common/correct_a.mp3", "sounds/result/decision24.mp3", "images/qv_pela/RE/reading.atf",
                      "images/qv_pela/RE/reading.xml"})},
       {"scaleFactor", 1}})});
}

// Every accepted form ends as a non-empty list of finite numbers: 2 gives [2] and "1, 3" gives [1,
// 3]. One bad piece refuses the whole answer, so "1,,3" and "1," give nullopt and not a shorter
// list.
std::optional<Array> SceneReading::normalizeAnswer(const Value& answer) {
  if (answer.isNumber()) {
    if (!std::isfinite(answer.toNumber())) return std::nullopt;
    return Array{answer};
  }
  if (answer.isArray()) {
    const Array& list = answer.arr();
    if (list.empty()) return std::nullopt;
    for (const auto& v : list)
      if (!v.isNumber() || !std::isfinite(v.toNumber())) return std::nullopt;
    return list;
  }
  if (answer.isString()) {
    Array out;
    const std::string& s = answer.asString();
    std::size_t start = 0;
    // The last piece has no comma after it, so the loop ends only after reading it. For "1, 3" the
    // pieces are "1" and " 3"; a text without a comma is a single piece.
    while (true) {
      const std::size_t comma = s.find(',', start);
      auto n = numberOf(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (!n) return std::nullopt;
      out.emplace_back(*n);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return out;
  }
  return std::nullopt;
}

// Compares the first entries only, so [2, 3] matches [2]. An empty list on either side counts as a
// wrong answer.
bool SceneReading::isAnswersMatchedForSingle(const Array& expected, const Array& chosen) {
  if (expected.empty() || chosen.empty()) return false;
  return expected.front().toNumber() == chosen.front().toNumber();
}

Value SceneReading::getDisplayAssetsList(const Value& params) {
  const std::string id = params["lessonData"].toString();
  // Stays in a local until every answer has been checked, so a refused document throws before
  // player_ is touched.
  auto player = LessonDataPlayerReading::create(this, LessonDataManager::getLessonData(id), id);
  // Only the answer forms the lessons use are read; anything else would judge every choice wrong.
  for (const LessonPart& part : player->lessonData().parts)
    for (const LessonQuestion& q : part.questions())
      if (!normalizeAnswer(q.answer))
        throw std::runtime_error("[SceneReading] 問題 " + std::to_string(q.questionNo) + " の正解 (answer) を読めません: " +
                                 q.answer.toString());
  release(player_);
  hold(player_, std::move(player));
  Value resources = Value::array();
  for (const auto& r : player_->getResourcesList()) resources.push(Value(r));
  // The help dialog can open over this lesson, so its pictures load together with the lesson's
  // own. Anything but an array adds nothing.
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::typeFromLessonID(player_->lessonId()));
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::string SceneReading::title() const {
  if (!player_) return "";
  return player_->lessonData().keyPhrase.title.jpText;
}

// The one source of the help type: the help assets, the header's help button and the first
// automatic help must agree on it.
std::string SceneReading::helpType() const { return player_ ? HelpDialog::typeFromLessonID(player_->lessonId()) : ""; }

void SceneReading::createScene(Event& e) {
  LessonScene::createScene(e);
  background_ = make<Quad>(kViewWidth, kViewHeight, COLOR_CREAM);
  backgroundWhite_ = make<Quad>(kViewWidth, kViewHeight, 0xFFFFFF);
  // The white layer lies over the cream one and starts transparent; whiteBackground changes the
  // colour behind the lesson by fading it.
  backgroundWhite_->setAlpha(0);
  lessonMain_ = make<Sprite>();
  partDisplay_ = make<ReadingPartDisplay>(juggler);
  questionDisplay_ = make<ReadingQuestionDisplay>(juggler);
  lessonMain_->addChild(partDisplay_);
  lessonMain_->addChild(questionDisplay_);
  rehearsalScreen_ = make<RehearsalReadingScreen>(juggler);
  resultBoard_ = make<ReadingResultBoard>(juggler, guard([this](const Value& data, const std::string& result) {
    return resultBoardCallback(data, result);
  }));
  // Under the header bar, which the base has added last.
  int at = 0;
  // Indices 0 to 4 follow the list order and set the stacking: the backgrounds lie lowest and the
  // result board covers the rest.
  for (const DisplayObjectPtr& o : std::initializer_list<DisplayObjectPtr>{background_, backgroundWhite_, lessonMain_,
                                                                           rehearsalScreen_, resultBoard_})
    addChildAt(o, at++);
  registerButtons(partDisplay_->enlargementBtnC);
  registerButtons(partDisplay_->closeBtnC);
}

// A fade still running is removed first, otherwise two tweens would pull the alpha towards
// different values.
void SceneReading::whiteBackground(bool white) {
  juggler->removeTweens(backgroundWhite_.get());
  tween(backgroundWhite_, TIME_TO_SLIDE, {.alpha = white ? 1.0 : 0.0});
}

// A new slide replaces one still running on the same target and goes on from where the target
// stands.
void SceneReading::slide(const DisplayObjectPtr& target, double toX, std::function<void()> done) {
  juggler->removeTweens(target.get());
  tween(target, TIME_TO_SLIDE, {.x = toX}, std::move(done));
}

void SceneReading::willEnterScene(Event& e) {
  LessonScene::willEnterScene(e);
  // A retry comes back to this same instance: every per-visit state starts again.
  lessonfinished_ = false;
  questionAnswered_ = false;
  disposeTimer();
  backgroundWhite_->setAlpha(0);
  // Starting places for the slides: the lesson and the board wait one view width to the right
  // while the card fills the view. A layer shows at 0 and leaves to -kViewWidth.
  lessonMain_->setX(kViewWidth);
  rehearsalScreen_->setX(0);
  resultBoard_->setX(kViewWidth);
  subType_ = player_ ? player_->subType() : SubType::Unknown;
  openVisit(PAGE_NAME);
  if (auto* b = bar()) {
    b->show(false);
    b->setGlittering(false);
    // The maximum is the number of questions and answered adds 1 for each, so a lesson of 10
    // questions fills the bar with the tenth answer.
    b->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    b->setProgress(0, 0);
    b->hideTimer(false);
    b->resetTimerText();
    b->showTitle(title(), "center", false);
    const std::string type = helpType();
    // The handler keeps its own copy of the type, so it does not need player_ when the button is
    // pushed.
    b->setCustomHelpButtonHandler([type] { return HelpDialog::create(type); });
  }
  rehearsalScreen_->setQuestionFormat(subType_);
  rehearsalScreen_->setContents(player_ ? player_->lessonData().keyPhrase.phraseList() : Value::array());
  resultBoard_->clear();
  activateButtons();
}

void SceneReading::enterScene(Event& e) {
  LessonScene::enterScene(e);
  // Both callbacks are set before activate below lets the buttons be pushed.
  rehearsalScreen_->onNextButtonPushed = guard([this] {
    if (auto* b = bar()) b->hideTitle(true);
    startLessonMain();
  });
  rehearsalScreen_->onResultButtonPushed = bind(&SceneReading::showPreview);
  // An earlier preview may have left the board with its back-to-rehearsal button.
  resultBoard_->showNormalBtn();
  rehearsalScreen_->activate(true);
  rehearsalScreen_->setResultButtonVisibility(true);
  CommonHeaderBar* b = bar();
  // The first automatic help goes through the bar's own help button, so it uses the handler set in
  // willEnterScene.
  rehearsalScreen_->start(uniqueId(), helpType(), guard([b] {
    if (b) b->helpButtonPushed();
  }));
  setIsPausable(true);
}

// The player starts at once and does not wait for the slides, which run for TIME_TO_SLIDE.
void SceneReading::startLessonMain() {
  whiteBackground(true);
  slide(rehearsalScreen_, -kViewWidth);
  slide(lessonMain_, 0);
  if (player_) player_->start();
}

void SceneReading::startPart(const LessonPart& part, Continuation next) {
  if (auto* b = bar()) b->hideTimer(true);
  questionDisplay_->clear([] {});
  // Part type 3 passes on its text and type 1 its image; any other type passes neither. A part
  // without a number goes in as 0.
  const int type = part.partType;
  partDisplay_->performPart(subType_, part.partNo.value_or(0), part.directiveText,
                            type == 3 ? givenText(part.materialText) : std::nullopt,
                            type == 1 ? givenText(part.material.imageFile) : std::nullopt, std::move(next));
}

// Does nothing without a timer, so a new visit, a new question, an answer and the exit can all
// call it. The pause manager lets go of the timer before it is disposed, so it does not keep a
// dead one.
void SceneReading::disposeTimer() {
  if (!timer_) return;
  timer_->stop();
  pauseManager->remove(timer_);
  timer_->dispose();
  timer_.reset();
}

void SceneReading::startQuestion(const LessonQuestion& question, double limitTime, Continuation next) {
  // The load has already refused answers that cannot be read. Should one still arrive, the empty
  // list makes every choice wrong.
  const Array expected = normalizeAnswer(question.answer).value_or(Array{});
  questionAnswered_ = false;
  CommonHeaderBar* b = bar();
  if (b) {
    b->setGlittering(true);
    b->setTimeMax(limitTime);
    b->showTimer(true);
    b->resetTimerText();
  }
  disposeTimer();
  // Here the timer is only made; the display starts it through the callback below. At 0 or less
  // the bar stays at 0 and changes its text, and nothing here ends the question or calls next.
  timer_ = std::make_shared<LessonTimer>(limitTime, [b](std::int32_t left) {
    if (!b) return;
    b->setTime(left > 0 ? left : 0);
    if (left <= 0) b->changeTimerText();
  });
  pauseManager->add(timer_);
  // The display's callback holds the timer weakly, so a call that comes after the timer is gone
  // starts nothing and does not keep it alive.
  std::weak_ptr<LessonTimer> timer = timer_;
  questionDisplay_->performQuestion(
      subType_, givenText(question.questionText.enText), givenText(question.questionText.jpText), question.choices(),
      expected,
      [timer] {
        if (auto t = timer.lock()) t->start();
      },
      guard([this, expected, next = std::move(next)](const Array& chosen) {
        answered(chosen, expected, next);
      }));
  // These two buttons are switched on with each question of this type; answered switches them off
  // after a wrong answer.
  if (subType_ == SubType::READING_RC) {
    partDisplay_->enlargementBtnC->activate();
    partDisplay_->closeBtnC->activate();
  }
}

void SceneReading::answered(const Array& chosen, const Array& expected, Continuation next) {
  // Only the first choice counts. Later ones are dropped until startQuestion clears the flag, so a
  // question adds one result and one step of progress.
  if (questionAnswered_) return;
  questionAnswered_ = true;
  disposeTimer();
  const bool correct = isAnswersMatchedForSingle(expected, chosen);
  auto effect = std::make_shared<AnswerEffect>(juggler, correct);
  // Pausing is off while the mark shows and comes back when it is dismissed.
  setIsPausable(false);
  SoundManager::stopSpeech();
  if (auto se = SoundManager::se()) correct ? se->lessonCorrectAnswer() : se->lessonWrongAnswer();
  if (auto* b = bar()) {
    b->addProgress(1, 0.2);
    b->setGlittering(false);
  }
  // -1 records that nothing was chosen; an empty choice has also been judged wrong above.
  const int selected = chosen.empty() ? -1 : static_cast<int>(chosen.front().toNumber());
  if (player_) player_->addResult(correct ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT, selected);
  // The dismissal of the mark carries the lesson on. After a correct answer next runs directly;
  // after a wrong one it is handed to performAnswer, so the reveal comes before the next step.
  effect->setOnDismiss(guard([this, correct, next] {
    setIsPausable(true);
    if (correct) {
      next();
    } else {
      questionDisplay_->performAnswer(next);
      if (subType_ == SubType::READING_RC) {
        partDisplay_->enlargementBtnC->deactivate(false);
        partDisplay_->closeBtnC->deactivate(false);
      }
    }
    return Value();
  }));
  effect->start();
}

void SceneReading::performFinish() {
  questionDisplay_->clear([] {});
  resultBoard_->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  // Kept in a member because the post and the quit button both need the mode later.
  modeId_ = ScenesPreference::getSelectModeId();
  resultBoard_->onRetryButtonPushed = UIFactory::tapped(bind(&SceneReading::restart));
  resultBoard_->onQuitButtonPushed = guard(UIFactory::tapped([this] {
    gotoDoor(Value{{"endLesson", true}, {"modeId", static_cast<double>(modeId_)}});
  }));
  setIsPausable(false);
  if (auto* b = bar()) b->showTitle(title(), "center", true);
  // The post waits until the board has slid in, and onPosted activates the board once the outcome
  // is known.
  startResultBoard(bind(&SceneReading::post));
}

// Shared by the finish and the preview. The arrived callback hangs on the board's slide alone.
void SceneReading::startResultBoard(std::function<void()> arrived) {
  whiteBackground(false);
  slide(lessonMain_, -kViewWidth);
  slide(resultBoard_, 0, std::move(arrived));
}

void SceneReading::post() {
  LessonRecordPost::postByMode(modeId_, sceneParameter, player_->getResultAsLessonInfo(), MODE_ERROR_CODE,
                               guard([this](LessonRecordPost::Outcome outcome) {
                                 onPosted(outcome == LessonRecordPost::Outcome::Posted);
                               }));
}

// The score and the finished flag depend on a posted record. Any other outcome skips them but
// still activates the board, so a failed post does not leave the member stuck on it.
void SceneReading::onPosted(bool posted) {
  if (posted) {
    resultBoard_->showScore(player_ ? player_->getTotalClearedRate() : 0);
    lessonfinished_ = true;
  }
  resultBoard_->activate();
  activateButtons();
}

// Serves both the retry button and the way back from the preview. It enters the scene again
// instead of sliding back, so willEnterScene does the resetting.
void SceneReading::restart() {
  lessonfinished_ = false;
  lessonFinishButtons_->retryScene();
}

// Shows the board without a lesson behind it: nothing is posted, lessonfinished_ stays false and
// the board is activated as soon as it arrives.
void SceneReading::showPreview() {
  CommonHeaderBar* b = bar();
  if (b) b->hideTitle(true);
  slide(rehearsalScreen_, -kViewWidth);
  if (player_) resultBoard_->setContents(player_->getResultForRehearsalBoardContent(player_->lessonData().questionsForReview()));
  resultBoard_->onBackToRehearsalPushed = UIFactory::tapped(bind(&SceneReading::restart));
  resultBoard_->showBackToRehearsalBtn();
  startResultBoard(guard([this] {
    resultBoard_->activate();
    activateButtons();
  }));
  if (b) b->showTitle(title(), "center", true);
  setIsPausable(false);
}

ResultBoard::RowLine SceneReading::resultBoardCallback(const Value& entry, const std::string&) const {
  ResultBoard::RowLine line;
  const Value& q = entry["question"];
  std::string text = "No question text.";
  bool english = false;
  // Japanese text wins over English, and with neither the row keeps the fixed text. Voice and
  // popup are set only if the entry has them.
  if (q.has("jpText")) {
    text = q["jpText"].toString();
  } else if (q.has("enText")) {
    text = q["enText"].toString();
    english = true;
  }
  line.text = ResultBoard::rowText(text, english);
  if (q.has("soundFile")) line.speech = q["soundFile"].toString();
  if (entry.has("commentary")) line.popup = entry["commentary"];
  return line;
}

// Ends what the visit holds: the timer, the player and the visit opened in willEnterScene. A later
// visit needs getDisplayAssetsList to build a player again.
void SceneReading::didExitScene(Event& e) {
  disposeTimer();
  release(player_);
  closeVisit();
  LessonScene::didExitScene(e);
}

void SceneReading::destroyScene(Event& e) {
  // The null check covers a scene destroyed before createScene has built its displays.
  for (const DisplayObjectPtr& o :
       std::initializer_list<DisplayObjectPtr>{rehearsalScreen_, partDisplay_, questionDisplay_})
    if (o) o->dispose();
  LessonScene::destroyScene(e);
}

}  // namespace lexoria
