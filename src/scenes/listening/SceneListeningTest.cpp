/*
 * Carries the listening test from its information screen to the posted result.
 * getDisplayAssetsList makes the player for the lesson document, and the screen and board are made
 * when the scene is created. The screen's next button then starts the lesson, whose parts and
 * questions go through the steps shared in the base class. performFinish fills the board and
 * starts it, and post runs once that start has completed. The scores appear only after the post
 * has succeeded, and didExitScene lets the player go.
 */
#include "scenes/listening/SceneListeningTest.h"

#include <cmath>

#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/LessonResults.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonDataManager.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/ClassRegistry.h"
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
  return listeningAssets({"images/v1/v1_lesson_result_0", "images/v1/v1_rehearsal_screen_0", "images/v2/v2_rehearsal_screen_0", "images/v1/v1_listening_test_0"});
}

Value SceneListeningTest::getSceneSprites() {
  // Both makers run when the scene is created, not here, so _rehearsalScreen and _resultBoard must
  // not be used before then.
  return listeningPlan(
      {BACKGROUND_COLOR, BACKGROUND_COLOR, "listeningtest_sprite_bg"},
      [this] {
        const std::string member = LXQVServerAPIClient::getInstance().unique_id();
        const Value info = LessonResults::getCurrentCourseInfo(member);
        // Not a number stands for "no stored course"; ListeningTestInfoScreen::logoTexture turns
        // it into the primary logo.
        const double course = info.isObject() ? info["courseId"].toNumber() : std::nan("");
        _rehearsalScreen = make<ListeningTestInfoScreen>(course);
        return std::static_pointer_cast<DisplayObject>(_rehearsalScreen);
      },
      [this] {
        return make<ListeningTestResultBoard>(juggler, guard([this](const Value& data, const std::string& result) {
          return resultBoardCallback(data, result);
        }));
      });
}

Value SceneListeningTest::getDisplayAssetsList(const Value& params) {
  std::string id;
  Value document = readDocument(params, id);
  // The new document has been read by now, so a readDocument that raises leaves the player held
  // before in place.
  release(player_);
  hold(player_, LessonDataPlayerListeningTest::create(this, std::move(document), id));
  // Raises platform::Error for an answer that does not normalise, so no media are listed for such
  // a lesson and the fault shows before the test begins, not at the question.
  checkAnswers(player_->lessonData());
  return assetsOf(*player_);
}

void SceneListeningTest::willEnterScene(Event& e) {
  SceneListeningBase::willEnterScene(e);
  prepareVisit();
  if (auto* h = bar()) {
    h->setColor(HEADER_COLOR);
    h->show(false);
    h->setGlittering(false);
    h->setProgressMax(player_ ? player_->numberOfQuestions() : 0);
    h->hideTimer(false);
    h->setTitleOffset();
    // The title stays blank through the test; performFinish puts the lesson's title there, beside
    // the scores.
    h->showTitle(" ", "center", false);
    h->setCustomHelpButtonHandler([] { return HelpDialog::create(HELP_TYPE); });
  }
  _resultBoard->clear();
  activateButtons();
}

void SceneListeningTest::enterScene(Event& e) {
  SceneListeningBase::enterScene(e);
  // Set before the button is activated and before the debug skip below, since pushNextButton does
  // nothing more than stop the screen when it finds no handler.
  _rehearsalScreen->onNextButtonPushed = lessonStarter();
  _rehearsalScreen->activate();
  _rehearsalScreen->start(LXQVServerAPIClient::getInstance().unique_id(), LessonID::TYPE_LISTENINGTEST, helpOpener());
  setIsPausable(true);
  // Takes the same way as a real press, and comes after start, so the help dialog is already
  // marked as shown.
  if (debugSkipTitle()) _rehearsalScreen->pushNextButton();
}

void SceneListeningTest::startPart(const LessonPart& part, Continuation next) {
  // The part's initial is the name shown, and only a productFlag of 2 makes the part an actual
  // one; any other value is passed on as not actual.
  performPartStep(part, std::move(next), part.partInitial, part.productFlag == 2);
}

void SceneListeningTest::startQuestion(bool isActual, const LessonQuestion& question, double timeLimit,
                                       Continuation next) {
  performQuestionStep(isActual, question, timeLimit, std::move(next));
}

// Rows and button handlers are in place before the board starts. The record is posted from the
// start's completion, and the board is activated only after that, by post or onPosted.
void SceneListeningTest::performFinish() {
  auto board = testBoard();
  _resultBoard->setContents(player_ ? player_->getResultForResultBoardContent() : Array{});
  _resultBoard->onQuitButtonPushed = guard(UIFactory::tapped([this] {
    gotoDoor(Value::object({{"endLesson", true}}));
  }));
  _resultBoard->onRetryButtonPushed = guard(UIFactory::tapped([this] {
    if (lessonFinishButtons_) lessonFinishButtons_->retryScene();
  }));
  startResultBoard(guard([this] {
    post();
  }));
  if (auto* h = bar()) {
    const std::string title = lessonTitle();
    // The board's width counts the part names found in its rows, so it can be asked for only once
    // the rows are prepared. The 47 added keeps the title clear of the last score box.
    if (board) h->setTitleOffset(board->headerBarWidth() + 47);
    if (!title.empty()) h->showTitle(title, "left", true);
    else h->showTitle(" ", "center", true);
    h->hideTimer(false);
  }
  setIsPausable(false);
}

// Without results the board is activated here; the other ways go through onPosted, which activates
// it on success and on failure alike, so a failed post still leaves the member a way out.
void SceneListeningTest::post() {
  if (!player_ || player_->results().empty()) {
    // No actual question was answered: nothing to record, and the board shows no score.
    _resultBoard->activate();
    activateButtons();
    return;
  }
  auto& api = LXQVServerAPIClient::getInstance();
  auto summary = api.summary();
  // Without a summary there is no contract to take the course, year and month from, so nothing is
  // sent and the failure is reported like one from the server.
  if (!summary) {
    onPosted(false, LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR);
    return;
  }
  LXQVContractUtil contract(summary->contract, api.unique_id());
  // A contract without a year is posted with year 0.
  const std::uint32_t year = contract.getYear() ? contract.getYear()->year : 0;
  auto record = std::make_shared<const CheckTest>(player_->getResultAsCheckTest());
  api.postCheckTest(contract.getCourseId(), year, contract.getMonthId(), record,
                    guard([this](bool ok, std::uint32_t code, const std::optional<std::string>&) {
                      onPosted(ok, code);
                    }));
}

// Takes the server's answer as well as the missing summary of post. Scores are shown only for a
// recorded test; otherwise the header stays without them and the error dialog opens.
void SceneListeningTest::onPosted(bool ok, std::uint32_t code) {
  if (ok) {
    if (auto board = testBoard())
      board->showScoreForListeningTest(player_->getTotalClearedRate(), player_->lessonData().meta);
  } else {
    LXQVApiUtils::showErrorModalDialog(code, std::nullopt, std::string(SceneNames::APP_TOP));
  }
  _resultBoard->activate();
  activateButtons();
}

void SceneListeningTest::didExitScene(Event& e) {
  endVisit();
  // Pairs with the hold in getDisplayAssetsList. The player was made with a plain pointer to this
  // scene, so it is let go when the visit ends.
  release(player_);
  SceneListeningBase::didExitScene(e);
}

}  // namespace lexoria
