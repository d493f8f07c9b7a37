/*
 * Runs the listening test from its information screen to the recorded score. The lesson document
 * is checked and handed to a player when the display assets are asked for; the information
 * screen's next button starts that player, which then drives the scene through startPart,
 * startQuestion and performFinish, going on through the continuation each step is given. Finishing
 * fills the result board and posts the results, and the board is activated once the post has
 * succeeded, failed or been skipped. The player is held from asset loading until the scene exits.
 */
#include "lesson/listening/SceneListeningTest.h"

#include <cmath>

#include "WyPlatform/Util.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/ClassRegistry.h"
#include "shell/LessonResults.h"
#include "shell/Preference.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneListeningTest> SceneListeningTest::create() {
  return SceneContents::makeScene<SceneListeningTest>();
}

void SceneListeningTest::registerClass() {
  ClassRegistry::instance().add(SceneNames::LISTENING_TEST, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneListeningTest::className() const { return SceneNames::LISTENING_TEST; }

Value SceneListeningTest::requiredAssetsList() const {
  Value resources = Value::array({"images/v1/v1_lesson_result_0.atf", "images/v1/v1_lesson_result_0.xml",
                                  "images/v1/v1_rehearsal_screen_0.atf", "images/v1/v1_rehearsal_screen_0.xml",
                                  "images/v2/v2_rehearsal_screen_0.atf", "images/v2/v2_rehearsal_screen_0.xml",
                                  "images/v1/v1_listening_test_0.atf", "images/v1/v1_listening_test_0.xml",
                                  "sounds/common/questions_a.mp3", "sounds/common/questions_b.mp3",
                                  "sounds/common/questions_c.mp3", "sounds/common/se_tryAgain.mp3",
                                  "sounds/common/se_Correct.mp3", "sounds/common/wrong_a.mp3",
                                  "sounds/common/correct_a.mp3", "sounds/result/decision24.mp3"});
  // The help dialog can be opened during the test, so its own assets join this list.
  for (const auto& r : HelpDialog::assetList.arr()) resources.push(r);
  return Value::array({Value::object({{"resources", resources}})});
}

Value SceneListeningTest::getSceneSprites() {
  return listeningPlan(
      {BACKGROUND_COLOR, BACKGROUND_COLOR, "listeningtest_sprite_bg"},
      [this] {
        const std::string member = LXQVServerAPIClient::getInstance().unique_id();
        const Value info = LessonResults::getCurrentCourseInfo(member);
        // NaN stands for a member without course information, so the screen is still made.
        const double course = info.isObject() ? info["courseId"].toNumber() : std::nan("");
        _rehearsalScreen = make<ListeningTestInfoScreen>(course);
        return std::static_pointer_cast<DisplayObject>(_rehearsalScreen);
      },
      [this] {
        // The board keeps this callback and the scene keeps the board, so a strong pointer here
        // would form a cycle and neither would be freed. Once the scene is gone a row comes out
        // empty.
        std::weak_ptr<SceneListeningTest> weak = std::static_pointer_cast<SceneListeningTest>(shared_from_this());
        return make<ListeningTestResultBoard>(juggler, [weak](const Value& data, const std::string& result) {
          auto s = weak.lock();
          return s ? s->resultBoardCallback(data, result) : ResultBoard::RowLine{};
        });
      });
}

Value SceneListeningTest::getDisplayAssetsList(const Value& params) {
  const std::string id = params["lessonData"].asString();
  Value document = LessonDataManager::getLessonData(id);
  // Has to come before the player is made: the document is moved into the player below and cannot
  // be read here afterwards.
  checkAnswers(document);
  // A player left from an earlier request is disposed before its pointer is overwritten.
  disposePlayer(player_);
  player_ = LessonDataPlayerListeningTest::create(this, std::move(document), id);
  pauseManager->add(player_);
  Value resources = Value::array();
  for (const auto& r : player_->getResourcesList()) resources.push(Value(r));
  return Value::array({Value::object({{"resources", resources}, {"scaleFactor", 1}})});
}

// Expects getDisplayAssetsList to have made the player, whose question count sets the length of
// the progress bar; without a player the length is 0. The sleep disabled here is enabled again in
// didExitScene.
void SceneListeningTest::willEnterScene(Event& e) {
  SceneListeningBase::willEnterScene(e);
  Util::disableSleep();
  _lessonFinishButtons = make<LessonFinishButtons>(*this, sceneParameter, "Listening");
  _lessonFinishButtons->setVisible(false);
  lessonMainStarted_ = false;
  if (auto* h = commonHeaderBar()) {
    h->setColor(HEADER_COLOR);
    h->show(false);
    h->setGlittering(false);
    h->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    h->hideTimer(false);
    h->setTitleOffset();
    h->showTitle(" ", "center", false);
    h->setCustomHelpButtonHandler([] { return HelpDialog::create(HELP_TYPE); });
  }
  _resultBoard->clear();
  activateButtons();
}

void SceneListeningTest::enterScene(Event& e) {
  SceneListeningBase::enterScene(e);
  std::weak_ptr<SceneListeningTest> weak = std::static_pointer_cast<SceneListeningTest>(shared_from_this());
  // Nothing else in this scene starts the player, so the test waits on the information screen
  // until its next button is pushed. The main display is started before the player.
  _rehearsalScreen->onNextButtonPushed = [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto* h = s->commonHeaderBar()) h->hideTitle(true);
    s->startLessonMain();
    if (s->player_) s->player_->start();
  };
  _rehearsalScreen->activate();
  _rehearsalScreen->start(LXQVServerAPIClient::getInstance().unique_id(), LessonID::TYPE_LISTENINGTEST, [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto* h = s->commonHeaderBar()) h->helpButtonPushed();
  });
  setIsPausable(true);
  const Preference& p = Preference::current();
  // The debug shortcut comes last because the push relies on the handler set above and on the
  // screen being active.
  if (p.debug() && p.debugSkipTitle()) _rehearsalScreen->pushNextButton();
}

