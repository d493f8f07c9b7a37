#include "home/shortTerm/SceneShortTermDoor.h"
#include "home/HomeText.h"
#include "platform/display/text/TextColor.h"

#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "lesson/LessonID.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/animation/Tween.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

// The stage name lies on the pale page (greyer than white in places): a dark yellow reads there.
const std::uint32_t STAGE_TEXT_COLOR = HomeText::inkOn(0xFBEB60, 54, 0xE8E8E8);
// The band's picture is a little lighter or darker than the kind's colour: a margin over 4.5:1.
constexpr double kBandTextContrast = 7;
constexpr double STAGE_TEXT_W = 350, STAGE_TEXT_H = 75;
constexpr const char* NO_TEXT = "";

Value centred(double x, double y) { return Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", x}, {"y", y}}); }

}  // namespace

const std::vector<std::uint32_t>& SceneShortTermDoor::COLOR_LIST() { return Kit::COLOR_LIST(); }

const std::vector<SceneShortTermDoor::KindStyle>& SceneShortTermDoor::LESSON_KIND_STYLE() {
  static const std::vector<KindStyle> table = {
      {DoorBase::KIND_READING, "QV_APP_N202", 0x8A3991, 547, 527, 425, 190, 31, true},
      {DoorBase::KIND_LISTENING, "QV_APP_N203", 0xE88213, 547, 527, 425, 190, 31, true},
      {DoorBase::KIND_WRITING, "QV_APP_N205", 0x89B227, 1104, 538, 0, 182, 43, false},
      {DoorBase::KIND_VOCABULARY, "QV_APP_N206", 0x6F4AD6, 1104, 639, 0, 182, 43, false},
      {DoorBase::KIND_GRAMMAR, "QV_APP_N207", 0xD8415C, 1104, 639, 0, 182, 43, false},
  };
  return table;
}

