/*
 * Shows the writing trainings of the current course as a column of buttons. Each entry requests
 * the history; the reply is sorted, turned into rows and made tappable, after which the done
 * effect and the first showing of the help are queued. buildRows picks the effect's row by
 * comparing the effectId parameter with the training ids. The course id and member id are read
 * once, by whichever of the asset list and createScene needs them first, and are then kept for the
 * life of the scene.
 */
#include "home/shortTerm/SceneWritingTop.h"
#include "home/HomeText.h"

#include <algorithm>
#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "home/DoorBase.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "shell/SceneEntries.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

// The screen's numbers: the corner buttons' centres, the first row's centre and the step to the
// next, a row's title, and where the done burst starts past the stamp.
constexpr struct {
  Placement help{1987, 85, Anchor::Centre}, close{2113, 85, Anchor::Centre};
  Placement firstRow{SceneWritingTop::LESSON_BTN_X, SceneWritingTop::LESSON_BTN_Y, Anchor::Centre};
  double rowStep = SceneWritingTop::OFFSET_HEIGHT;
  // Only the width of 1225 is taken from this box for the title field; its height comes from the
  // button.
  Placement title{228, 0, Anchor::TopLeft, Box{1225, 0}};
  double burstPastStamp = 88;
} AT;

}  // namespace

std::shared_ptr<SceneWritingTop> SceneWritingTop::create() { return SceneContents::makeScene<SceneWritingTop>(); }

void SceneWritingTop::registerClass() {
  ClassRegistry::instance().add(SceneNames::WRITING_TOP, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneWritingTop::className() const { return SceneNames::WRITING_TOP; }

// Const so that requiredAssetsList can call it, which is why the two members it fills are mutable.
// The test is whether a course id was stored and not whether it is nonzero, so a stored 0 is not
// looked up again.
void SceneWritingTop::readCourse() const {
  if (courseId_) return;
  try {
    uniqueId_ = LXQVServerAPIClient::getInstance().unique_id();
  } catch (const std::exception&) {
    // Without a member id the lookup goes on with an empty one, so the scene can still be built.
    uniqueId_.reset();
  }
  courseId_ = Kit::unsignedOf(LessonResults::getCurrentCourseInfo(uniqueId_)["courseId"]);
}

// An empty string means that there is no help for writing in this course; the callers test for it.
std::string SceneWritingTop::helpType() const {
  readCourse();
  auto t = HelpDialog::typeFromLessonKind(static_cast<int>(DoorBase::KIND_WRITING), static_cast<int>(courseId_.value_or(0)));
  return t ? *t : std::string();
}

Value SceneWritingTop::requiredAssetsList() const {
  const std::string base = std::string("images/qv_pela/") + SCREEN_ID + "/" + SCREEN_ID;
  Value resources = Value::array({Value(base + ".atf"), Value(base + ".xml")});
  const std::string help = helpType();
  // Without help, or with a help list that is not an array, only the screen's own two files are
  // listed.
  if (!help.empty()) {
    Value list = HelpDialog::getDisplayHelpAssetsList(help);
    if (list.isArray())
      for (const auto& r : list.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

// The second background has its pivot on its right side, so placing it at the right edge of the
// view needs no width. The corner buttons do nothing while there is no fitting header bar.
Value SceneWritingTop::getSceneSprites() {
  return toPlan({
      {.name = "background1", .atlasName = SCREEN_ID, .start = PlanState{.x = Kit::fullLeft(), .y = Kit::fullTop()}},
      {.name = "background2",
       .atlasName = SCREEN_ID,
       .pivotX = Value("right"),
       .start = PlanState{.x = Kit::fullRight(), .y = Kit::fullTop()}},
      {.id = "help_btn",
       .button = guard([this] {
         if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) bar->helpButtonPushed();
       }),
       .name = "btn_help",
       .atlasName = SCREEN_ID,
       .pivotX = Value("center"),
       .pivotY = Value("center"),
       .start = PlanState{.x = AT.help.x, .y = AT.help.y}},
      {.id = "close_btn",
       .button = guard([this] {
         if (_headerBar) _headerBar->pauseButtonPushed();
       }),
       .name = "btn_close",
       .atlasName = SCREEN_ID,
       .pivotX = Value("center"),
       .pivotY = Value("center"),
       .start = PlanState{.x = AT.close.x, .y = AT.close.y}},
  });
}

DisplayObjectPtr SceneWritingTop::byId(const std::string& id) const { return stageCarpenter->getById(id); }

void SceneWritingTop::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  // willEnterScene does not read the course itself and would request course 0 if it were still
  // unknown.
  readCourse();
}

void SceneWritingTop::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_.begin();
  // Drops the row of an earlier visit, so a reply without a match plays no effect.
  effectRow_.reset();
  LoadingIndicator::show(true);
  // Passes 0 where the speaking part's door passes its month. The months come back with the rows,
  // and rowTapped hands on the one chosen.
  LXQVServerAPIClient::getInstance().getShortTermStudyHistory(courseId_.value_or(0), 1, 0, DoorBase::KIND_WRITING,
                                                              SCREEN_ID, visit_.bind(this, &SceneWritingTop::onHistory));
}

// The ids are compared character by character, so "10" comes before "9" while "09" comes before
// "10". Equal ids keep the server's order. The list is taken by value, which leaves the history's
// own list as it was.
std::vector<std::shared_ptr<ST_LessonHistory>> SceneWritingTop::sortedRows(std::vector<std::shared_ptr<ST_LessonHistory>> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->trainingId < b->trainingId; });
  return rows;
}

