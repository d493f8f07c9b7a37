/*
 * Runs a door from loading to leaving, for the two history wrappers instantiated at the end.
 * Entering begins a visit and asks the subclass for the history; its arrival builds the screen.
 * Paging and the stage change then redraw rows, stage text and arrows from the kept wrapper,
 * without another fetch. Button callbacks belong to the visit, so they go dead when it ends.
 * Leaving takes down what was built, because the same instance can be entered again.
 */
#include "home/DoorScene.h"

#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "home/FirstVisitHelp.h"
#include "home/HomeText.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

namespace {

// The corner buttons' centres.
constexpr Placement HELP{1987, 85, Anchor::Centre}, CLOSE{2113, 85, Anchor::Centre};

// The chosen level's name above the stage.
constexpr Placement LEVEL_NAME{421, 292.5, Anchor::Centre, Box{600, 60}};

// The object pivoted at its centre (a pressed button shrinks towards it) and put there.
void centreAt(DisplayObjectContainer& parent, const DisplayObjectPtr& o, const Placement& at) {
  Util::setPivot(*o, Value("center"), Value("center"));
  o->setPosition(at.x, at.y);
  parent.addChild(o);
}

}  // namespace

// The pointer leads into look_.kinds, which is const and lives as long as the scene, so kind_ may
// keep it. Null means the door does not show that kind.
template <class W>
const typename DoorScene<W>::Kind* DoorScene<W>::kindOf(std::uint32_t lessonKind) const {
  for (const auto& k : look_.kinds)
    if (k.lessonKind == lessonKind) return &k;
  return nullptr;
}

// Depends on courseId_, so createScene must have run. The empty string for a kind without help
// makes offerHelp do nothing.
template <class W>
std::string DoorScene<W>::helpType() const {
  auto t = HelpDialog::typeFromLessonKind(static_cast<int>(entry_.lessonKind), static_cast<int>(courseId_));
  return t ? *t : std::string();
}

