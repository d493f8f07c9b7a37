#include "home/shortTerm/SceneShortTermDoor.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/UIFactory.h"
#include "home/HomeText.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/text/TextColor.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

// The band's picture is a little lighter or darker than the kind's colour: a margin over 4.5:1.
constexpr double kBandTextContrast = 7;
constexpr const char* NO_TEXT = "";

// The screen's numbers: a grid line's title (left of its first button's centre line), a grid
// button's and a list row's lesson name, a list row's accuracy, and where the done burst starts
// past the stamp.
constexpr struct {
  Placement lineTitle{60.5, -50, Anchor::TopLeft, Box{300, 100}};
  // Two lines of the name at its size: a longer name shrinks to two lines rather than leave a
  // character alone on a third.
  Placement gridName{216, 0, Anchor::TopLeft, Box{200, 96}};
  double gridNameSize = 32;
  Placement listName{239, 0, Anchor::TopLeft, Box{1025, 0}};
  double listNameSize = 48;
  Placement answer{1270, 0, Anchor::Left, Box{112, 147}};
  double burstPastStamp = 88;
  // "btn_01" is a plate over a 10 px shadow, edged 4 px: a name keeps inside the edge, so a long
  // one shrinks rather than running over it.
  double plateTop = 6;
  double plateBottomInset = 14;
} AT;

// The height of a row button's plate inside its edge.
double plateHeight(const DisplayObject& button) { return button.height() - AT.plateTop - AT.plateBottomInset; }

constexpr SceneShortTermDoor::Layout LAYOUTS[] = {
    {DoorBase::KIND_READING, 547, 527, 425, 190, 31, true},
    {DoorBase::KIND_LISTENING, 547, 527, 425, 190, 31, true},
    {DoorBase::KIND_WRITING, 1104, 538, 0, 182, 43, false},
    {DoorBase::KIND_VOCABULARY, 1104, 639, 0, 182, 43, false},
    {DoorBase::KIND_GRAMMAR, 1104, 639, 0, 182, 43, false},
};

}  // namespace

SceneShortTermDoor::SceneShortTermDoor()
    : DoorScene(Look{SceneNames::SHORT_TERM_DOOR,
                     SceneNames::SHORT_TERM_APP_TOP,
                     false,
                     {{DoorBase::KIND_READING, "QV_APP_N202", 0x8A3991},
                      {DoorBase::KIND_LISTENING, "QV_APP_N203", 0xE88213},
                      {DoorBase::KIND_WRITING, "QV_APP_N205", 0x89B227},
                      {DoorBase::KIND_VOCABULARY, "QV_APP_N206", 0x6F4AD6},
                      {DoorBase::KIND_GRAMMAR, "QV_APP_N207", 0xD8415C}},
                     "btn_close",
                     {199, 824, Anchor::Centre},
                     {2009, 824, Anchor::Centre},
                     {1100, 492.5, Anchor::Centre, Box{350, 75}},
                     // The stage name lies on the pale page (greyer than white in places): a
                     // dark yellow reads there.
                     HomeText::inkOn(0xFBEB60, 54, 0xE8E8E8),
                     false,
                     false,
                     TYPE_ERROR_CODE}) {}

const SceneShortTermDoor::Layout* SceneShortTermDoor::layoutOf(std::uint32_t kind) {
  for (const auto& l : LAYOUTS)
    if (l.lessonKind == kind) return &l;
  return nullptr;
}

std::optional<std::string> SceneShortTermDoor::getTransitionScene(const std::string& lessonId) {
  auto scene = DoorBase::getTransitionScene(lessonId);
  if (scene && *scene == SceneNames::ROLEPLAY) return std::nullopt;
  return scene;
}

SceneShortTermDoor::HistoryRequest SceneShortTermDoor::historyRequest(std::uint32_t kind, std::uint32_t selectLevel,
                                                                      std::uint32_t storedCourse,
                                                                      std::uint32_t storedYear, std::uint32_t monthId) {
  if (DoorBase::isStageKind(kind)) return {selectLevel, storedYear, 0};
  if (kind == DoorBase::KIND_WRITING) return {storedCourse, 1, monthId};
  return {storedCourse, 1, 0};
}

std::shared_ptr<SceneShortTermDoor> SceneShortTermDoor::create() { return SceneContents::makeScene<SceneShortTermDoor>(); }

void SceneShortTermDoor::registerClass() {
  ClassRegistry::instance().add(SceneNames::SHORT_TERM_DOOR, [] { return std::static_pointer_cast<Object>(create()); });
}