const SceneShortTermDoor::KindStyle* SceneShortTermDoor::styleOf(std::uint32_t kind) {
  for (const auto& s : LESSON_KIND_STYLE())
    if (s.lessonKind == kind) return &s;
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

std::string SceneShortTermDoor::className() const { return SceneNames::SHORT_TERM_DOOR; }

Value SceneShortTermDoor::getDisplayAssetsList(const Value& params) {
  const std::uint32_t kind = Kit::unsignedOf(params["lessonKind"], DoorBase::KIND_LISTENING);
  // A door entered again through the pass-through scene may show another kind.
  if (const KindStyle* entered = styleOf(kind)) style_ = entered;
  const KindStyle* style = style_;
  Value resources = Value::array();
  if (style) {
    const std::string base = std::string("images/qv_pela/") + style->screenId + "/" + style->screenId;
    resources.push(Value(base + ".atf"));
    resources.push(Value(base + ".xml"));
  }
  std::uint32_t course = storedCourse_;
  if (course == 0) {
    try {
      course = Kit::unsignedOf(LessonResults::getCurrentCourseInfo(LXQVServerAPIClient::getInstance().unique_id())["courseId"]);
    } catch (const std::exception&) {
    }
  }
  if (auto help = HelpDialog::typeFromLessonKind(static_cast<int>(kind), static_cast<int>(course))) {
    Value list = HelpDialog::getDisplayHelpAssetsList(*help);
    if (list.isArray())
      for (const auto& r : list.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

void SceneShortTermDoor::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  auto& api = LXQVServerAPIClient::getInstance();
  uniqueId_ = api.unique_id();
  Value info = LessonResults::getCurrentCourseInfo(uniqueId_);
  storedCourse_ = Kit::unsignedOf(info["courseId"]);
  storedYear_ = Kit::unsignedOf(info["year"]);
  style_ = styleOf(Kit::unsignedOf(e.data()["lessonKind"], DoorBase::KIND_LISTENING));
}

std::string SceneShortTermDoor::atlas() const { return style_ ? style_->screenId : ""; }

void SceneShortTermDoor::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_ = std::make_shared<int>(0);
  lessonKind_ = Kit::unsignedOf(sceneParameter["lessonKind"], DoorBase::KIND_LISTENING);
  if (!style_) style_ = styleOf(lessonKind_);
  selectLevel_.reset();
  if (sceneParameter["selectLevel"].isNumber()) selectLevel_ = Kit::unsignedOf(sceneParameter["selectLevel"]);
  writingTopEffectId_.reset();
  LoadingIndicator::show(true);
  fetchHistory();
}

void SceneShortTermDoor::fetchHistory() {
  request_ = historyRequest(lessonKind_, selectLevel_.value_or(0), storedCourse_, storedYear_,
                            Kit::unsignedOf(sceneParameter["monthId"]));
  Kit::fetchHistory(std::static_pointer_cast<SceneShortTermDoor>(shared_from_this()), visit_, &SceneShortTermDoor::onHistory, request_.course, request_.year, request_.month, lessonKind_, style_ ? style_->screenId : "");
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
  wrapper_ = std::make_unique<ShortTermStudyHistoryListWrapper>(history);
  buildScreen();
  LoadingIndicator::hide();
  openHelpOnFirstVisit();
}

void SceneShortTermDoor::addScreenObject(const DisplayObjectPtr& o) {
  addChild(o);
  screenObjects_.push_back(o);
}

void SceneShortTermDoor::buildScreen() {
  const std::string a = atlas();
  auto bg1 = AssetLookup::getImage("background1", a);
  bg1->setPosition(Kit::fullLeft(), Kit::fullTop());
  bg1->setTouchable(false);
  addScreenObject(bg1);
  auto bg2 = AssetLookup::getImage("background2", a);
  bg2->setPosition(Kit::fullRight() - bg2->width(), Kit::fullTop());
  bg2->setTouchable(false);
  addScreenObject(bg2);
  if (style_ && !style_->grid) {
    auto bg3 = AssetLookup::getImage("background3", a);
    bg3->setWidth(Kit::fullRight() - Kit::fullLeft());
    bg3->setPosition(Kit::fullLeft(), Kit::fullBottom() - bg3->height());
    bg3->setTouchable(false);
    addScreenObject(bg3);
  }
  std::weak_ptr<SceneShortTermDoor> weak = std::static_pointer_cast<SceneShortTermDoor>(shared_from_this());
  auto help = UIFactory::newButton(this, a, "btn_help", NO_TEXT, [weak] {
    auto self = weak.lock();
    if (auto* bar = self ? dynamic_cast<CommonHeaderBar*>(self->_headerBar.get()) : nullptr) bar->helpButtonPushed();
  });
  UIFactory::place(help, this, centred(1987, 85));
  auto close = UIFactory::newButton(this, a, "btn_close", NO_TEXT, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->_headerBar) self->_headerBar->pauseButtonPushed();
  });
  UIFactory::place(close, this, centred(2113, 85));
  screenObjects_.push_back(help);
  screenObjects_.push_back(close);
  registerButtons(help);
  registerButtons(close);
  help->activate();
  close->activate();

  if (DoorBase::isStageKind(lessonKind_)) {
    voGrCurrentStage_ = DoorBase::decisionStage({sceneParameter["lessonCanceled"].truthy(),
                                                 Kit::unsignedOf(sceneParameter["selectedStage"]),
                                                 wrapper_->initStageFlag(), wrapper_->effectStage(),
                                                 sceneParameter["lessonFinishd"].truthy(), wrapper_->stage()});
    backArrow_ = UIFactory::newButton(this, a, "bt_back", NO_TEXT, [weak] {
      if (auto self = weak.lock()) self->page(false);
    });
    UIFactory::place(backArrow_, this, centred(199, 824));
    nextArrow_ = UIFactory::newButton(this, a, "bt_next", NO_TEXT, [weak] {
      if (auto self = weak.lock()) self->page(true);
    });
    UIFactory::place(nextArrow_, this, centred(2009, 824));
    registerButtons(backArrow_);
    registerButtons(nextArrow_);
    addStageText();
    decideArrow(false);
    decideArrow(true);
  }
  buildRows();
}

