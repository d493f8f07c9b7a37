#include "home/SceneDoor.h"

#include "home/HomeText.h"

#include <exception>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "chrome/CommonHeaderBar.h"
#include "dialog/HelpDialog.h"
#include "lesson/LessonID.h"
#include "lesson/doneAnimation/DoneEffect.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "config/LessonResults.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double ROW_X = 1104, ROW_FIRST_Y = 536, ROW_STEP = 182;
// Rows below the first row's top edge scroll when they do not all fit above the stage's bottom.
constexpr double ROWS_TOP = ROW_FIRST_Y - ROW_STEP / 2, ROWS_BOTTOM_MARGIN = 20;
constexpr std::uint32_t STAGE_TEXT_COLOR = 0xFBEB60;

std::uint32_t unsignedOf(const Value& v, std::uint32_t fallback = 0) {
  if (!v.isNumber()) return fallback;
  double d = v.toNumber();
  return d < 0 ? fallback : static_cast<std::uint32_t>(d);
}

}  // namespace

const std::vector<SceneDoor::KindStyle>& SceneDoor::LESSON_KIND_STYLE() {
  static const std::vector<KindStyle> table = {
      {DoorBase::KIND_LISTENING, "QV_APP_N180", 0xE88213}, {DoorBase::KIND_SPEAKING, "QV_APP_N190", 0xCD4C4C},
      {DoorBase::KIND_READING, "QV_APP_N130", 0x8A3991},   {DoorBase::KIND_WRITING, "QV_APP_N141", 0x89B227},
      {DoorBase::KIND_VOCABULARY, "QV_APP_N171", 0x6F4AD6}, {DoorBase::KIND_GRAMMAR, "QV_APP_N172", 0xDB4664},
  };
  return table;
}

const SceneDoor::KindStyle* SceneDoor::styleOf(std::uint32_t kind) {
  for (const auto& s : LESSON_KIND_STYLE())
    if (s.lessonKind == kind) return &s;
  return nullptr;
}

std::string SceneDoor::helpTypeOf(std::uint32_t kind, std::uint32_t courseId) {
  auto t = HelpDialog::typeFromLessonKind(static_cast<int>(kind), static_cast<int>(courseId));
  return t ? *t : std::string();
}

std::shared_ptr<SceneDoor> SceneDoor::create() { return SceneContents::makeScene<SceneDoor>(); }

