/*
 * Runs a writing lesson from loading its document to posting its record. getDisplayAssetsList
 * makes the player, enterScene starts it after any first-time help, and the player calls startPart
 * and startQuestion, which give control back through next, and at the end performFinish. Timer,
 * displays and keyboard share one QuestionStep per question; whichever reports first passes
 * takeAnswer, which records the result and goes on to showMark or, for a page, straight to next.
 * Without a player the lesson does not start.
 */
#include "scenes/writing/SceneWriting.h"

#include <cmath>
#include <limits>

#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "lesson/LessonSe.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/writing/WritingAnswers.h"
#include "scenes/writing/keyboard/KeycodeToCharactor.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/objects/Quad.h"
#include "platform/runtime/Runtime.h"
#include "shell/GlobalErrorHandler.h"
#include "config/LessonResults.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using platform::Array;
using platform::Event;
using platform::Value;

namespace {
constexpr double kPartDisplayY = 147, kQuestionDisplayY = 592;

// Turns a loose value into an unsigned id: NaN, infinity, zero and negatives become 0, and
// fractions are cut, so 2.7 gives 2. The finite and positive test comes first because casting NaN
// or a negative number to unsigned is undefined.
std::uint32_t number(const Value& v) {
  const double d = v.toNumber();
  return std::isfinite(d) && d > 0 ? static_cast<std::uint32_t>(d) : 0;
}
}  // namespace

void SceneWriting::registerClass() {
  platform::ClassRegistry::instance().add(SceneNames::WRITING, [] {
    return std::static_pointer_cast<platform::Object>(SceneContents::makeScene<SceneWriting>());
  });
  // A player made through the registry has no scene, so its question steps find a null scene_.
  LessonDataPlayerRegistry::add(LessonDataPlayerWriting::CLASS_NAME, [](Value d, const std::string& id) {
    return std::static_pointer_cast<LessonDataPlayer>(LessonDataPlayerWriting::create(nullptr, std::move(d), id));
  });
}

std::string SceneWriting::className() const { return SceneNames::WRITING; }

std::string SceneWriting::lessonId() const { return player_ ? player_->lessonId().string() : ""; }

Value SceneWriting::requiredAssetsList() const {
  Value list = Value::array({"sounds/common/questions_a.mp3", "sounds/common/questions_b.mp3",
                             "sounds/qv_pela/WR/key_true.mp3", "sounds/qv_pela/WR/key_miss.mp3",
                             "images/qv_pela/WR/writing.atf", "images/qv_pela/WR/writing.xml"});
  for (const auto& r : LessonSe::getResourcesList()) list.push(Value(r));
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", list}})});
}

// The player is made here, before the scene is entered, because the list of images to load comes
// out of the lesson document. The help images for this lesson's type are loaded with them.
Value SceneWriting::getDisplayAssetsList(const Value& params) {
  const std::string id = params["lessonData"].isString() ? params["lessonData"].asString() : params["lessonData"].toString();
  Value document = LessonDataManager::getLessonData(id);
  hold(player_, LessonDataPlayerWriting::create(this, std::move(document), id));
  Value resources = Value::array();
  for (const auto& r : player_->getResourcesList()) resources.push(Value(r));
  const Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::typeFromLessonID(player_->lessonId()));
  for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

// Builds the fixed layers once: background at the back, then the lesson layer with panel, part
// display and question display. The keyboard is later added to the scene itself, which puts it
// above the lesson layer.
void SceneWriting::createScene(Event& e) {
  auto background = platform::make<platform::Quad>(2208, 1242, 0xFFFFFF);
  if (const auto& view = ApplicationView::view()) {
    // The full view can start left of or above the normal one, so the offset is the difference:
    // fullLeft 0 and left 100 place the background at -100.
    background->setPosition(view->fullLeft() - view->left(), view->fullTop() - view->top());
    background->setWidth(view->fullWidth());
    background->setHeight(view->fullHeight());
  }
  addChild(background);
  lessonLayer_ = platform::make<platform::Sprite>();
  auto panel = platform::make<platform::Quad>(2208, 1242, 0xFFFFFF);
  panel->setVisible(false);
  panel->setName("whitePanel");
  lessonLayer_->addChild(panel);
  partDisplay_ = platform::make<WritingPartDisplay>(juggler);
  partDisplay_->setY(kPartDisplayY);
  lessonLayer_->addChild(partDisplay_);
  questionDisplay_ = platform::make<WritingQuestionDisplay>(juggler);
  questionDisplay_->setY(kQuestionDisplayY);
  lessonLayer_->addChild(questionDisplay_);
  addChild(lessonLayer_);
  skin_ = std::make_shared<LxKeyboardSkin>();
  LessonScene::createScene(e);
}

