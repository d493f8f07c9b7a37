#include "home/shortTerm/SceneWritingTop.h"
#include "home/HomeText.h"

#include <algorithm>
#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/UIFactory.h"
#include "chrome/CommonHeaderBar.h"
#include "config/LessonResults.h"
#include "content/sound/SoundManager.h"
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

std::shared_ptr<SceneWritingTop> SceneWritingTop::create() { return SceneContents::makeScene<SceneWritingTop>(); }

void SceneWritingTop::registerClass() {
  ClassRegistry::instance().add(SceneNames::WRITING_TOP, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneWritingTop::className() const { return SceneNames::WRITING_TOP; }

void SceneWritingTop::readCourse() const {
  if (courseId_) return;
  try {
    uniqueId_ = LXQVServerAPIClient::getInstance().unique_id();
  } catch (const std::exception&) {
    uniqueId_.reset();
  }
  courseId_ = Kit::unsignedOf(LessonResults::getCurrentCourseInfo(uniqueId_)["courseId"]);
}

std::string SceneWritingTop::helpType() const {
  readCourse();
  auto t = HelpDialog::typeFromLessonKind(static_cast<int>(DoorBase::KIND_WRITING), static_cast<int>(courseId_.value_or(0)));
  return t ? *t : std::string();
}

Value SceneWritingTop::requiredAssetsList() const {
  const std::string base = std::string("images/qv_pela/") + SCREEN_ID + "/" + SCREEN_ID;
  Value resources = Value::array({Value(base + ".atf"), Value(base + ".xml")});
  const std::string help = helpType();
  if (!help.empty()) {
    Value list = HelpDialog::getDisplayHelpAssetsList(help);
    if (list.isArray())
      for (const auto& r : list.arr()) resources.push(r);
  }
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

Value SceneWritingTop::getSceneSprites() {
  std::weak_ptr<SceneWritingTop> weak = std::static_pointer_cast<SceneWritingTop>(shared_from_this());
  auto onPush = [weak](bool help) {
    return Value::function([weak, help](const Array&) {
      auto self = weak.lock();
      if (!self) return Value();
      if (help) {
        if (auto* bar = dynamic_cast<CommonHeaderBar*>(self->_headerBar.get())) bar->helpButtonPushed();
      } else if (self->_headerBar) {
        self->_headerBar->pauseButtonPushed();
      }
      return Value();
    });
  };
  auto at = [](double x, double y) { return Value::object({{"x", x}, {"y", y}}); };
  return Value::array({
      Value::object({{"name", "background1"}, {"atlasName", SCREEN_ID}, {"start", at(Kit::fullLeft(), Kit::fullTop())}}),
      Value::object({{"name", "background2"},
                     {"atlasName", SCREEN_ID},
                     {"pivotX", "right"},
                     {"start", at(Kit::fullRight(), Kit::fullTop())}}),
      Value::object({{"id", "help_btn"},
                     {"name", "btn_help"},
                     {"atlasName", SCREEN_ID},
                     {"button", onPush(true)},
                     {"pivotX", "center"},
                     {"pivotY", "center"},
                     {"start", at(1987, 85)}}),
      Value::object({{"id", "close_btn"},
                     {"name", "btn_close"},
                     {"atlasName", SCREEN_ID},
                     {"button", onPush(false)},
                     {"pivotX", "center"},
                     {"pivotY", "center"},
                     {"start", at(2113, 85)}}),
  });
}

DisplayObjectPtr SceneWritingTop::byId(const std::string& id) const { return stageCarpenter->getById(id); }

void SceneWritingTop::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  readCourse();
}

void SceneWritingTop::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_ = std::make_shared<int>(0);
  effectRow_.reset();
  LoadingIndicator::show(true);
  Kit::fetchHistory(std::static_pointer_cast<SceneWritingTop>(shared_from_this()), visit_, &SceneWritingTop::onHistory, courseId_.value_or(0), 1, 0, DoorBase::KIND_WRITING, SCREEN_ID);
}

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
  buildRows(sortedRows(history->lessonHistoryList));
  activateButtons();
  LoadingIndicator::hide();
  std::weak_ptr<SceneWritingTop> weak = std::static_pointer_cast<SceneWritingTop>(shared_from_this());
  std::weak_ptr<int> visit = visit_;
  if (effectRow_) {
    const std::size_t row = *effectRow_;
    ModalLayer::waitModalLayerDismissed([weak, visit, row] {
      auto self = weak.lock();
      if (self && !visit.expired()) self->startDoneAnimation(row);
    });
  }
  const std::string type = helpType();
  if (type.empty()) return;
  if (auto* bar = dynamic_cast<CommonHeaderBar*>(_headerBar.get()))
    bar->setCustomHelpButtonHandler([type] { return HelpDialog::create<HelpDialog>(type); });
  if (LessonResults::isHelpDialogShowed(uniqueId_, type)) return;
  LessonResults::saveHelpDialogShowed(uniqueId_, type);
  ModalLayer::waitModalLayerDismissed([weak, visit] {
    auto self = weak.lock();
    if (!self || visit.expired()) return;
    if (auto* b = dynamic_cast<CommonHeaderBar*>(self->_headerBar.get())) b->helpButtonPushed();
  });
}

