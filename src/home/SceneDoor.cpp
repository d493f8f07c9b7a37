/*
 * Asks the server for the study history of one lesson kind and turns the answer into a column of
 * lesson buttons. requestHistory sends the request, and onHistory passes a good answer to the base
 * class and a bad one to showFailure, whose retry comes back into this scene with the same
 * parameter. placeRows appends to the shared rows_ list, and a row's place in that list gives both
 * its height on the screen and the number its tap reports. The first finished lesson that
 * takesEffect accepts starts the done animation once the rows stand.
 */
#include "home/SceneDoor.h"

#include <exception>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "home/HomeText.h"
#include "lesson/doneAnimation/DoneEffect.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

// The screen's numbers: the first row's centre and the step to the next, and on a row its
// name, done stamp and accuracy.
constexpr struct {
  // The centre of row 0; later rows add the step below, so the centres run 536, 718, 900 and so
  // on.
  Placement firstRow{1104, 536, Anchor::Centre};
  double rowStep = 182;
  // This placement and the two after it are measured inside the row button's contents, not on the
  // stage, so they move with the row.
  Placement name{234, 0, Anchor::TopLeft, Box{1000, 148}};
  Placement stamp{45, 4};
  Placement answer{1270, 0, Anchor::TopLeft, Box{112, 147}};
} AT;
// Rows below the first row's top edge scroll when they do not all fit above the stage's bottom.
constexpr double ROWS_TOP = AT.firstRow.y - AT.rowStep / 2, ROWS_BOTTOM_MARGIN = 20;

}  // namespace

// Hands the base class its fixed settings: the scene names, an entry with a name and a colour for
// six lesson kinds, and the placements. The last value is the same error code that placeRows
// reports for an unusable row.
SceneDoor::SceneDoor()
    : DoorScene(Look{SceneNames::DOOR,
                     SceneNames::APP_TOP,
                     true,
                     {{DoorBase::KIND_LISTENING, "QV_APP_N180", 0xE88213},
                      {DoorBase::KIND_SPEAKING, "QV_APP_N190", 0xCD4C4C},
                      {DoorBase::KIND_READING, "QV_APP_N130", 0x8A3991},
                      {DoorBase::KIND_WRITING, "QV_APP_N141", 0x89B227},
                      {DoorBase::KIND_VOCABULARY, "QV_APP_N171", 0x6F4AD6},
                      {DoorBase::KIND_GRAMMAR, "QV_APP_N172", 0xDB4664}},
                     "btn_Close",
                     {199, 815, Anchor::Centre},
                     {2010, 815, Anchor::Centre},
                     {1105.5, 398.5, Anchor::Centre, Box{311, 75}},
                     0xFBEB60,
                     true,
                     true,
                     TYPE_ERROR_CODE}) {}

std::shared_ptr<SceneDoor> SceneDoor::create() { return SceneContents::makeScene<SceneDoor>(); }

void SceneDoor::registerClass() {
  ClassRegistry::instance().add(SceneNames::DOOR, [] { return std::static_pointer_cast<Object>(create()); });
}

// Staged kinds send the chosen level in the course argument and 0 as the month; the others send
// the real course and month. With level 4 chosen, a staged kind asks for course 4, month 0; with
// no level chosen it asks for course 0. The year goes out unchanged in both cases.
void SceneDoor::requestHistory() {
  const bool staged = DoorBase::isStageKind(entry_.lessonKind);
  const std::uint32_t course = staged ? entry_.selectLevel.value_or(0) : courseId_;
  const std::uint32_t month = staged ? 0 : month_;
  LXQVServerAPIClient::getInstance().getStudyHistory(
      course, year_, month, entry_.lessonKind,
      visitBind(this, &SceneDoor::onHistory));
}