std::vector<std::uint32_t> SceneShortTermDoor::playFlagsOf(std::uint32_t stage) const {
  std::vector<std::uint32_t> flags;
  if (!wrapper_) return flags;
  for (const auto& r : wrapper_->getLessonHistory(lessonKind_, stage)) flags.push_back(r->playFlag);
  return flags;
}

void SceneShortTermDoor::decideArrow(bool next) {
  auto& arrow = next ? nextArrow_ : backArrow_;
  if (!arrow) return;
  if (DoorBase::arrowActive(next, voGrCurrentStage_, [this](std::uint32_t s) { return playFlagsOf(s); }))
    arrow->activate();
  else
    arrow->deactivate();
}

void SceneShortTermDoor::addStageText() {
  if (stageText_) stageText_->removeFromParent(true);
  stageText_ = Kit::boxText("ステージ" + std::to_string(voGrCurrentStage_), {54, STAGE_TEXT_COLOR, true, "center"},
                            STAGE_TEXT_W, STAGE_TEXT_H);
  stageText_->setPivot(STAGE_TEXT_W / 2, STAGE_TEXT_H / 2);
  stageText_->setPosition(1100, 492.5);
  addChild(stageText_);
}

void SceneShortTermDoor::clearRows() {
  for (auto& r : rows_)
    if (r.button) {
      r.button->deactivate(false);
      r.button->removeFromParent(true);
    }
  rows_.clear();
  for (auto& t : lineTitles_) t->removeFromParent(true);
  lineTitles_.clear();
}

bool SceneShortTermDoor::takesEffect(const ST_LessonHistory& h) {
  if (h.playFlag != 1 || h.effectFlag != 1 || !sceneParameter["lessonFinishd"].truthy()) return false;
  sceneParameter.set("lessonFinishd", false);
  return true;
}

void SceneShortTermDoor::checkCache(const ST_LessonHistory& h) {
  Kit::checkLessonUpdatedAt(h.id, h.mondified, CACHE_ERROR_CODE);
}

std::shared_ptr<ActivatableButton> SceneShortTermDoor::makeRowButton(const ST_LessonHistory& h, std::size_t index,
                                                                     double x, double y, double nameX,
                                                                     double nameWidth, double nameSize) {
  std::weak_ptr<SceneShortTermDoor> weak = std::static_pointer_cast<SceneShortTermDoor>(shared_from_this());
  auto button = UIFactory::newButton(this, atlas(), "btn_01", NO_TEXT, [weak, index] {
    if (auto self = weak.lock()) self->rowTapped(index);
  });
  UIFactory::place(button, this, centred(x, y));
  auto name = Kit::boxText(h.lessonName, {nameSize, HomeText::inkOn(style_ ? style_->textColor : 0, nameSize)},
                           nameWidth, button->height());
  name->setX(nameX);
  button->contents()->addChild(name);
  return button;
}

void SceneShortTermDoor::buildRows() {
  clearRows();
  if (!wrapper_) return;
  auto histories = wrapper_->getLessonHistory(lessonKind_, voGrCurrentStage_);
  // A row whose lesson id does not parse cannot be opened or tested: it is left out and told once.
  std::vector<std::shared_ptr<ST_LessonHistory>> shown;
  bool unparsable = false;
  for (const auto& h : histories) {
    if (Kit::typeOf(h->id).empty()) unparsable = true;
    else shown.push_back(h);
  }
  if (unparsable) GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  if (style_ && style_->grid) buildGrid(shown);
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
      const double lineY = style_->lessonBtnY + style_->offsetHeight * static_cast<double>(line);
      // On a band of about the kind's own colour: a shade of it far from the band reads there.
      auto title = Kit::boxText(h->shortTermContentTypeName,
                                {32, readableOn(style_->textColor, style_->textColor, kBandTextContrast)}, 300, 100);
      title->setPosition(60.5, lineY - 50);
      addChild(title);
      lineTitles_.push_back(title);
    }
    Row row;
    row.history = h;
    row.enabled = true;
    row.line = line;
    row.column = column;
    const std::size_t index = rows_.size();
    row.button = makeRowButton(*h, index, style_->lessonBtnX + style_->offsetWidth * static_cast<double>(column),
                               style_->lessonBtnY + style_->offsetHeight * static_cast<double>(line), 216, 200, 32);
    if (h->playFlag == 1) {
      row.stamp = AssetLookup::getImage("done_icon", atlas());
      row.stamp->setPosition(style_->doneX, (row.button->height() - row.stamp->height()) / 2);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      if (!target && takesEffect(*h)) target = index;
    }
    registerButtons(row.button);
    row.button->activate();
    rows_.push_back(row);
    checkCache(*h);
    // The next button takes the next column whatever the test answered, so none overlaps.
    ++column;
  }
  if (!target) return;
  effectWaiting_ = true;
  std::weak_ptr<SceneShortTermDoor> weak = std::static_pointer_cast<SceneShortTermDoor>(shared_from_this());
  std::weak_ptr<int> visit = visit_;
  const std::size_t t = *target;
  ModalLayer::waitModalLayerDismissed([weak, visit, t] {
    auto self = weak.lock();
    if (!self || visit.expired()) return;
    self->effectWaiting_ = false;
    self->startDoneAnimation(t);
  });
}