// Reads the course id itself instead of using courseId_, which createScene fills in. An entry of a
// kind the door does not show leaves kind_ as it was.
template <class W>
Value DoorScene<W>::getDisplayAssetsList(const Value& params) {
  LoadingIndicator::show(true);
  const DoorEntry entered = DoorEntry::from(params);
  // A door entered again through the pass-through scene may show another kind.
  if (const Kind* k = kindOf(entered.lessonKind)) kind_ = k;
  Value resources = Value::array();
  if (kind_) {
    // The screen id names both folder and file: an id "abc" gives images/qv_pela/abc/abc.atf and
    // abc.xml.
    const std::string base = std::string("images/qv_pela/") + kind_->screenId + "/" + kind_->screenId;
    resources.push(Value(base + ".atf"));
    resources.push(Value(base + ".xml"));
  }
  std::uint32_t course = 0;
  // If the course cannot be read, the help type is looked up for course 0 and the screen's own
  // pictures are still listed.
  try {
    course = entryNumber(LessonResults::getCurrentCourseInfo(LXQVServerAPIClient::getInstance().unique_id())["courseId"])
                 .value_or(0);
  } catch (const std::exception&) {
  }
  if (auto help = HelpDialog::typeFromLessonKind(static_cast<int>(entered.lessonKind), static_cast<int>(course))) {
    Value list = HelpDialog::getDisplayHelpAssetsList(*help);
    if (list.isArray())
      for (const auto& r : list.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

// Course numbers that cannot be read become 0. The kind is taken from the event only when
// getDisplayAssetsList has not already set one.
template <class W>
void DoorScene<W>::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  uniqueId_ = LXQVServerAPIClient::getInstance().unique_id();
  Value info = LessonResults::getCurrentCourseInfo(uniqueId_);
  courseId_ = entryNumber(info["courseId"]).value_or(0);
  year_ = entryNumber(info["year"]).value_or(0);
  month_ = entryNumber(info["month"]).value_or(0);
  if (!kind_) kind_ = kindOf(DoorEntry::from(e.data()).lessonKind);
}

template <class W>
void DoorScene<W>::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  // A re-entry through the pass-through scene meets this instance again, as a new visit.
  visit_.begin();
  entry_ = DoorEntry::from(sceneParameter);
  effectRunning_ = false;
  if (!kind_) kind_ = kindOf(entry_.lessonKind);
  // Stays up until historyArrived hides it, after the screen is built.
  LoadingIndicator::show(true);
  requestHistory();
}

// The wrapper is stored first because buildScreen reads the stages from it.
template <class W>
void DoorScene<W>::historyArrived(std::unique_ptr<W> wrapper) {
  wrapper_ = std::move(wrapper);
  buildScreen();
  LoadingIndicator::hide();
  openHelpOnFirstVisit();
}

// Objects recorded here last for the whole visit; those of the rows are kept apart in rowObjects_,
// so that paging can replace them alone.
template <class W>
void DoorScene<W>::addScreenObject(const DisplayObjectPtr& o) {
  addChild(o);
  screenObjects_.push_back(o);
}

template <class W>
void DoorScene<W>::addBackdrop(const std::string& a) {
  auto bg = AssetLookup::getImage("background", a);
  bg->setPosition(0, 0);
  bg->setWidth(2208);
  bg->setHeight(1242);
  bg->setTouchable(false);
  addScreenObject(bg);
}

template <class W>
void DoorScene<W>::goHome() {
  Value params = Value::object();
  if (look_.homeTakesKind) params.set("lessonKind", static_cast<double>(entry_.lessonKind));
  StoryBoard::gotoScene(Value(look_.homeScene), Value::object({{"params", params}}));
}

template <class W>
void DoorScene<W>::buildScreen() {
  const std::string a = atlas();
  // Added before everything else, so the later children are drawn over it.
  addBackdrop(a);
  auto help = UIFactory::newButton(nullptr, a, "btn_help", "", duringVisit([this] {
                                     if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get()))
                                       bar->helpButtonPushed();
                                   }));
  centreAt(*this, help, HELP);
  auto close = UIFactory::newButton(nullptr, a, look_.closeButton, "", duringVisit([this] {
                                      if (_headerBar) _headerBar->pauseButtonPushed();
                                      else goHome();
                                    }));
  centreAt(*this, close, CLOSE);
  registerButtons(help);
  registerButtons(close);
  screenObjects_.push_back(help);
  screenObjects_.push_back(close);
  help->activate();
  close->activate();

  if (DoorBase::isStageKind(entry_.lessonKind)) {
    // Must come before buildRows: a row that takes the done effect clears lessonFinished, which is
    // one of the inputs here. The arrows, the stage text and the rows all read the result.
    voGrCurrentStage_ = DoorBase::decisionStage({entry_.lessonCanceled, entry_.selectedStage.value_or(0),
                                                 wrapper_->initStageFlag(), wrapper_->effectStage(),
                                                 entry_.lessonFinished, wrapper_->stage()});
    if (look_.showsLevelName) {
      std::string levelName;
      Value select = LessonResults::getUserSelectInfo(uniqueId_);
      // The first entry with the chosen level ends the search, even if it has no usable name.
      // Without a match the field is still added, with empty text.
      if (select["voGrLevelList"].isArray() && entry_.selectLevel)
        for (const auto& lv : select["voGrLevelList"].arr())
          if (entryNumber(lv["voGrLevel"]) == entry_.selectLevel) {
            levelName = lv["name"].isString() ? lv["name"].asString() : "";
            break;
          }
      levelText_ = HomeText::field(levelName, 36, textColor(), "center", LEVEL_NAME.box->width, LEVEL_NAME.box->height);
      place(*levelText_, LEVEL_NAME);
      addScreenObject(levelText_);
    }
    backArrow_ = UIFactory::newButton(nullptr, a, "bt_back", "", UIFactory::tapped(visitBind(this, &DoorScene::page, false)));
    centreAt(*this, backArrow_, look_.backArrow);
    nextArrow_ = UIFactory::newButton(nullptr, a, "bt_next", "", UIFactory::tapped(visitBind(this, &DoorScene::page, true)));
    centreAt(*this, nextArrow_, look_.nextArrow);
    registerButtons(backArrow_);
    registerButtons(nextArrow_);
    addStageText();
    decideArrow(false);
    decideArrow(true);
  }
  buildRows();
}

// Lets the arrow test look at the rows of other stages without changing the stage on show. No
// history gives an empty list.
template <class W>
std::vector<std::uint32_t> DoorScene<W>::playFlagsOf(std::uint32_t stage) const {
  std::vector<std::uint32_t> flags;
  if (!wrapper_) return flags;
  for (const auto& r : wrapper_->getLessonHistory(entry_.lessonKind, stage)) flags.push_back(r->playFlag);
  return flags;
}

template <class W>
void DoorScene<W>::decideArrow(bool next) {
  auto& arrow = next ? nextArrow_ : backArrow_;
  // Kinds without stages have no arrows.
  if (!arrow) return;
  if (DoorBase::arrowActive(next, voGrCurrentStage_, [this](std::uint32_t s) { return playFlagsOf(s); }))
    arrow->activate();
  else
    arrow->deactivate();
}

// Replaces the text instead of editing it, so the field starts again with its normal colour and
// scale. It is not in screenObjects_, so didExitScene removes it separately.
template <class W>
void DoorScene<W>::addStageText() {
  if (stageText_) stageText_->removeFromParent(true);
  const Box box = *look_.stageText.box;
  stageText_ = HomeText::field("ステージ" + std::to_string(voGrCurrentStage_), 54, look_.stageTextColor, "center",
                               box.width, box.height);
  // Half the box, so that scaling grows or shrinks the text around its centre: a box 300 wide puts
  // the pivot at 150.
  stageText_->setPivot(box.width / 2, box.height / 2);
  stageText_->setPosition(look_.stageText.x, look_.stageText.y);
  addChild(stageText_);
}

template <class W>
void DoorScene<W>::clearRows() {
  for (auto& r : rows_)
    if (r.button) {
      r.button->deactivate(false);
      r.button->removeFromParent(true);
    }
  rows_.clear();
  for (auto& o : rowObjects_) o->removeFromParent(true);
  rowObjects_.clear();
}