void SceneDoor::onHistory(bool ok, std::uint32_t code, const std::shared_ptr<StudyHistory>& history) {
  // A successful answer without a history counts as a failure too. Such a case can carry code 0,
  // which is replaced by 1000 so that the error lookup never gets zero.
  if (!ok || !history) return showFailure(code == 0 ? 1000u : code);
  historyArrived(std::make_unique<StudyHistoryListWrapper>(history));
}

void SceneDoor::showFailure(std::uint32_t code) {
  LoadingIndicator::hide();
  auto& api = LXQVServerAPIClient::getInstance();
  auto d = DoorBase::historyFailure(code, api.messageOrSystemError(code), PLACE);
  // The simple dialog has two outcomes: the abort answer goes home, and whatever else comes back
  // leaves the application.
  if (d.simple) {
    // Bound to a local and captured by value, because the dialog's answer can arrive after this
    // method has returned.
    std::function<void()> home = visitBind(this, &SceneDoor::goHome);
    GlobalErrorHandler::simpleErrorDialog(d.message, [home](const std::string& answer) {
      if (answer == StoryBoard::SCENECHANGE_ABORT) home();
      else ScenesPreference::exitApplication();
    });
    return;
  }
  // "ホーム" goes to the stored mode's home inside the dialog; the retry re-enters this door.
  std::function<void()> retry = visitBind(this, &SceneDoor::reenter);
  // Just the retry answer is handled here; other answers cause nothing in this callback.
  GlobalErrorHandler::retryErrorDialog(d.message, d.errorCode, [retry](const std::string& answer) {
    if (answer == StoryBoard::SCENECHANGE_RETRY) retry();
  });
}

// Goes through the transition scene, naming this door as the next one and packing the present
// sceneParameter inside, so the new visit opens the same kind and level.
void SceneDoor::reenter() {
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"params", Value::object({{"next", SceneNames::DOOR},
                                                                 {"option", Value::object({{"params", sceneParameter}})}})}}));
}