void SceneShortTermDoor::buildList(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  std::vector<std::uint32_t> flags;
  for (const auto& h : histories) flags.push_back(h->playFlag);
  const auto enabled = DoorBase::rowsEnabled(lessonKind_, flags);
  std::optional<std::size_t> target;
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    Row row;
    row.history = h;
    row.enabled = enabled[i];
    row.line = i;
    row.button = makeRowButton(*h, i, style_->lessonBtnX, style_->lessonBtnY + style_->offsetHeight * static_cast<double>(i),
                               239, 1025, 48);
    if (h->playFlag == 1) {
      row.stamp = AssetLookup::getImage("done_icon", atlas());
      row.stamp->setPosition(style_->doneX, (row.button->height() - row.stamp->height()) / 2);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      if (!target && takesEffect(*h)) target = i;
    }
    // The row picture has no dark badge under the accuracy: it takes the kind's colour and ends
    // short of the row's arrow, as on the regular door.
    auto answer = Kit::boxText(std::to_string(h->answer), {48, HomeText::inkOn(style_->textColor, 48), true, "right"}, 112, 147);
    answer->setPosition(1270, (row.button->height() - 147) / 2);
    row.button->contents()->addChild(answer);
    if (row.enabled) {
      registerButtons(row.button);
      row.button->activate();
    } else {
      row.button->deactivate();
    }
    rows_.push_back(row);
    checkCache(*h);
  }
  if (lessonKind_ == DoorBase::KIND_WRITING && !histories.empty()) {
    const auto& last = *histories.back();
    if (last.playFlag == 1 && last.effectFlag == 1) writingTopEffectId_ = last.trainingId;
  }
  if (target) startDoneAnimation(*target);
}

void SceneShortTermDoor::startDoneAnimation(std::size_t rowIndex) {
  if (rowIndex >= rows_.size()) return;
  const auto& button = rows_[rowIndex].button;
  const double x = button->x() - button->width() / 2 + style_->doneX + 88;
  const double y = button->y();
  const bool stageChange = DoorBase::isStageKind(lessonKind_) && wrapper_->effectStage() != 0 &&
                           wrapper_->stage() != wrapper_->effectStage();
  std::weak_ptr<SceneShortTermDoor> weak = std::static_pointer_cast<SceneShortTermDoor>(shared_from_this());
  std::function<void()> onStageChange;
  if (stageChange)
    onStageChange = [weak] {
      if (auto self = weak.lock()) self->stageChangeDoneAnimaAfter();
    };
  effectRunning_ = true;
  auto effect = Kit::startDoneEffect(juggler, x, y, AssetLookup::getImage("done_icon", atlas()), onStageChange);
  effect->ModalLayer::setOnDismissed([weak] {
    if (auto self = weak.lock()) self->effectRunning_ = false;
  });
  Kit::scatterStars(*this, x, y);
}

