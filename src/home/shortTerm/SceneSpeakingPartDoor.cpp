/*
 * Runs one visit to a part's lesson list. Entering reads the scene parameters and requests the
 * history; the reply builds the backgrounds, the corner buttons and one button per usable lesson;
 * a tap turns a row index into a task scene and its parameters. The reply, the taps and the done
 * effect are bound through visit_, which begins on entry and ends in exitScene. Taps and the
 * effect find their lesson by its index in rows_, so that order must not change while the buttons
 * live.
 */
#include "home/shortTerm/SceneSpeakingPartDoor.h"

#include <algorithm>
#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "home/DoorBase.h"
#include "home/FirstVisitHelp.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "lesson/LessonID.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/core/ClassRegistry.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

constexpr const char* FONT = TypeWriter::FONTNAME_PRONOUNCIATION_TEACHING_REGULAR;
constexpr double START_X = 531, START_Y = 818.5, STEP_X = 1399, STEP_FIRST_Y = 318, STEP_PITCH = 250;
// A step row's name starts 310 from the button's left edge and ends where the fire mark's room
// begins (the mark is centred 57.5 from the right edge, 70 wide), so the two never meet; it keeps
// to one line, centred 14 above the button's middle, and a long name shrinks.
constexpr double STEP_NAME_X = 310, STEP_NAME_END_FROM_RIGHT = 100, STEP_NAME_HEIGHT = 110, STEP_NAME_RISE = 14;

Value centred(double x, double y) { return Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", x}, {"y", y}}); }

}  // namespace

// Looked up by lesson kind and not by position: the kinds run 12, 13, 15, 14, so kind 15 has the
// third picture and kind 14 the fourth.
const std::array<SceneSpeakingPartDoor::PartStyle, 4>& SceneSpeakingPartDoor::PART_STYLE() {
  static const std::array<PartStyle, 4> table = {{
      {12, "part_txt1", 538, 1104},
      {13, "part_txt2", 544, 1104},
      {15, "part_txt3", 545, 1104},
      {14, "part_txt4", 544, 1104},
  }};
  return table;
}

// The pointer leads into the static table and stays valid. It is null for a kind outside 12 to 15,
// and callers must allow for that: onSceneStart then leaves out the picture and
// createLessonButtons centres the title at 540.
const SceneSpeakingPartDoor::PartStyle* SceneSpeakingPartDoor::styleOf(std::uint32_t kind) {
  for (const auto& s : PART_STYLE())
    if (s.lessonKind == kind) return &s;
  return nullptr;
}

std::optional<std::string> SceneSpeakingPartDoor::getTransitionScene(const std::string& lessonId) {
  auto id = LessonID::tryParse(lessonId);
  if (!id || id->isEmpty()) return std::nullopt;
  // A row is listed when Kit::typeOf gives a type, which does not test this code. A listed lesson
  // can therefore still have no task scene, and rowTapped answers that with an error dialog.
  const std::string& code = id->typecode();
  if (code == "SA") return SceneNames::PRONOUNCE_READ_ALOUD;
  if (code == "SB") return SceneNames::RESPONSE;
  if (code == "SC") return SceneNames::ANNOUNCEMENT;
  if (code == "SD") return SceneNames::PRONOUNCE_DESCRIPTION;
  return std::nullopt;
}

std::shared_ptr<SceneSpeakingPartDoor> SceneSpeakingPartDoor::create() {
  return SceneContents::makeScene<SceneSpeakingPartDoor>();
}