void SceneWriting::willEnterScene(Event& e) {
  LessonScene::willEnterScene(e);
  openVisit(PAGE_NAME);
  // Typed letters are read as keys: the input method stays off for the whole lesson.
  platform::Runtime::instance().setSoftKeyboardVisible(false);
  if (auto* h = bar()) {
    h->show(false);
    h->setGlittering(false);
    // Progress counts questions, pages included, and takeAnswer adds 1 for each, so the bar is
    // full after the last one.
    h->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    h->hideTimer(false);
    if (player_) {
      const std::string type = HelpDialog::typeFromLessonID(player_->lessonId());
      h->setCustomHelpButtonHandler([type] { return HelpDialog::create(type); });
    }
  }
  if (auto panel = lessonLayer_->getChildByName("whitePanel")) panel->setVisible(true);
  activateButtons();
}

void SceneWriting::enterScene(Event& e) {
  LessonScene::enterScene(e);
  if (!player_) return;
  const SubType subType = subTypeOf(player_->lessonId().subtypecode());
  auto start = guard([this] {
    startLesson();
  });
  // For WRITING_WF the help depends on the part type, which is not known yet, so startPart offers
  // it instead. When help is shown, start runs after its dismissal and must not be called here
  // too.
  if (subType != SubType::WRITING_WF && offerHelpOnce(HelpDialog::typeFromLessonID(player_->lessonId()), start)) return;
  start();
}

// A true result means that `then` has been handed to the help dialog; on false the caller has to
// go on by itself.
bool SceneWriting::offerHelpOnce(const std::string& type, std::function<void()> then) {
  std::string member;
  try {
    // A failing member lookup leaves the id empty, and the shown mark is then read and kept under
    // that empty id.
    member = LXQVServerAPIClient::getInstance().unique_id();
  } catch (const std::exception&) {
  }
  if (LessonResults::isHelpDialogShowed(member, type)) return false;
  // Marked before the dialog opens, so help that cannot be created is not offered again either.
  LessonResults::saveHelpDialogShowed(member, type);
  showHelp(type, std::move(then));
  return true;
}

// Pausing is off from the request until the dialog is dismissed, so both ways out below have to
// turn it on again before they continue.
void SceneWriting::showHelp(const std::string& type, std::function<void()> then) {
  setIsPausable(false);
  ModalLayer::waitModalLayerDismissed(guard([this, type, then] {
    if (!player_) return;
    UIFactory::tapSound();
    std::shared_ptr<HelpDialog> dialog;
    try {
      dialog = HelpDialog::create(type);
    } catch (const std::exception&) {
    }
    // Missing help must not block the lesson: `then` runs as if the dialog had been dismissed.
    if (!dialog) {
      setIsPausable(true);
      if (then) then();
      return;
    }
    dialog->setOnDismissed(guard([this, then] {
      setIsPausable(true);
      if (then) then();
    }));
    dialog->start();
  }));
}

void SceneWriting::startLesson() {
  if (!player_) return;
  player_->start();
  setIsPausable(true);
}

// Can be called when nothing is open. Resetting both pointers also makes onKey ignore keys that
// arrive between two typing questions.
void SceneWriting::removeTyping() {
  if (keyboard_) {
    keyboard_->removeFromParent();
    keyboard_->dispose();
    keyboard_.reset();
  }
  if (field_) {
    field_->removeFromParent(true);
    field_.reset();
  }
}

void SceneWriting::disposeTimer() {
  if (!timer_) return;
  // Taken off the pause manager before it is disposed, so a later pause or resume does not reach a
  // disposed timer.
  pauseManager->remove(timer_);
  timer_->dispose();
  timer_.reset();
}