void SceneShortTermDoor::stageChangeDoneAnimaAfter() {
  clearRows();
  voGrCurrentStage_ = wrapper_->stage();
  buildRows();
  addStageText();
  decideArrow(false);
  decideArrow(true);
  stageText_->setColor(0x000000);
  stageText_->setScale(9);
  stageText_->setAlpha(0.01);
  auto t = make<Tween>(stageText_, 0.5);
  t->animate("scaleX", 1);
  t->animate("scaleY", 1);
  t->animate("alpha", 1);
  std::weak_ptr<TextField> text = stageText_;
  t->setOnComplete([text] {
    if (auto s = text.lock()) {
      s->setColor(STAGE_TEXT_COLOR);
      s->setWidth(STAGE_TEXT_W);
      s->setHeight(STAGE_TEXT_H);
    }
  });
  juggler->add(t);
}

void SceneShortTermDoor::page(bool next) {
  SoundManager::commonButtonTapped();
  auto& other = next ? backArrow_ : nextArrow_;
  if (other) other->activate();
  if (next) ++voGrCurrentStage_;
  else --voGrCurrentStage_;
  buildRows();
  addStageText();
  decideArrow(next);
}

Value SceneShortTermDoor::lessonParameters(const ST_LessonHistory& h) const {
  Value params = Value::object({{"lessonData", h.id}, {"lessonKind", static_cast<double>(lessonKind_)}});
  if (DoorBase::isStageKind(lessonKind_)) {
    params.set("selectLevel", static_cast<double>(selectLevel_.value_or(0)));
    params.set("selectedStage", static_cast<double>(voGrCurrentStage_));
    params.set("year", static_cast<double>(storedYear_));
    return params;
  }
  params.set("courseId", static_cast<double>(request_.course));
  params.set("year", static_cast<double>(request_.year));
  params.set("monthId", static_cast<double>(h.monthId));
  return params;
}

void SceneShortTermDoor::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  const auto& h = *rows_[index].history;
  SoundManager::commonButtonTapped();
  std::optional<std::string> scene;
  try {
    scene = getTransitionScene(h.id);
  } catch (const std::exception&) {
  }
  if (!scene) return GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  deactivateButtons();
  StoryBoard::gotoScene(Value(*scene), Value::object({{"time", 500}, {"params", lessonParameters(h)}}));
}

void SceneShortTermDoor::openHelpOnFirstVisit() {
  const auto type = HelpDialog::typeFromLessonKind(static_cast<int>(lessonKind_), static_cast<int>(storedCourse_));
  if (!type) return;
  const std::string t = *type;
  auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get());
  if (bar) bar->setCustomHelpButtonHandler([t] { return HelpDialog::create<HelpDialog>(t); });
  if (LessonResults::isHelpDialogShowed(uniqueId_, t)) return;
  LessonResults::saveHelpDialogShowed(uniqueId_, t);
  std::weak_ptr<SceneShortTermDoor> weak = std::static_pointer_cast<SceneShortTermDoor>(shared_from_this());
  std::weak_ptr<int> visit = visit_;
  ModalLayer::waitModalLayerDismissed([weak, visit] {
    auto self = weak.lock();
    if (!self || visit.expired()) return;
    if (auto* b = dynamic_cast<CommonHeaderBar*>(self->_headerBar.get())) b->helpButtonPushed();
  });
}

void SceneShortTermDoor::exitScene(Event& e) {
  deactivateButtons();
  SceneContents::exitScene(e);
}

void SceneShortTermDoor::didExitScene(Event& e) {
  visit_ = std::make_shared<int>(0);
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
  SceneContents::didExitScene(e);
}

void SceneShortTermDoor::exitPausedScene(Event&) {
  if (lessonKind_ == DoorBase::KIND_WRITING) {
    Value params = Value::object();
    if (writingTopEffectId_) params.set("effectId", *writingTopEffectId_);
    return Kit::enter(SceneNames::WRITING_TOP, params);
  }
  Kit::enter(SceneNames::SHORT_TERM_APP_TOP);
}

}  // namespace lexoria