void SceneSpeakingPartDoor::registerClass() {
  ClassRegistry::instance().add(SceneNames::SPEAKING_PART_DOOR, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneSpeakingPartDoor::className() const { return SceneNames::SPEAKING_PART_DOOR; }

// Works from the parameters passed in, not from lessonKind_. The fallback of 12 must match the one
// in willEnterScene, or the help files loaded would belong to another kind than the help offered.
Value SceneSpeakingPartDoor::getDisplayAssetsList(const Value& params) {
  Value resources = Value::array();
  for (const char* atlas : {"QV_APP_N222", "QV_APP_N222-BG"}) {
    const std::string base = std::string("images/qv_pela/QV_APP_N222/") + atlas;
    resources.push(Value(base + ".atf"));
    resources.push(Value(base + ".xml"));
  }
  const auto kind = Kit::unsignedOf(params["lessonKind"], 12);
  if (auto help = HelpDialog::typeFromLessonKind(static_cast<int>(kind))) {
    Value list = HelpDialog::getDisplayHelpAssetsList(*help);
    // When the help list is not an array, the four files of the screen's two atlases are loaded
    // alone.
    if (list.isArray())
      for (const auto& r : list.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

void SceneSpeakingPartDoor::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  uniqueId_ = LXQVServerAPIClient::getInstance().unique_id();
}

// An empty string means that the kind has no help.
std::string SceneSpeakingPartDoor::helpType() const {
  auto t = HelpDialog::typeFromLessonKind(static_cast<int>(lessonKind_));
  return t ? *t : std::string();
}

void SceneSpeakingPartDoor::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_.begin();
  courseId_ = Kit::unsignedOf(sceneParameter["courseId"]);
  monthId_ = Kit::unsignedOf(sceneParameter["monthId"]);
  lessonKind_ = Kit::unsignedOf(sceneParameter["lessonKind"], 12);
  // Only a real boolean true arms the done effect; a missing value, a number or a string leaves it
  // off.
  lessonFinished_ = sceneParameter["lessonFinished"].isBool() && sceneParameter["lessonFinished"].asBool();
  // Forgets the row of an earlier visit, so its effect does not play again when no lesson is
  // marked this time.
  effectRow_.reset();
  LoadingIndicator::hide();
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().getShortTermStudyHistory(courseId_, 1, monthId_, lessonKind_, SCREEN_ID,
                                                              visit_.bind(this, &SceneSpeakingPartDoor::onHistory));
}

void SceneSpeakingPartDoor::onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                      const std::optional<std::string>& errorCode,
                                      const std::shared_ptr<ShortTermStudyHistory>& history) {
  // A reply that succeeds without a history is handled as a failure, since there is nothing to
  // build from.
  if (!ok || !history) {
    LoadingIndicator::hide();
    // The kind is copied so that the dialog's callbacks hold a plain number and do not depend on
    // this scene when they are answered.
    const double kind = static_cast<double>(lessonKind_);
    Kit::showFetchFailure(
        code, message, errorCode, PLACE,
        [kind] { Kit::enter(SceneNames::SHORT_TERM_APP_TOP, Value::object({{"lessonKind", kind}})); },
        [kind] { Kit::enter(SceneNames::SPEAKING_DOOR, Value::object({{"lessonKind", kind}})); });
    return;
  }
  ShortTermStudyHistoryListWrapper wrapper(history);
  onSceneStart(wrapper.getLessonHistory(lessonKind_));
}

// Keeps the object in screenObjects_ as well, because didExitScene removes what that list holds.
void SceneSpeakingPartDoor::addScreenObject(const DisplayObjectPtr& o) {
  addChild(o);
  screenObjects_.push_back(o);
}

// The backgrounds are added first so that the picture, the buttons and the title come above them.
void SceneSpeakingPartDoor::onSceneStart(const std::vector<std::shared_ptr<ST_LessonHistory>>& rows) {
  auto bg1 = AssetLookup::getImage("bg-1_n222");
  bg1->setPosition(Kit::fullLeft(), Kit::fullTop());
  bg1->setTouchable(false);
  addScreenObject(bg1);
  auto bg2 = AssetLookup::getImage("bg-2_n222");
  // The image is positioned by its left edge, so its width is taken off to make it end at the
  // right edge of the view.
  bg2->setPosition(Kit::fullRight() - bg2->width(), Kit::fullTop());
  bg2->setTouchable(false);
  addScreenObject(bg2);
  if (const PartStyle* style = styleOf(lessonKind_)) {
    auto picture = AssetLookup::getImage(style->partImage);
    picture->setPivot(picture->width() / 2, picture->height() / 2);
    picture->setPosition(style->imagePosX, 135);
    picture->setTouchable(false);
    addScreenObject(picture);
  }
  auto help = UIFactory::newButton(this, "", "btn_help_n222", "", visit_.guard([this] {
    if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) bar->helpButtonPushed();
  }, weak_from_this()));
  UIFactory::place(help, this, centred(1987, 85));
  auto close = UIFactory::newButton(this, "", "btn_close_n222", "", visit_.guard([this] {
    if (_headerBar) _headerBar->pauseButtonPushed();
  }, weak_from_this()));
  UIFactory::place(close, this, centred(2113, 85));
  // UIFactory::place has already put these two on the scene, so they are only listed for removal
  // and do not go through addScreenObject.
  screenObjects_.push_back(help);
  screenObjects_.push_back(close);
  registerButtons(help);
  registerButtons(close);
  help->activate();
  close->activate();

  // The rows register their buttons here, so this has to come before activateButtons.
  createLessonButtons(rows);
  activateButtons();

  LoadingIndicator::hide();
  offerHelp(*this, uniqueId_, helpType());
}

// Expects rows_ to be empty, as didExitScene leaves it. An empty history gives no buttons, no part
// title and no effect.
void SceneSpeakingPartDoor::createLessonButtons(const std::vector<std::shared_ptr<ST_LessonHistory>>& rows) {
  bool unparsable = false;
  for (const auto& h : rows) {
    // A lesson id that does not parse can be neither tested nor opened: its row is left out.
    if (Kit::typeOf(h->id).empty()) {
      unparsable = true;
      continue;
    }
    // Counts the rows kept, not the rows received, so a skipped lesson leaves no gap. If the first
    // of three lessons is skipped, the second becomes row 0 and gets the large start button.
    const std::size_t i = rows_.size();
    Row row;
    row.history = h;
    auto onTap = UIFactory::tapped(visit_.bind(this, &SceneSpeakingPartDoor::rowTapped, i));
    const bool first = i == 0;
    row.button = UIFactory::newButton(this, "", first ? "btn_start" : "btn_step", "", onTap);
    // Step rows count from 1: row 1 is centred at 318 + 250 = 568 and row 2 at 818.
    UIFactory::place(row.button, this,
                     first ? centred(START_X, START_Y) : centred(STEP_X, STEP_FIRST_Y + STEP_PITCH * static_cast<double>(i)));
    const double w = row.button->width(), hgt = row.button->height();
    Kit::TextStyle nameStyle{50, TypeWriter::COLOR_BLACK, false, first ? "center" : "left", FONT};
    // A step button 1200 wide gives min(946, 790) = 790, so the name runs from 310 to 1100, while
    // the fire mark centred at 1142.5 begins at 1107.5.
    auto name = Kit::boxText(h->lessonName, nameStyle,
                             first ? w - 60 : std::min(w - 254, w - STEP_NAME_X - STEP_NAME_END_FROM_RIGHT),
                             first ? 200 : STEP_NAME_HEIGHT);
    name->setPosition(first ? 30 : STEP_NAME_X, first ? 20 : (hgt - STEP_NAME_HEIGHT) / 2 - STEP_NAME_RISE);
    row.button->contents()->addChild(name);
    // The start button shows no fire mark, even when its lesson has the flag.
    if (!first && h->confidenceFlg != 0) {
      row.fire = AssetLookup::getImage("ico_fire");
      row.fire->setPivot(row.fire->width() / 2, row.fire->height() / 2);
      row.fire->setPosition(w - 57.5, hgt / 2 - 16);
      row.fire->setTouchable(false);
      row.button->contents()->addChild(row.fire);
    }
    if (h->playFlag == PLAY_FLG_ON) {
      row.stamp = AssetLookup::getImage("done");
      row.stamp->setPivot(row.stamp->width() / 2, row.stamp->height() / 2);
      row.stamp->setPosition(first ? 111.5 : 105.5, hgt / 2 - (first ? 58 : 32));
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      // The effect needs a finished lesson, a played row and the server's mark together. Clearing
      // lessonFinished_ lets only the first such row take it. On a step row the effect is centred
      // 40 to the right of the stamp and 6 below it.
      if (lessonFinished_ && h->effectFlag == 1) {
        effectRow_ = i;
        effectDx_ = first ? 111.5 : 145.5;
        effectDy_ = first ? -58 : -26;
        lessonFinished_ = false;
      }
    }
    row.button->activate();
    stageCarpenter->addRemovePool(row.button);
    registerButtons(row.button);
    rows_.push_back(row);
    // The part title comes from the first lesson kept, so it is made once and is missing when no
    // lesson is kept.
    if (first) {
      Kit::TextStyle titleStyle{60, 0xFFFFFF, false, "center", FONT};
      partTitle_ = Kit::fitText(h->kindName, titleStyle);
      const PartStyle* style = styleOf(lessonKind_);
      partTitle_->setPivot(partTitle_->width() / 2, partTitle_->height() / 2);
      partTitle_->setPosition(style ? style->textPosX : 540, 44);
      addChild(partTitle_);
    }
    checkLessonUpdatedAt(*h);
  }
  // One dialog covers all skipped lessons, however many there are.
  if (unparsable) GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  if (!effectRow_) return;
  const std::size_t target = *effectRow_;
  // Waits for the modal layer because the checks above may have opened a dialog.
  whenModalLayerDismissed(visit_.bind(this, &SceneSpeakingPartDoor::startDoneAnimation, target, effectDx_, effectDy_));
}

void SceneSpeakingPartDoor::checkLessonUpdatedAt(const ST_LessonHistory& h) {
  Kit::checkLessonUpdatedAt(h.id, h.mondified, CACHE_ERROR_CODE);
}

void SceneSpeakingPartDoor::startDoneAnimation(std::size_t index, double dx, double dy) {
  // The start is delayed, so the index is tested again against the rows that exist by then.
  if (index >= rows_.size()) return;
  const auto& b = rows_[index].button;
  // The button is centred on its position, so half the width is taken off to reach its left edge.
  // For row 1 at 1399, 568 and 1200 wide, the offsets 145.5 and -26 give 944.5, 542.
  const double x = b->x() - b->width() / 2 + dx, y = b->y() + dy;
  effectRunning_ = true;
  auto effect = Kit::startDoneEffect(juggler, x, y, AssetLookup::getImage("done"));
  effect->ModalLayer::setOnDismissed(guard([this] { effectRunning_ = false; }));
  Kit::scatterStars(*this, x, y);
}

// Only the lesson id comes from the row; the kind, course and month are those this visit was
// entered with.
LessonEntry SceneSpeakingPartDoor::lessonEntry(const ST_LessonHistory& row) const {
  LessonEntry e;
  e.lessonData = row.id;
  e.lessonKind = lessonKind_;
  e.courseId = courseId_;
  e.year = 1;
  e.monthId = monthId_;
  return e;
}

void SceneSpeakingPartDoor::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  const auto& h = *rows_[index].history;
  auto scene = getTransitionScene(h.id);
  // Checked before the buttons are deactivated, so the list stays usable after the error dialog.
  if (!scene) return GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  deactivateButtons();
  Kit::enter(*scene, lessonEntry(h).toValue());
}

void SceneSpeakingPartDoor::exitScene(Event& e) {
  visit_.end();
  SceneContents::exitScene(e);
}

void SceneSpeakingPartDoor::didExitScene(Event& e) {
  // The title was added with addChild and is not in screenObjects_, so it needs its own removal.
  if (partTitle_) partTitle_->removeFromParent(true);
  partTitle_.reset();
  // Row buttons are only deactivated here; createLessonButtons handed them to the stage
  // carpenter's remove pool.
  for (auto& r : rows_) r.button->deactivate(false);
  rows_.clear();
  for (auto& o : screenObjects_) o->removeFromParent(true);
  screenObjects_.clear();
  SceneContents::didExitScene(e);
}

void SceneSpeakingPartDoor::exitPausedScene(Event&) { Kit::enter(SceneNames::SPEAKING_DOOR); }

}  // namespace lexoria