// Works as a chain: clear the part display, clear the question display, offer help if due, then
// draw the header and call next. The steps are nested because each clear reports its end through a
// callback, and drawing earlier would mix old and new content.
void SceneWriting::startPart(SubType subType, Value& part, Continuation next) {
  if (auto* h = bar()) h->hideTimer(true);
  removeTyping();
  // The callbacks can run after this call has returned, so they capture p instead of the reference
  // parameter.
  const Value p = part;
  partDisplay_->clear(guard([this, subType, p, next] {
    questionDisplay_->clear(guard([this, subType, p, next] {
      const int partType = static_cast<int>(p["partType"].toNumber());
      const int partNo = static_cast<int>(p["partNo"].toNumber());
      auto draw = guard([this, subType, p, partType, partNo, next] {
        // Only part type 3 shows a text, and only types 1, 5, 6, 7 and 8 show an image in the
        // header. Type 9 has its picture drawn by the question display further down.
        const std::string text = partType == 3 ? p["part"]["text"].asString() : "";
        std::optional<std::string> image;
        if ((partType == 1 || partType == 5 || partType == 6 || partType == 7 || partType == 8) &&
            p["part"]["imageFile"].isString())
          image = p["part"]["imageFile"].asString();
        partDisplay_->performPart(subType, partNo, partType, p["directiveText"].asString(), text, image,
                                         guard([this, subType, p, partType, partNo, next] {
                                           if (partType == 9) {
                                             std::optional<std::string> picture;
                                             if (p["part"]["imageFile"].isString()) picture = p["part"]["imageFile"].asString();
                                             questionDisplay_->performPartSortQuestion(
                                                 p, subType, partNo, p["directiveText"].asString(), picture);
                                           }
                                           next();
                                         }));
      });
      // The help button is switched to this part type's help, and a first-time help comes before
      // the header. If it is shown, draw waits for its dismissal, hence the return.
      if (subType == SubType::WRITING_WF && player_) {
        const std::string type = HelpDialog::typeFromLessonID(player_->lessonId(), partType);
        if (auto* h = bar()) h->setCustomHelpButtonHandler([type] { return HelpDialog::create(type); });
        if (offerHelpOnce(type, draw)) return;
      }
      draw();
    }));
  }));
}

// Prepares the shared step and the timer first, then lets the display for the question's kind take
// over. The callbacks hold their own step, so a late one from an earlier question finds that step
// already taken and cannot answer the current one.
void SceneWriting::startQuestion(SubType subType, Value& question, double, Continuation next) {
  auto step = std::make_shared<QuestionStep>();
  step->kind = static_cast<int>(question["choicesType"]["WR"].toNumber());
  step->answers = WritingAnswers::normalize(std::as_const(question)["answer"]);
  step->next = std::move(next);
  currentStep_ = step;
  removeTyping();
  const Value q = question;
  const Value& time = q["question"]["time"];
  auto* h = bar();
  if (h) {
    if (time.isNumber()) {
      h->setTimeMax(time.asNumber());
      h->showTimer(true);
    } else {
      h->hideTimer(true);
    }
    h->setGlittering(true);
  }
  disposeTimer();
  // A question without a time gets a timer too, with NaN as its length, so starting, pausing and
  // disposing need no separate path.
  timer_ = std::make_shared<LessonTimer>(
      time.isNumber() ? time.asNumber() : std::numeric_limits<double>::quiet_NaN(), guard([this, step](std::int32_t left) {
        if (auto* hb = bar()) hb->setTime(left);
        if (left == 0) takeAnswer(step, nullptr, true);
      }));
  pauseManager->add(timer_);
  std::weak_ptr<LessonTimer> weakTimer = timer_;
  // The display decides when the countdown begins. The weak pointer and the taken check cover a
  // start that comes after the timer was dropped or the answer was given.
  auto startTimer = [weakTimer, step] {
    if (auto t = weakTimer.lock(); t && !step->taken) t->start();
  };
  auto answered = guard([this, step](const Array& list) {
    takeAnswer(step, &list, false);
  });
  // An ordering question skips the clear below, since startPart may already have put the part's
  // content into the question display through performPartSortQuestion.
  if (step->kind == WritingAnswers::ORDER) {
    questionDisplay_->performSortQuestion(subType, q, step->answers, startTimer, answered);
    return;
  }
  // Each question starts on an empty area: a page or choice after a typing question would
  // otherwise stand under the earlier header and cards.
  questionDisplay_->clear(guard([this, step, q, startTimer, answered] {
    // The clear may end after another question has begun; drawing then would put the old question
    // over the new one.
    if (currentStep_ != step) return;
    switch (step->kind) {
      case WritingAnswers::CHOICE:
        questionDisplay_->performChoiceQuestion(
            static_cast<int>(q["questionNo"].toNumber()), q["question"]["enText"].asString(),
            q["question"]["jpText"].asString(), q["choices"], static_cast<int>(q["choiceOrder"].toNumber()),
            step->answers, startTimer, answered);
        break;
      case WritingAnswers::TYPING:
        // performTypingQuestion takes no start callback, so the countdown is started here once the
        // field and keyboard stand.
        openTyping(q, step);
        startTimer();
        break;
      default:
        questionDisplay_->performNonQuesion(q, guard([this, step] {
          takeAnswer(step, nullptr, false);
        }));
        break;
    }
  }));
}

