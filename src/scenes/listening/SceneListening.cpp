/*
 * Runs a listening lesson from the key phrases through the questions to the result board.
 * getDisplayAssetsList loads the document and creates the player, willEnterScene fills the header
 * and the phrases, and enterScene ties the rehearsal buttons to the lesson or to the review. The
 * part and question steps are handed to the base class, and performFinish brings in the result
 * board, whose arrival starts the posting of the record. The player can be null, so code that
 * reads it has a fallback.
 */
#include "scenes/listening/SceneListening.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "scenes/result/LessonRecordPost.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneListening> SceneListening::create() { return SceneContents::makeScene<SceneListening>(); }

void SceneListening::registerClass() {
  ClassRegistry::instance().add(SceneNames::LISTENING, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneListening::className() const { return SceneNames::LISTENING; }

Value SceneListening::requiredAssetsList() const {
  return listeningAssets({"images/v1/v1_rehearsal_screen_0", "images/v2/v2_rehearsal_screen_0", "images/v1/v1_lesson_result_0", "images/v1/v1_listening_0"});
}

Value SceneListening::getSceneSprites() {
  return listeningPlan(
      {BACKGROUND_COLOR, ListeningPartDisplay::DEFAULT_COLOR, ListeningQuestionDisplay::DEFAULT_TILE},
      [this] {
        // The screen is also kept in the field, because willEnterScene and enterScene set it up
        // long after the plan has been built.
        _rehearsalScreen = make<RehearsalScreen>(juggler);
        return std::static_pointer_cast<DisplayObject>(_rehearsalScreen);
      },
      [this] {
        return make<ResultBoard>(
            juggler,
            guard([this](const Value& data, const std::string& result) {
              return resultBoardCallback(data, result);
            }),
            0xFFD441);
      });
}

Value SceneListening::getDisplayAssetsList(const Value& params) {
  std::string id;
  Value document = readDocument(params, id);
  release(player_);
  hold(player_, LessonDataPlayerListening::create(this, std::move(document), id));
  // An answer that cannot be read as choice numbers raises its Error here, while loading, instead
  // of in the middle of the lesson when performQuestionStep normalizes it.
  checkAnswers(player_->lessonData());
  return assetsOf(*player_);
}

void SceneListening::createScene(Event& e) { SceneListeningBase::createScene(e); }

void SceneListening::willEnterScene(Event& e) {
  SceneListeningBase::willEnterScene(e);
  prepareVisit();
  if (auto* h = bar()) {
    h->show(false);
    h->setGlittering(false);
    h->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    h->hideTimer(false);
    h->showTitle(lessonTitle(), "center", false);
    // The id is copied into the handler, so the help dialog does not depend on the player still
    // being there when the button is pushed.
    const LessonID id = player_ ? player_->lessonId() : LessonID();
    h->setCustomHelpButtonHandler([id] { return HelpDialog::create(HelpDialog::typeFromLessonID(id)); });
  }
  if (player_) _rehearsalScreen->setContents(player_->lessonData().keyPhrase.phraseList());
  _resultBoard->clear();
  activateButtons();
}

void SceneListening::enterScene(Event& e) {
  SceneListeningBase::enterScene(e);
  _rehearsalScreen->onNextButtonPushed = lessonStarter();
  _rehearsalScreen->onResultButtonPushed = guard([this] {
    startReview();
  });
  _resultBoard->showNormalBtn();
  _rehearsalScreen->activate();
  _rehearsalScreen->setResultButtonVisibility(true);
  _rehearsalScreen->start(LXQVServerAPIClient::getInstance().unique_id(),
                          player_ ? player_->lessonId().type() : std::string(LessonID::TYPE_LISTENINGANDREADING),
                          helpOpener());
  setIsPausable(true);
  // The push comes last because it relies on the next-button handler set above and on a screen
  // that has been started.
  if (debugSkipTitle()) _rehearsalScreen->pushNextButton();
}

void SceneListening::startReview() {
  if (auto* h = bar()) h->hideTitle(true);
  stageCarpenter->dismissById("rehearsalScreen");
  Array questions = player_ ? player_->lessonData().questionsForReview() : Array{};
  // Orders by part first and by question within a part: (2,1), (1,3), (1,2) becomes (1,2), (1,3),
  // (2,1). Entries with equal numbers keep the order the document gave them.
  std::stable_sort(questions.begin(), questions.end(), [](const Value& a, const Value& b) {
    const double pa = a["partNo"].toNumber(), pb = b["partNo"].toNumber();
    if (pa != pb) return pa < pb;
    return a["questionNo"].toNumber() < b["questionNo"].toNumber();
  });
  _resultBoard->setContents(player_ ? player_->getResultForRehearsalBoardContent(questions) : Array{});
  _resultBoard->showBackToRehearsalBtn();
  _resultBoard->onBackToRehearsalPushed = guard(UIFactory::tapped([this] {
    // Cleared before the retry, since pausedExitParams would otherwise report "endLesson" for a
    // run that has only just begun again.
    lessonfinished_ = false;
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  startResultBoard(guard([this] {
    _resultBoard->activate();
    activateButtons();
  }));
  if (auto* h = bar()) h->showTitle(lessonTitle(), "center", true);
  setIsPausable(false);
}

void SceneListening::startPart(const LessonPart& part, Continuation next) { performPartStep(part, std::move(next)); }

void SceneListening::startQuestion(const LessonQuestion& question, double timeLimit, Continuation next) {
  performQuestionStep(true, question, timeLimit, std::move(next));
}

void SceneListening::performFinish() {
  _resultBoard->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  // The quit handler gets a copy of this mode, so the door is told the mode selected at the
  // finish, even if the selection changes while the board is up.
  const std::uint32_t mode = ScenesPreference::getSelectModeId();
  _resultBoard->onRetryButtonPushed = guard(UIFactory::tapped([this] {
    lessonfinished_ = false;
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  _resultBoard->onQuitButtonPushed = guard(UIFactory::tapped([this, mode] {
    gotoDoor(Value::object({{"endLesson", true}, {"modeId", static_cast<double>(mode)}}));
  }));
  // post is the completion callback of the board's entrance, so neither the score nor the buttons
  // are activated before the board has come in.
  startResultBoard(bind(&SceneListening::post));
  setIsPausable(false);
  if (auto* h = bar()) h->showTitle(lessonTitle(), "center", true);
}

void SceneListening::post() {
  const std::uint32_t mode = ScenesPreference::getSelectModeId();
  // Modes other than 1 and 2 stop here with the error dialog, before any score is shown or record
  // built.
  if (mode != 1 && mode != 2) {
    GlobalErrorHandler::commonErrorDialog(POST_MODE_ERROR_CODE);
    return;
  }
  if (!player_ || player_->results().empty()) {
    // Nothing was answered: the record would claim a clear, so none is sent.
    _resultBoard->showScore(0);
    _resultBoard->activate();
    activateButtons();
    return;
  }
  // Only mode 1 looks up a contract target; mode 2 passes an empty one.
  const auto target = LessonRecordPost::targetFor(
      mode, sceneParameter, mode == 1 ? LessonRecordPost::contractTarget() : LessonRecordPost::Target{});
  LessonRecordPost::post(mode, target, LessonRecordPost::unsignedOf(sceneParameter["lessonKind"]),
                         player_->getResultAsLessonInfo(), guard([this](LessonRecordPost::Outcome outcome) {
                           onPosted(outcome == LessonRecordPost::Outcome::Posted);
                         }));
}

void SceneListening::onPosted(bool posted) {
  // A failure has its dialog open already.
  if (posted) {
    // The score and the finished flag depend on a posted record. The board and the buttons are
    // activated below in either case, so a failed post does not leave the member stuck on an
    // inactive board.
    _resultBoard->showScore(player_ ? player_->getTotalClearedRate() : 0);
    lessonfinished_ = true;
  }
  _resultBoard->activate();
  activateButtons();
}

void SceneListening::didExitScene(Event& e) {
  // This goes before the player's release: it drops the countdown, so no time-out can come in and
  // try to record a result once the player is gone.
  endVisit();
  release(player_);
  SceneListeningBase::didExitScene(e);
}

void SceneListening::destroyScene(Event& e) {
  // These fields are filled by the plan's creators, so a scene destroyed before they ran still has
  // nulls here.
  for (const auto& o : std::vector<DisplayObjectPtr>{_rehearsalScreen, _partDisplay, _questionDisplay})
    if (o) o->dispose();
  SceneListeningBase::destroyScene(e);
}

}  // namespace lexoria