void SceneWritingTop::onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                const std::optional<std::string>& errorCode,
                                const std::shared_ptr<ShortTermStudyHistory>& history) {
  if (!ok || !history) {
    LoadingIndicator::hide();
    Kit::showFetchFailure(
        code, message, errorCode, PLACE,
        [] { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); },
        [] { Kit::reenter(SceneNames::WRITING_TOP, Value::object({{"lessonKind", DoorBase::KIND_WRITING}})); });
    return;
  }
  // Must come before the next steps: it registers the buttons that are then activated and sets
  // effectRow_, which decides whether an effect is queued.
  buildRows(sortedRows(history->lessonHistoryList));
  activateButtons();
  LoadingIndicator::hide();
  if (effectRow_) whenModalLayerDismissed(visit_.bind(this, &SceneWritingTop::startDoneAnimation, *effectRow_));
  const std::string type = helpType();
  if (type.empty()) return;
  // The handler holds a copy of the type and not the scene.
  if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get()))
    bar->setCustomHelpButtonHandler([type] { return HelpDialog::create<HelpDialog>(type); });
  if (LessonResults::isHelpDialogShowed(uniqueId_, type)) return;
  // Saved before the dialog opens, so the help counts as shown even if the member leaves while it
  // is still waiting for the modal layer.
  LessonResults::saveHelpDialogShowed(uniqueId_, type);
  whenModalLayerDismissed([this] {
    if (auto* b = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) b->helpButtonPushed();
  });
}

// Starts by clearing the old rows, so index i is the same in histories, in rows_ and in each
// button's tap.
void SceneWritingTop::buildRows(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  clearRows();
  const Value& effectId = sceneParameter["effectId"];
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    Row row;
    row.history = h;
    row.button = UIFactory::newButton(this, SCREEN_ID, "btn_01", "",
                                      UIFactory::tapped(visit_.bind(this, &SceneWritingTop::rowTapped, i)));
    Util::setPivot(*row.button, Value("center"), Value("center"));
    // The first row is centred at 539 and the third at 539 + 2 * 182 = 903.
    row.button->setPosition(AT.firstRow.x, AT.firstRow.y + AT.rowStep * static_cast<double>(i));
    // The title takes the button's height, centred in it.
    auto title = HomeText::field(h->appThemeTitle, 48, HomeText::inkOn(TEXT_COLOR, 48), "left", AT.title.box->width,
                                 row.button->height());
    place(*title, AT.title);
    row.button->contents()->addChild(title);
    if (h->allClearedFlg == ALL_CLEARE_FLG_ON) {
      row.stamp = AssetLookup::getImage("done_icon", SCREEN_ID);
      row.stamp->setPosition(DONE_X, (row.button->height() - row.stamp->height()) / 2);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      // Tested only for a stamped row, so a training that is not all cleared gets no effect even
      // when its id matches. An effectId that is not a string is ignored, and with equal ids the
      // last row wins.
      if (effectId.isString() && effectId.asString() == h->trainingId) effectRow_ = i;
    }
    registerButtons(row.button);
    stageCarpenter->addRemovePool(row.button);
    rows_.push_back(row);
  }
}

void SceneWritingTop::startDoneAnimation(std::size_t index) {
  if (index >= rows_.size()) return;
  const auto& b = rows_[index].button;
  // Half the width leads from the button's centre to its left edge. With a button 1600 wide at
  // 1104 that is 304, and 36 + 88 more puts the burst at 428.
  const double x = b->x() - b->width() / 2 + DONE_X + AT.burstPastStamp, y = b->y();
  effectRunning_ = true;
  auto effect = Kit::startDoneEffect(juggler, x, y, AssetLookup::getImage("done_icon", SCREEN_ID));
  effect->ModalLayer::setOnDismissed(guard([this] { effectRunning_ = false; }));
  Kit::scatterStars(*this, x, y);
}

void SceneWritingTop::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  // Turned off before the scene change so that a second tap cannot start another one.
  deactivateButtons();
  DoorEntry door;
  door.lessonKind = DoorBase::KIND_WRITING;
  door.monthId = rows_[index].history->monthId;
  Kit::enter(SceneNames::SHORT_TERM_DOOR, door.toValue());
}

// Deactivates the buttons while rows_ still holds them, then also empties the remove pool, because
// the new rows will be put into it. didExitScene does not do that last step itself.
void SceneWritingTop::clearRows() {
  for (auto& r : rows_) r.button->deactivate(false);
  rows_.clear();
  stageCarpenter->removeRemovePool();
}

void SceneWritingTop::exitScene(Event& e) {
  deactivateButtons();
  SceneContents::exitScene(e);
}

void SceneWritingTop::didExitScene(Event& e) {
  // The visit ends here and not in exitScene, which only turns the buttons off.
  visit_.end();
  for (auto& r : rows_) r.button->deactivate(false);
  rows_.clear();
  SceneContents::didExitScene(e);
}

void SceneWritingTop::exitPausedScene(Event&) { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }

}  // namespace lexoria