void SceneListeningTest::startPart(Value& part, Continuation next) {
  // The last argument is true only for an actual part: productFlag 2 gives true, 1 (practice)
  // gives false.
  performPartStep(part, std::move(next), part["partInitial"].toString(), part["productFlag"].toNumber() == 2);
}

void SceneListeningTest::startQuestion(bool isActual, Value& question, double timeLimit, Continuation next) {
  performQuestionStep(isActual, question, timeLimit, std::move(next));
}

// Fills the board and sets its button handlers before showing it, and leaves posting to the
// continuation of startResultBoard. The board is not activated here; post or onPosted does that.
void SceneListeningTest::performFinish() {
  auto board = testBoard();
  _resultBoard->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  std::weak_ptr<SceneListeningTest> weak = std::static_pointer_cast<SceneListeningTest>(shared_from_this());
  _resultBoard->onQuitButtonPushed = [weak] {
    auto s = weak.lock();
    if (!s) return;
    playTap();
    s->gotoDoor(Value::object({{"endLesson", true}}));
  };
  _resultBoard->onRetryButtonPushed = [weak] {
    auto s = weak.lock();
    if (!s) return;
    playTap();
    // Retry goes through the finish buttons made in willEnterScene, which stay hidden until then.
    if (s->_lessonFinishButtons) s->_lessonFinishButtons->retryScene();
  };
  startResultBoard([weak] {
    if (auto s = weak.lock()) s->post();
  });
  if (auto* h = commonHeaderBar()) {
    const std::string title = lessonTitle();
    if (board) h->setTitleOffset(board->headerBarWidth() + 47);
    if (!title.empty()) h->showTitle(title, "left", true);
    else h->showTitle(" ", "center", true);
    h->hideTimer(false);
  }
  // Ends the pausing that enterScene allowed, as the test itself is over.
  setIsPausable(false);
}

void SceneListeningTest::post() {
  if (!player_ || player_->results().empty()) {
    // No actual question was answered: nothing to record, and the board shows no score.
    _resultBoard->activate();
    activateButtons();
    return;
  }
  auto& api = LXQVServerAPIClient::getInstance();
  auto summary = api.summary();
  // Without a summary there is no contract to post under, so this takes the failure path, which
  // still activates the board.
  if (!summary) {
    onPosted(false, LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR);
    return;
  }
  LXQVContractUtil contract(summary->contract, api.unique_id());
  // A contract without a year is posted with year 0.
  const std::uint32_t year = contract.getYear() ? contract.getYear()->year : 0;
  // The results are copied into a shared record of their own, so the request does not depend on
  // the player while it is under way.
  auto record = std::make_shared<const CheckTest>(player_->getResultAsCheckTest());
  std::weak_ptr<SceneListeningTest> weak = std::static_pointer_cast<SceneListeningTest>(shared_from_this());
  api.postCheckTest(contract.getCourseId(), year, contract.getMonthId(), record,
                    [weak](bool ok, std::uint32_t code, const std::optional<std::string>&) {
                      // A reply that arrives after the scene has been destroyed is dropped.
                      if (auto s = weak.lock()) s->onPosted(ok, code);
                    });
}

// Success shows the cleared rate on the board and failure shows the error dialog with no score.
// Both then activate the board, so a failed post does not leave the learner stuck on it.
void SceneListeningTest::onPosted(bool ok, std::uint32_t code) {
  if (ok) {
    if (auto board = testBoard())
      board->showScoreForListeningTest(player_->getTotalClearedRate(), player_->lessonData()["lessonMeta"]);
  } else {
    LXQVApiUtils::showErrorModalDialog(code, std::nullopt, std::string(SceneNames::APP_TOP));
  }
  _resultBoard->activate();
  activateButtons();
}

// Releases the player and the finish buttons before the base class exits. Each is disposed first
// and reset after, because the disposal needs the object.
void SceneListeningTest::didExitScene(Event& e) {
  disposePlayer(player_);
  player_.reset();
  if (_lessonFinishButtons) {
    _lessonFinishButtons->dispose();
    _lessonFinishButtons.reset();
  }
  Util::enableSleep();
  SceneListeningBase::didExitScene(e);
}

// Leaves by the same door request as the board's quit button, but without calling performFinish or
// post, so a test abandoned from the pause records nothing here. The juggler is emptied and the
// speech stopped first, so neither runs on while the scene changes.
void SceneListeningTest::exitPausedScene(Event& e) {
  SceneListeningBase::exitPausedScene(e);
  juggler->purge();
  SoundManager::stopSpeech();
  gotoDoor(Value::object({{"endLesson", true}}));
}

}  // namespace lexoria