// Clearing comes first because placeRows counts on rows_ being empty.
template <class W>
void DoorScene<W>::buildRows() {
  clearRows();
  if (!wrapper_) return;
  placeRows(wrapper_->getLessonHistory(entry_.lessonKind, voGrCurrentStage_));
}

// Answering true uses up the finished lesson, so a second flagged row gets false. The flag is
// cleared in sceneParameter too, since willEnterScene reads entry_ from there again and would
// otherwise bring the effect back.
template <class W>
bool DoorScene<W>::takesEffect(const History& h) {
  if (h.playFlag != 1 || h.effectFlag != 1 || !entry_.lessonFinished) return false;
  entry_.lessonFinished = false;
  DoorEntry::clearLessonFinished(sceneParameter);
  return true;
}

// Needs the history to have arrived. With effect stage 2 and stage 3 it is true; with effect stage
// 0, or 3 and 3, it is false.
template <class W>
bool DoorScene<W>::stageChanges() const {
  return DoorBase::isStageKind(entry_.lessonKind) && wrapper_->effectStage() != 0 &&
         wrapper_->stage() != wrapper_->effectStage();
}

// The stage is set first because the rows, text and arrows are all drawn from it. Once takesEffect
// has used up the finished flag, the rebuilt rows start no second effect.
template <class W>
void DoorScene<W>::stageChangeDoneAnimaAfter() {
  voGrCurrentStage_ = wrapper_->stage();
  buildRows();
  addStageText();
  decideArrow(false);
  decideArrow(true);
  stageText_->setColor(0x000000);
  stageText_->setScale(9);
  stageText_->setAlpha(0.01);
  // The text shrinks from nine times its size while fading in. The callback holds this very field,
  // since paging during the tween puts another one in stageText_.
  tween(stageText_, 0.5, {.alpha = 1, .scaleX = 1, .scaleY = 1}, [this, text = stageText_] {
    text->setColor(look_.stageTextColor);
    text->setWidth(look_.stageText.box->width);
    text->setHeight(look_.stageText.box->height);
  });
}

// The opposite arrow needs no test, as it leads back to the stage just left. Going next from stage
// 2 shows stage 3, turns the back arrow on and tests only the next arrow.
template <class W>
void DoorScene<W>::page(bool next) {
  auto& other = next ? backArrow_ : nextArrow_;
  if (other) other->activate();
  if (next) ++voGrCurrentStage_;
  else --voGrCurrentStage_;
  buildRows();
  addStageText();
  decideArrow(next);
}

// A role play the door does not open looks like a type without a scene, so rowTapped gives both
// the same error.
template <class W>
std::optional<std::string> DoorScene<W>::sceneOf(const std::string& lessonId) const {
  auto scene = DoorBase::getTransitionScene(lessonId);
  if (!look_.roleplayOpens && scene && *scene == SceneNames::ROLEPLAY) return std::nullopt;
  return scene;
}

template <class W>
void DoorScene<W>::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  const auto& h = *rows_[index].history;
  std::optional<std::string> scene;
  // An id that does not parse leaves the scene empty and ends in the same dialog as an unknown
  // type.
  try {
    scene = sceneOf(h.id);
  } catch (const std::exception&) {
  }
  if (!scene) return GlobalErrorHandler::commonErrorDialog(look_.typeErrorCode);
  // Only done once a scene is known, so the buttons keep working after the error dialog.
  deactivateButtons();
  StoryBoard::gotoScene(Value(*scene), Value::object({{"time", 500}, {"params", lessonEntry(h).toValue()}}));
}

// Runs on every arrival, because offerHelp also sets the header bar's help handler and itself
// checks whether the help was shown before.
template <class W>
void DoorScene<W>::openHelpOnFirstVisit() {
  offerHelp(*this, uniqueId_, helpType());
}

template <class W>
void DoorScene<W>::exitScene(Event& e) {
  deactivateButtons();
  SceneContents::exitScene(e);
}

template <class W>
void DoorScene<W>::didExitScene(Event& e) {
  // Ended before the teardown, so no callback of this visit acts on objects being removed.
  visit_.end();
  clearRows();
  for (auto* a : {&backArrow_, &nextArrow_})
    if (*a) {
      (*a)->removeFromParent(true);
      a->reset();
    }
  if (stageText_) stageText_->removeFromParent(true);
  stageText_.reset();
  for (auto& o : screenObjects_) o->removeFromParent(true);
  screenObjects_.clear();
  // Already removed through screenObjects_; only the pointer is left to drop.
  levelText_.reset();
  SceneContents::didExitScene(e);
}

template <class W>
void DoorScene<W>::exitPausedScene(Event&) {
  goHome();
}

// The member templates are defined in this source file, so a door with another wrapper needs its
// own line here to link.
template class DoorScene<StudyHistoryListWrapper>;
template class DoorScene<ShortTermStudyHistoryListWrapper>;

}  // namespace lexoria