// Builds the rows from top to bottom. New rows are appended to rows_, so that list has to be empty
// on entry for the first one to land at the top position.
void SceneDoor::placeRows(const std::vector<std::shared_ptr<SH_LessonHistory>>& histories) {
  rowsField_.reset();
  const std::uint32_t color = textColor();
  const std::string a = atlas();
  std::vector<std::uint32_t> flags;
  for (const auto& h : histories) flags.push_back(h->playFlag);
  // The flags keep the order and length of histories, so the result is read with i further down
  // and not with the row's own index.
  const auto enabled = DoorBase::rowsEnabled(entry_.lessonKind, flags);
  std::optional<std::size_t> target;
  // Rows that reach past the bottom of the screen go into a scroll field below the stage name.
  DisplayObjectContainer* rowsParent = this;
  double rowsTop = 0;
  const double rowsHeight = AT.rowStep * static_cast<double>(histories.size());
  const double shownHeight = ApplicationView::kLogicalHeight - ROWS_TOP;
  // Rows start at 536 - 182 / 2 = 445. Five histories need 5 * 182 = 910, and they scroll if that
  // is more than the logical height less 445 less the margin of 20.
  if (rowsHeight > shownHeight - ROWS_BOTTOM_MARGIN) {
    rowsField_ = ScrollField::create(ApplicationView::kLogicalWidth, shownHeight, ApplicationView::kLogicalWidth,
                                     rowsHeight + ROWS_BOTTOM_MARGIN, 0xFFFFFF, 0, juggler, true);
    rowsField_->setY(ROWS_TOP);
    addChild(rowsField_);
    addRowObject(rowsField_);
    rowsParent = rowsField_->content().get();
    // Inside the field, heights count from the field's top edge. Row 0 therefore sits at 536 - 445
    // = 91, half a step down, and appears at the same place on the stage as without scrolling.
    rowsTop = ROWS_TOP;
  }
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    // A row whose id does not parse or names no lesson scene is left out and told once.
    bool typeKnown = false;
    try {
      typeKnown = sceneOf(h->id).has_value();
    } catch (const std::exception&) {
      typeKnown = false;
    }
    if (!typeKnown) {
      GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
      continue;
    }
    Row row;
    row.history = h;
    row.enabled = enabled[i];
    // Taken from rows_ and not from i, so a row left out leaves no gap and rowTapped gets a valid
    // index. If the second of three histories is unusable, the third has i = 2 but index 1 and
    // stands at 536 + 182 = 718. This holds as long as the push at the end of the loop stays the
    // one place that adds a row.
    const std::size_t index = rows_.size();
    row.button = UIFactory::newButton(rowsParent, a, "btn_01", "",
                                      UIFactory::tapped(visitBind(this, &SceneDoor::rowTapped, index)));
    // The position set next is the row's centre, so the pivot has to be the centre as well.
    Util::setPivot(*row.button, Value("center"), Value("center"));
    row.button->setPosition(AT.firstRow.x, AT.firstRow.y + AT.rowStep * static_cast<double>(index) - rowsTop);
    if (rowsField_) rowsField_->addCancelTargetOnScroll(row.button);
    auto name = HomeText::field(h->lessonName, 48, HomeText::inkOn(color, 48), "left", AT.name.box->width,
                                AT.name.box->height);
    place(*name, AT.name);
    row.button->contents()->addChild(name);
    if (h->playFlag == 1) {
      row.stamp = AssetLookup::getImage("done01_icon", a);
      place(*row.stamp, AT.stamp);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      // Keeps the first match and stores its index rather than a pointer, since a later push_back
      // can move the elements of rows_.
      if (!target && takesEffect(*h)) target = index;
    }
    // The row picture has no dark badge under the accuracy, so it takes the kind's colour and
    // ends short of the row's arrow.
    auto answer = HomeText::field(DoorBase::answerText(h->playFlag, h->answer), 48, HomeText::inkOn(color, 48), "right",
                                  AT.answer.box->width, AT.answer.box->height);
    place(*answer, AT.answer);
    row.button->contents()->addChild(answer);
    // A row that is not enabled still appears with its name and accuracy, but it is deactivated
    // and not registered among the scene's buttons.
    if (row.enabled) {
      registerButtons(row.button);
      row.button->activate();
    } else {
      row.button->deactivate();
    }
    // Runs for each row that was placed. A failed check is reported with the lesson's id, and the
    // row stays in the list.
    if (DoorBase::checkLessonUpdatedAt(h->id, h->mondified) == DoorBase::CacheCheck::Failed) {
      GlobalErrorHandler::ErrorObject err;
      err.message = "lesson cache check failed: " + h->id;
      GlobalErrorHandler::commonErrorDialog(CACHE_ERROR_CODE, err);
    }
    rows_.push_back(row);
  }
  // Has to wait for the end of the loop: the reference handed over points into rows_, which no
  // longer grows from here.
  if (target) startDoneAnimation(rows_[*target]);
}

// The running flag goes up first and both callbacks are attached before the effect starts, so
// neither a stage change nor an early dismissal can be missed. The stage callback is set just when
// stageChanges() holds.
void SceneDoor::startDoneAnimation(const Row& target) {
  effectRunning_ = true;
  auto effect = make<DoneEffect>(juggler);
  if (stageChanges()) effect->onStageChange = visitBind(this, &SceneDoor::stageChangeDoneAnimaAfter);
  effect->setOnDismissed(visitBind(this, &SceneDoor::effectEnded));
  effect->start();
  effect->doneAnimation(*target.button);
}

// Just the lesson id comes from the row; kind and level come from the door's own entry, and the
// stage is the one the door shows at the moment of the call.
LessonEntry SceneDoor::lessonEntry(const SH_LessonHistory& h) const {
  LessonEntry e;
  e.lessonData = h.id;
  e.lessonKind = entry_.lessonKind;
  e.selectedStage = voGrCurrentStage_;
  e.selectLevel = entry_.selectLevel;
  return e;
}

}  // namespace lexoria