void SceneShortTermDoor::requestHistory() {
  writingTopEffectId_.reset();
  effectWaiting_ = false;
  request_ = historyRequest(entry_.lessonKind, entry_.selectLevel.value_or(0), courseId_, year_, entry_.monthId.value_or(0));
  LXQVServerAPIClient::getInstance().getShortTermStudyHistory(
      request_.course, request_.year, request_.month, entry_.lessonKind, atlas(),
      visitBind(this, &SceneShortTermDoor::onHistory));
}

void SceneShortTermDoor::onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                   const std::optional<std::string>& errorCode,
                                   const std::shared_ptr<ShortTermStudyHistory>& history) {
  if (!ok || !history) {
    LoadingIndicator::hide();
    Value failed = sceneParameter;
    Kit::showFetchFailure(
        code, message, errorCode, PLACE,
        [] { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }, [failed] { Kit::reenter(SceneNames::SHORT_TERM_DOOR, failed); });
    return;
  }
  historyArrived(std::make_unique<ShortTermStudyHistoryListWrapper>(history));
}

void SceneShortTermDoor::addBackdrop(const std::string& a) {
  auto bg1 = AssetLookup::getImage("background1", a);
  bg1->setPosition(Kit::fullLeft(), Kit::fullTop());
  bg1->setTouchable(false);
  addScreenObject(bg1);
  auto bg2 = AssetLookup::getImage("background2", a);
  bg2->setPosition(Kit::fullRight() - bg2->width(), Kit::fullTop());
  bg2->setTouchable(false);
  addScreenObject(bg2);
  const Layout* layout = kind() ? layoutOf(kind()->lessonKind) : nullptr;
  if (layout && !layout->grid) {
    auto bg3 = AssetLookup::getImage("background3", a);
    bg3->setWidth(Kit::fullRight() - Kit::fullLeft());
    bg3->setPosition(Kit::fullLeft(), Kit::fullBottom() - bg3->height());
    bg3->setTouchable(false);
    addScreenObject(bg3);
  }
}

std::shared_ptr<ActivatableButton> SceneShortTermDoor::makeRowButton(const ST_LessonHistory& h, std::size_t index,
                                                                     double x, double y, const Placement& nameAt,
                                                                     double nameSize) {
  auto button = UIFactory::newButton(this, atlas(), "btn_01", NO_TEXT,
                                     UIFactory::tapped(visitBind(this, &SceneShortTermDoor::rowTapped, index)));
  Util::setPivot(*button, Value("center"), Value("center"));
  button->setPosition(x, y);
  // The name is centred on the plate, at most as high as the plate inside its edge.
  const double plate = plateHeight(*button);
  const double height = nameAt.box->height > 0 ? std::min(nameAt.box->height, plate) : plate;
  auto name = HomeText::field(h.lessonName, nameSize, HomeText::inkOn(textColor(), nameSize), "left", nameAt.box->width,
                              height);
  place(*name, {nameAt.x, nameAt.y + AT.plateTop + (plate - height) / 2, nameAt.anchor});
  button->contents()->addChild(name);
  return button;
}

void SceneShortTermDoor::addStamp(Row& row) {
  row.stamp = AssetLookup::getImage("done_icon", atlas());
  row.stamp->setPosition(layout_->doneX, (row.button->height() - row.stamp->height()) / 2);
  row.stamp->setTouchable(false);
  row.button->contents()->addChild(row.stamp);
}

void SceneShortTermDoor::placeRows(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  lineTitles_.clear();
  layout_ = kind() ? layoutOf(kind()->lessonKind) : nullptr;
  // A row whose lesson id does not parse cannot be opened or tested: it is left out and told once.
  std::vector<std::shared_ptr<ST_LessonHistory>> shown;
  bool unparsable = false;
  for (const auto& h : histories) {
    if (Kit::typeOf(h->id).empty()) unparsable = true;
    else shown.push_back(h);
  }
  if (unparsable) GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  if (!layout_) return;
  if (layout_->grid) buildGrid(shown);
  else buildList(shown);
}