void SceneWritingTop::buildRows(const std::vector<std::shared_ptr<ST_LessonHistory>>& histories) {
  clearRows();
  const Value& effectId = sceneParameter["effectId"];
  std::weak_ptr<SceneWritingTop> weak = std::static_pointer_cast<SceneWritingTop>(shared_from_this());
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const auto& h = histories[i];
    Row row;
    row.history = h;
    row.button = UIFactory::newButton(this, SCREEN_ID, "btn_01", "", [weak, i] {
      if (auto self = weak.lock()) self->rowTapped(i);
    });
    UIFactory::place(row.button, this,
                     Value::object({{"pivotX", "center"},
                                    {"pivotY", "center"},
                                    {"x", LESSON_BTN_X},
                                    {"y", LESSON_BTN_Y + OFFSET_HEIGHT * static_cast<double>(i)}}));
    auto title = Kit::boxText(h->appThemeTitle, {48, HomeText::inkOn(TEXT_COLOR, 48)}, 1225, row.button->height());
    title->setX(228);
    row.button->contents()->addChild(title);
    if (h->allClearedFlg == ALL_CLEARE_FLG_ON) {
      row.stamp = AssetLookup::getImage("done_icon", SCREEN_ID);
      row.stamp->setPosition(DONE_X, (row.button->height() - row.stamp->height()) / 2);
      row.stamp->setTouchable(false);
      row.button->contents()->addChild(row.stamp);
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
  const double x = b->x() - b->width() / 2 + DONE_X + 88, y = b->y();
  effectRunning_ = true;
  auto effect = Kit::startDoneEffect(juggler, x, y, AssetLookup::getImage("done_icon", SCREEN_ID));
  std::weak_ptr<SceneWritingTop> weak = std::static_pointer_cast<SceneWritingTop>(shared_from_this());
  effect->ModalLayer::setOnDismissed([weak] {
    if (auto self = weak.lock()) self->effectRunning_ = false;
  });
  Kit::scatterStars(*this, x, y);
}

void SceneWritingTop::rowTapped(std::size_t index) {
  if (index >= rows_.size()) return;
  SoundManager::commonButtonTapped();
  deactivateButtons();
  DoorEntry door;
  door.lessonKind = DoorBase::KIND_WRITING;
  door.monthId = rows_[index].history->monthId;
  Kit::enter(SceneNames::SHORT_TERM_DOOR, door.toValue());
}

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
  visit_ = std::make_shared<int>(0);
  for (auto& r : rows_) r.button->deactivate(false);
  rows_.clear();
  SceneContents::didExitScene(e);
}

void SceneWritingTop::exitPausedScene(Event&) { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }

}  // namespace lexoria