// Token i is paired with choice i: the text comes from typingTokens, the flag from the choice at
// the same index. typingTokens must therefore keep the order and return no more tokens than there
// are choices.
void SceneWriting::openTyping(const Value& q, const std::shared_ptr<QuestionStep>& step) {
  std::vector<std::string> texts;
  for (const Value& c : q["choices"].arr()) texts.push_back(c["choice"]["text"].asString());
  texts = WritingAnswers::typingTokens(texts, q["question"]["enText"].asString());
  std::vector<LxKeyboardInputWordPtr> words;
  const bool hint = q["hint"].truthy();
  for (std::size_t i = 0; i < texts.size(); ++i)
    words.push_back(platform::make<LxKeyboardInputWord>(texts[i], q["choices"][i]["choice"]["bool"].truthy(), hint));
  std::optional<std::string> jp;
  if (q["question"]["jpText"].isString()) jp = q["question"]["jpText"].asString();
  // Giving up is passed on as a time-out, so both are judged the same way.
  questionDisplay_->performTypingQuestion(jp, guard([this, step] {
    takeAnswer(step, nullptr, true);
  }));
  field_ = platform::make<LxKeyboardInputField>(std::move(words));
  field_->start();
  questionDisplay_->addChild(field_);
  // Key codes are translated together with the shift state, then enter through the keyboard's
  // inputKey.
  keyboard_ = platform::make<LxFullKeyboard>(skin_, guard([this](std::uint32_t code, bool shift) {
    if (keyboard_) keyboard_->inputKey(KeycodeToCharactor::toButton(code, shift));
  }));
  keyboard_->onInputKey(guard([this, step](const std::string& value, KeyboardButton&) {
    onKey(value, step);
  }));
  addChild(keyboard_);
  keyboard_->start();
  // Repeated here because the call in willEnterScene came before this keyboard existed.
  activateButtons();
}

void SceneWriting::typeKey(const std::string& value) {
  if (currentStep_) onKey(value, currentStep_);
}

// Handles one typed key. It is dropped while the keyboard refuses input, when no field is open, or
// once the step is taken, so keys pressed after a time-out change nothing.
void SceneWriting::onKey(const std::string& value, const std::shared_ptr<QuestionStep>& step) {
  if (!keyboard_ || !field_ || keyboard_->disabledInput() || step->taken) return;
  if (field_->isCorrectWord(value)) {
    SoundManager::play("key_true");
    // Shift lasts for one correct key; a miss does not reset it here.
    keyboard_->toLowerCaseKey();
    if (field_->hasNext()) {
      field_->next();
    } else {
      // Pausing stops before the answer is taken, and showMark allows it again when the mark is
      // dismissed.
      setIsPausable(false);
      field_->dehighlight();
      takeAnswer(step, nullptr, false);
    }
    return;
  }
  SoundManager::play("key_miss");
  // The buttons come back one second after a miss. The keyboard is held weakly because the
  // question can end, and removeTyping drop it, within that second.
  std::weak_ptr<LxFullKeyboard> kb = keyboard_;
  juggler->delayedCall([kb] {
    if (auto k = kb.lock()) k->activateButtons();
  }, 1);
  field_->typemiss();
}

// The one place where an answer is judged and recorded. `answered` is null for typing, pages,
// time-out and give-up, where kind and timedOut decide; an outcome without a selected option is
// stored as -1.
void SceneWriting::takeAnswer(const std::shared_ptr<QuestionStep>& step, const Array* answered, bool timedOut) {
  // Only the first of OK, time-out and give-up counts.
  if (step->taken || !player_) return;
  step->taken = true;
  // The countdown ends before judging, so it cannot run out while the mark is shown.
  disposeTimer();
  if (keyboard_) keyboard_->finishQuestion();
  const auto outcome = WritingAnswers::judge(step->kind, step->answers, answered, timedOut);
  player_->addResult(outcome.result, outcome.selectedOption.value_or(-1));
  auto* h = bar();
  // A page gets no mark. The bar is updated before next, because next may start the following
  // question at once, and that turns the glitter on again.
  if (WritingAnswers::isPage(step->kind)) {
    if (h) {
      h->addProgress(1);
      h->setGlittering(false);
    }
    step->next();
    return;
  }
  showMark(step, outcome.result == LessonDataPlayer::RESULT_CORRECT);
  if (h) {
    h->addProgress(1);
    h->setGlittering(false);
  }
}