void SceneDoor::registerClass() {
  ClassRegistry::instance().add(SceneNames::DOOR, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneDoor::className() const { return SceneNames::DOOR; }

Value SceneDoor::getDisplayAssetsList(const Value& params) {
  LoadingIndicator::show(true);
  std::uint32_t kind = unsignedOf(params["lessonKind"], DoorBase::KIND_LISTENING);
  const KindStyle* style = styleOf(kind);
  Value resources = Value::array();
  if (style) {
    const std::string base = std::string("images/qv_pela/") + style->screenId + "/" + style->screenId;
    resources.push(Value(base + ".atf"));
    resources.push(Value(base + ".xml"));
  }
  std::uint32_t course = 0;
  try {
    auto& api = LXQVServerAPIClient::getInstance();
    course = unsignedOf(LessonResults::getCurrentCourseInfo(api.unique_id())["courseId"]);
  } catch (const std::exception&) {
  }
  const std::string help = helpTypeOf(kind, course);
  if (!help.empty()) {
    Value helpList = HelpDialog::getDisplayHelpAssetsList(help);
    if (helpList.isArray())
      for (const auto& r : helpList.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

void SceneDoor::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  auto& api = LXQVServerAPIClient::getInstance();
  uniqueId_ = api.unique_id();
  Value info = LessonResults::getCurrentCourseInfo(uniqueId_);
  courseId_ = unsignedOf(info["courseId"]);
  year_ = unsignedOf(info["year"]);
  month_ = unsignedOf(info["month"]);
}

std::string SceneDoor::atlas() const {
  const KindStyle* s = styleOf(lessonKind_);
  return s ? s->screenId : "";
}

void SceneDoor::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  // A re-entry through the pass-through scene meets this instance again.
  alive_ = true;
  selectLevel_.reset();
  lessonKind_ = unsignedOf(sceneParameter["lessonKind"], DoorBase::KIND_LISTENING);
  if (sceneParameter["selectLevel"].isNumber()) selectLevel_ = unsignedOf(sceneParameter["selectLevel"]);
  fetchHistory();
}

void SceneDoor::fetchHistory() {
  LoadingIndicator::show(true);
  const bool staged = DoorBase::isStageKind(lessonKind_);
  const std::uint32_t course = staged ? selectLevel_.value_or(0) : courseId_;
  const std::uint32_t month = staged ? 0 : month_;
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  LXQVServerAPIClient::getInstance().getStudyHistory(
      course, year_, month, lessonKind_,
      [weak](bool ok, std::uint32_t code, std::shared_ptr<StudyHistory> history) {
        if (auto self = weak.lock()) self->onHistory(ok, code, history);
      });
}

void SceneDoor::onHistory(bool ok, std::uint32_t code, const std::shared_ptr<StudyHistory>& history) {
  if (!alive_) return;
  if (!ok || !history) return showFailure(code == 0 ? 1000u : code);
  wrapper_ = std::make_unique<StudyHistoryListWrapper>(history);
  buildScreen();
  LoadingIndicator::hide();
  openHelpOnFirstVisit();
}

void SceneDoor::showFailure(std::uint32_t code) {
  LoadingIndicator::hide();
  auto& api = LXQVServerAPIClient::getInstance();
  auto d = DoorBase::historyFailure(code, api.messageOrSystemError(code), PLACE);
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  if (d.simple) {
    GlobalErrorHandler::simpleErrorDialog(d.message, [weak](const std::string& answer) {
      if (answer == StoryBoard::SCENECHANGE_ABORT) {
        if (auto self = weak.lock()) self->gotoHomeWithKind();
      } else {
        ScenesPreference::exitApplication();
      }
    });
    return;
  }
  // "ホーム" goes to the stored mode's home inside the dialog; the retry re-enters this door.
  GlobalErrorHandler::retryErrorDialog(d.message, d.errorCode, [weak](const std::string& answer) {
    if (answer != StoryBoard::SCENECHANGE_RETRY) return;
    if (auto self = weak.lock()) self->reenter();
  });
}

void SceneDoor::reenter() {
  StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                        Value::object({{"params", Value::object({{"next", SceneNames::DOOR},
                                                                 {"option", Value::object({{"params", sceneParameter}})}})}}));
}

void SceneDoor::gotoHomeWithKind() {
  StoryBoard::gotoScene(Value(SceneNames::APP_TOP),
                        Value::object({{"params", Value::object({{"lessonKind", static_cast<double>(lessonKind_)}})}}));
}

void SceneDoor::buildScreen() {
  const std::string a = atlas();
  auto bg = AssetLookup::getImage("background", a);
  bg->setX(0);
  bg->setY(0);
  bg->setWidth(2208);
  bg->setHeight(1242);
  bg->setTouchable(false);
  addChild(bg);
  screenObjects_.push_back(bg);

  auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get());
  auto help = UIFactory::newButton(this, a, "btn_help", "", [bar] {
    if (bar) bar->helpButtonPushed();
  });
  UIFactory::place(help, this, Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", 1987}, {"y", 85}}));
  registerButtons(help);
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  auto close = UIFactory::newButton(this, a, "btn_Close", "", [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->_headerBar) self->_headerBar->pauseButtonPushed();
    else self->gotoHomeWithKind();
  });
  UIFactory::place(close, this, Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", 2113}, {"y", 85}}));
  registerButtons(close);
  screenObjects_.push_back(help);
  screenObjects_.push_back(close);
  help->activate();
  close->activate();

  if (DoorBase::isStageKind(lessonKind_)) {
    voGrCurrentStage_ = DoorBase::decisionStage({sceneParameter["lessonCanceled"].truthy(),
                                                 unsignedOf(sceneParameter["selectedStage"]),
                                                 wrapper_->initStageFlag(), wrapper_->effectStage(),
                                                 sceneParameter["lessonFinishd"].truthy(), wrapper_->stage()});
    std::string levelName;
    Value select = LessonResults::getUserSelectInfo(uniqueId_);
    if (select["voGrLevelList"].isArray() && selectLevel_)
      for (const auto& lv : select["voGrLevelList"].arr())
        if (unsignedOf(lv["voGrLevel"], 0xFFFFFFFFu) == *selectLevel_) {
          levelName = lv["name"].isString() ? lv["name"].asString() : "";
          break;
        }
    const KindStyle* s = styleOf(lessonKind_);
    levelText_ = HomeText::field(levelName, 36, s ? s->textColor : 0, "center", 600, 60);
    levelText_->setX(421 - 300);
    levelText_->setY(292.5 - 30);
    addChild(levelText_);
    screenObjects_.push_back(levelText_);
    backArrow_ = UIFactory::newButton(this, a, "bt_back", "", [weak] {
      if (auto self = weak.lock()) self->page(false);
    });
    UIFactory::place(backArrow_, this, Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", 199}, {"y", 815}}));
    nextArrow_ = UIFactory::newButton(this, a, "bt_next", "", [weak] {
      if (auto self = weak.lock()) self->page(true);
    });
    UIFactory::place(nextArrow_, this, Value::object({{"pivotX", "center"}, {"pivotY", "center"}, {"x", 2010}, {"y", 815}}));
    registerButtons(backArrow_);
    registerButtons(nextArrow_);
    addStageText();
    decideArrow(false);
    decideArrow(true);
  }
  built_ = true;
  buildRows();
}

std::vector<std::uint32_t> SceneDoor::playFlagsOf(std::uint32_t stage) const {
  std::vector<std::uint32_t> flags;
  if (!wrapper_) return flags;
  for (const auto& r : wrapper_->getLessonHistory(lessonKind_, stage)) flags.push_back(r->playFlag);
  return flags;
}

void SceneDoor::decideArrow(bool next) {
  auto& arrow = next ? nextArrow_ : backArrow_;
  if (!arrow) return;
  std::weak_ptr<const SceneDoor> weak = std::static_pointer_cast<const SceneDoor>(shared_from_this());
  bool active = DoorBase::arrowActive(next, voGrCurrentStage_, [this](std::uint32_t s) { return playFlagsOf(s); });
  if (active) arrow->activate();
  else arrow->deactivate();
}

void SceneDoor::addStageText() {
  if (stageText_) removeChild(stageText_);
  stageText_ = HomeText::field("ステージ" + std::to_string(voGrCurrentStage_), 54, STAGE_TEXT_COLOR, "center", 311, 75);
  stageText_->setPivotX(311 / 2.0);
  stageText_->setPivotY(75 / 2.0);
  stageText_->setX(1105.5);
  stageText_->setY(398.5);
  addChild(stageText_);
}

void SceneDoor::clearRows() {
  for (auto& r : rows_) {
    if (!r.button) continue;
    r.button->deactivate(false);
    if (r.button->parent()) r.button->parent()->removeChild(r.button);
  }
  rows_.clear();
  if (rowsField_) {
    rowsField_->removeFromParent(true);
    rowsField_.reset();
  }
}

void SceneDoor::buildRows() {
  clearRows();
  if (!wrapper_) return;
  const KindStyle* style = styleOf(lessonKind_);
  const std::uint32_t color = style ? style->textColor : 0;
  const std::string a = atlas();
  auto histories = wrapper_->getLessonHistory(lessonKind_, voGrCurrentStage_);
  std::vector<std::uint32_t> flags;
  for (const auto& h : histories) flags.push_back(h->playFlag);
  const auto enabled = DoorBase::rowsEnabled(lessonKind_, flags);
  std::optional<std::size_t> target;
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  // Rows that reach past the bottom of the screen go into a scroll field below the stage name.
  DisplayObjectContainer* rowsParent = this;
  double rowsTop = 0;
  const double rowsHeight = ROW_STEP * static_cast<double>(histories.size());
  const double shownHeight = ApplicationView::kLogicalHeight - ROWS_TOP;
  if (rowsHeight > shownHeight - ROWS_BOTTOM_MARGIN) {
    rowsField_ = ScrollField::create(ApplicationView::kLogicalWidth, shownHeight, ApplicationView::kLogicalWidth,
                                     rowsHeight + ROWS_BOTTOM_MARGIN, 0xFFFFFF, 0, juggler, true);
    rowsField_->setY(ROWS_TOP);
    addChild(rowsField_);
    rowsParent = rowsField_->content().get();
    rowsTop = ROWS_TOP;
  }
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    // A row whose id does not parse or names no lesson scene is left out and told once.
    bool typeKnown = false;
    try {
      typeKnown = DoorBase::getTransitionScene(h->id).has_value();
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
    const std::size_t index = rows_.size();
    row.button = UIFactory::newButton(rowsParent, a, "btn_01", "", [weak, index] {
      if (auto self = weak.lock()) self->rowTapped(index);
    });
    UIFactory::place(row.button, rowsParent,
                     Value::object({{"pivotX", "center"},
                                    {"pivotY", "center"},
                                    {"x", ROW_X},
                                    {"y", ROW_FIRST_Y + ROW_STEP * static_cast<double>(index) - rowsTop}}));
    if (rowsField_) rowsField_->addCancelTargetOnScroll(row.button);
    auto name = HomeText::field(h->lessonName, 48, HomeText::inkOn(color, 48), "left", 1000, 148);
    name->setX(234);
    row.button->contents()->addChild(name);
    if (h->playFlag == 1) {
      row.stamp = AssetLookup::getImage("done01_icon", a);
      row.stamp->setX(45);
      row.stamp->setY(4);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
      if (h->effectFlag == 1 && sceneParameter["lessonFinishd"].truthy() && !target) {
        target = index;
        sceneParameter.set("lessonFinishd", false);
      }
    }
    // The row picture has no dark badge under the accuracy, so it takes the kind's colour and
    // ends short of the row's arrow.
    auto answer = HomeText::field(std::to_string(h->answer), 48, HomeText::inkOn(color, 48), "right", 112, 147);
    answer->setX(1270);
    row.button->contents()->addChild(answer);
    if (row.enabled) {
      registerButtons(row.button);
      row.button->activate();
    } else {
      row.button->deactivate();
    }
    if (DoorBase::checkLessonUpdatedAt(h->id, h->mondified) == DoorBase::CacheCheck::Failed) {
      GlobalErrorHandler::ErrorObject err;
      err.message = "lesson cache check failed: " + h->id;
      GlobalErrorHandler::commonErrorDialog(CACHE_ERROR_CODE, err);
    }
    rows_.push_back(row);
  }
  if (target) startDoneAnimation(rows_[*target]);
}

void SceneDoor::startDoneAnimation(const Row& target) {
  effectRunning_ = true;
  auto effect = make<DoneEffect>(juggler);
  const bool stageChange = DoorBase::isStageKind(lessonKind_) && wrapper_->effectStage() != 0 &&
                           wrapper_->stage() != wrapper_->effectStage();
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  if (stageChange)
    effect->onStageChange = [weak] {
      if (auto self = weak.lock(); self && self->alive_) self->stageChangeDoneAnimaAfter();
    };
  effect->setOnDismissed([weak] {
    if (auto self = weak.lock()) self->effectRunning_ = false;
  });
  effect->start();
  effect->doneAnimation(*target.button);
}

void SceneDoor::stageChangeDoneAnimaAfter() {
  clearRows();
  voGrCurrentStage_ = wrapper_->stage();
  buildRows();
  addStageText();
  decideArrow(false);
  decideArrow(true);
  stageText_->setColor(0x000000);
  stageText_->setScaleX(9);
  stageText_->setScaleY(9);
  stageText_->setAlpha(0.01);
  std::weak_ptr<SceneDoor> weak = std::static_pointer_cast<SceneDoor>(shared_from_this());
  juggler->tween(stageText_, 0.5,
                 Value::object({{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}, {"onComplete", Value::function([weak](const Array&) {
                                  if (auto s = weak.lock(); s && s->stageText_) {
                                    s->stageText_->setColor(STAGE_TEXT_COLOR);
                                    s->stageText_->setWidth(311);
                                    s->stageText_->setHeight(75);
                                  }
                                  return Value();
                                })}}));
}

void SceneDoor::page(bool next) {
  SoundManager::commonButtonTapped();
  auto& other = next ? backArrow_ : nextArrow_;
  if (other) other->activate();
  if (next) ++voGrCurrentStage_;
  else --voGrCurrentStage_;
  buildRows();
  addStageText();
  decideArrow(next);
}

void SceneDoor::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  const auto& h = *rows_[index].history;
  SoundManager::commonButtonTapped();
  std::optional<std::string> scene;
  try {
    scene = DoorBase::getTransitionScene(h.id);
  } catch (const std::exception&) {
  }
  if (!scene) return GlobalErrorHandler::commonErrorDialog(TYPE_ERROR_CODE);
  deactivateButtons();
  Value params = Value::object({{"lessonData", h.id},
                                {"lessonKind", static_cast<double>(lessonKind_)},
                                {"selectedStage", static_cast<double>(voGrCurrentStage_)}});
  if (selectLevel_) params.set("selectLevel", static_cast<double>(*selectLevel_));
  StoryBoard::gotoScene(Value(*scene), Value::object({{"time", 500}, {"params", params}}));
}

void SceneDoor::openHelpOnFirstVisit() {
  const std::string type = helpTypeOf(lessonKind_, courseId_);
  auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get());
  if (bar && !type.empty()) bar->setCustomHelpButtonHandler([type] { return HelpDialog::create<HelpDialog>(type); });
  if (type.empty() || LessonResults::isHelpDialogShowed(uniqueId_, type)) return;
  LessonResults::saveHelpDialogShowed(uniqueId_, type);
  // The door's own wait: leaving the door (an error dialog's OK, say) drops it with the door.
  whenModalLayerDismissed([this] {
    if (auto* b = dynamic_cast<CommonHeaderBar*>(_headerBar.get())) b->helpButtonPushed();
  });
}

void SceneDoor::exitScene(Event& e) {
  deactivateButtons();
  SceneContents::exitScene(e);
}

void SceneDoor::didExitScene(Event& e) {
  alive_ = false;
  clearRows();
  if (backArrow_ && backArrow_->parent()) removeChild(backArrow_);
  if (nextArrow_ && nextArrow_->parent()) removeChild(nextArrow_);
  if (stageText_ && stageText_->parent()) removeChild(stageText_);
  backArrow_.reset();
  nextArrow_.reset();
  stageText_.reset();
  for (auto& o : screenObjects_) o->removeFromParent(true);
  screenObjects_.clear();
  levelText_.reset();
  SceneContents::didExitScene(e);
}

void SceneDoor::exitPausedScene(Event&) { gotoHomeWithKind(); }

}  // namespace lexoria