void SceneShortTermDoor::buildGrid(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  std::optional<std::size_t> target;
  std::optional<std::string> training;
  std::size_t line = 0, column = 0;
  for (const auto& h : histories) {
    if (!training || *training != h->trainingId) {
      if (training) ++line;
      training = h->trainingId;
      column = 0;
      const double lineY = layout_->lessonBtnY + layout_->offsetHeight * static_cast<double>(line);
      // On a band of about the kind's own colour: a shade of it far from the band reads there.
      auto title = HomeText::field(h->shortTermContentTypeName, 32,
                                   readableOn(textColor(), textColor(), kBandTextContrast), "left",
                                   AT.lineTitle.box->width, AT.lineTitle.box->height);
      title->setPosition(AT.lineTitle.x, lineY + AT.lineTitle.y);
      addChild(title);
      addRowObject(title);
      lineTitles_.push_back(title);
    }
    Row row;
    row.history = h;
    row.enabled = true;
    row.line = line;
    row.column = column;
    const std::size_t index = rows_.size();
    row.button = makeRowButton(*h, index, layout_->lessonBtnX + layout_->offsetWidth * static_cast<double>(column),
                               layout_->lessonBtnY + layout_->offsetHeight * static_cast<double>(line), AT.gridName,
                               AT.gridNameSize);
    if (h->playFlag == 1) {
      addStamp(row);
      if (!target && takesEffect(*h)) target = index;
    }
    registerButtons(row.button);
    row.button->activate();
    rows_.push_back(row);
    Kit::checkLessonUpdatedAt(h->id, h->mondified, CACHE_ERROR_CODE);
    // The next button takes the next column whatever the test answered, so none overlaps.
    ++column;
  }
  if (!target) return;
  effectWaiting_ = true;
  const std::size_t t = *target;
  whenModalLayerDismissed([this, t] {
    effectWaiting_ = false;
    startDoneAnimation(t);
  });
}

void SceneShortTermDoor::buildList(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  std::vector<std::uint32_t> flags;
  for (const auto& h : histories) flags.push_back(h->playFlag);
  const auto enabled = DoorBase::rowsEnabled(entry_.lessonKind, flags);
  std::optional<std::size_t> target;
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    Row row;
    row.history = h;
    row.enabled = enabled[i];
    row.line = i;
    row.button = makeRowButton(*h, i, layout_->lessonBtnX,
                               layout_->lessonBtnY + layout_->offsetHeight * static_cast<double>(i), AT.listName,
                               AT.listNameSize);
    if (h->playFlag == 1) {
      addStamp(row);
      if (!target && takesEffect(*h)) target = i;
    }
    // The row picture has no dark badge under the accuracy: it takes the kind's colour and ends
    // short of the row's arrow, as on the regular door.
    auto answer = HomeText::field(DoorBase::answerText(h->playFlag, h->answer), 48, HomeText::inkOn(textColor(), 48), "right",
                                  AT.answer.box->width, AT.answer.box->height);
    // On the plate's centre line, with the name and the arrow.
    place(*answer, {AT.answer.x, AT.plateTop + plateHeight(*row.button) / 2, AT.answer.anchor});
    row.button->contents()->addChild(answer);
    if (row.enabled) {
      registerButtons(row.button);
      row.button->activate();
    } else {
      row.button->deactivate();
    }
    rows_.push_back(row);
    Kit::checkLessonUpdatedAt(h->id, h->mondified, CACHE_ERROR_CODE);
  }
  if (entry_.lessonKind == DoorBase::KIND_WRITING && !histories.empty()) {
    const auto& last = *histories.back();
    if (last.playFlag == 1 && last.effectFlag == 1) writingTopEffectId_ = last.trainingId;
  }
  if (target) startDoneAnimation(*target);
}

void SceneShortTermDoor::startDoneAnimation(std::size_t rowIndex) {
  if (rowIndex >= rows_.size()) return;
  const auto& button = rows_[rowIndex].button;
  const double x = button->x() - button->width() / 2 + layout_->doneX + AT.burstPastStamp;
  const double y = button->y();
  effectRunning_ = true;
  std::function<void()> onStageChange;
  if (stageChanges()) onStageChange = visitBind(this, &SceneShortTermDoor::stageChangeDoneAnimaAfter);
  auto effect = Kit::startDoneEffect(juggler, x, y, AssetLookup::getImage("done_icon", atlas()), onStageChange);
  effect->ModalLayer::setOnDismissed(visitBind(this, &SceneShortTermDoor::effectEnded));
  Kit::scatterStars(*this, x, y);
}

LessonEntry SceneShortTermDoor::lessonEntry(const ST_LessonHistory& h) const {
  LessonEntry e;
  e.lessonData = h.id;
  e.lessonKind = entry_.lessonKind;
  if (DoorBase::isStageKind(entry_.lessonKind)) {
    e.selectLevel = entry_.selectLevel.value_or(0);
    e.selectedStage = voGrCurrentStage_;
    e.year = year_;
    return e;
  }
  e.courseId = request_.course;
  e.year = request_.year;
  e.monthId = h.monthId;
  return e;
}

void SceneShortTermDoor::exitPausedScene(Event& e) {
  if (entry_.lessonKind != DoorBase::KIND_WRITING) return DoorScene::exitPausedScene(e);
  Value params = Value::object();
  if (writingTopEffectId_) params.set("effectId", *writingTopEffectId_);
  Kit::enter(SceneNames::WRITING_TOP, params);
}

}  // namespace lexoria