// Plays the mark and its sound with pausing off, then continues on dismissal. A correct answer
// goes straight to next; a wrong one first reveals the solution, and next runs after that.
void SceneWriting::showMark(const std::shared_ptr<QuestionStep>& step, bool correct) {
  auto effect = std::make_shared<AnswerEffect>(juggler, correct);
  setIsPausable(false);
  SoundManager::stopSpeech();
  LessonSe se([](const std::string& name) { SoundManager::play(name); });
  if (correct) se.lessonCorrectAnswer();
  else se.lessonWrongAnswer();
  effect->setOnDismissed(guard([this, step, correct] {
    setIsPausable(true);
    if (correct) {
      questionDisplay_->touchableBtnTextChoices();
      step->next();
      return;
    }
    // The missing letters are filled in on the field, then stay readable for REVEAL_NEXT_DELAY, 3
    // seconds, before the next step removes them.
    if (step->kind == WritingAnswers::TYPING && field_) {
      field_->timeupAnimation(juggler, [] { SoundManager::play("key_true"); }, guard([this, step] {
        juggler->delayedCall([step] { step->next(); }, REVEAL_NEXT_DELAY);
      }));
      return;
    }
    questionDisplay_->performAnswer(step->next);
  }));
  effect->start();
}

// Closes the lesson: input is turned off, then the results are posted to the target of the course
// mode. Mode 1 uses the contract target, mode 2 the short-term target built from the scene
// parameter; other modes end in the error dialog and nothing is posted.
void SceneWriting::performFinish() {
  LoadingIndicator::show(true);
  deactivateButtons();
  if (auto* h = bar()) h->hideTimer(false);
  setIsPausable(false);
  const std::uint32_t mode = ScenesPreference::getSelectModeId();
  if (mode != 1 && mode != 2) {
    GlobalErrorHandler::commonErrorDialog(MODE_ERROR_CODE);
    return;
  }
  const LessonRecordPost::Target target =
      mode == 1 ? LessonRecordPost::contractTarget() : LessonRecordPost::shortTermTarget(sceneParameter);
  LessonRecordPost::post(mode, target, number(sceneParameter["lessonKind"]), player_->getResultAsLessonInfo(),
                         guard([this, mode](LessonRecordPost::Outcome outcome) {
                           LoadingIndicator::hide();
                           // Only a posted record leads to the door.
                           if (outcome == LessonRecordPost::Outcome::Posted) {
                             gotoDoor(Value{{"endLesson", true}, {"modeId", static_cast<double>(mode)}});
                           } else if (outcome == LessonRecordPost::Outcome::Failed && bar()) {
                             // The pause menu stays the way out.
                             bar()->activateButtons();
                           }
                         }));
}

// The keyboard is switched along with the scene's own buttons, so disabling input also covers the
// typing keys.
void SceneWriting::activateButtons(bool changeLook) {
  Scene::activateButtons(changeLook);
  if (keyboard_) keyboard_->activateButtons(changeLook);
}

void SceneWriting::deactivateButtons(bool changeLook) {
  Scene::deactivateButtons(changeLook);
  if (keyboard_) keyboard_->deactivateButtons(changeLook);
}

// The visit's timer and typing objects are dropped here, while the two displays last until
// destroyScene.
void SceneWriting::didExitScene(Event& e) {
  release(player_);
  disposeTimer();
  removeTyping();
  closeVisit();
  LessonScene::didExitScene(e);
}

void SceneWriting::destroyScene(Event& e) {
  if (partDisplay_) partDisplay_->dispose();
  if (questionDisplay_) questionDisplay_->dispose();
  LessonScene::destroyScene(e);
}

void SceneWriting::pauseScene(Event& e) {
  // Read before the base class pauses, because the timer is also registered with the pause manager
  // and may be stopped by then.
  timerWasRunning_ = timer_ && timer_->isStarted();
  LessonScene::pauseScene(e);
  if (keyboard_) keyboard_->pause();
  if (timer_) timer_->stop();
}

void SceneWriting::resumePausedScene(Event& e) {
  LessonScene::resumePausedScene(e);
  if (keyboard_) keyboard_->resume();
  // The countdown runs again only if it ran when the pause began.
  if (timer_) {
    // The base resume may have restarted the timer. If the pause fell before the display called
    // startTimer, it is stopped again so that the countdown does not begin early.
    if (timerWasRunning_) timer_->start();
    else timer_->stop();
  }
}

}  // namespace lexoria
