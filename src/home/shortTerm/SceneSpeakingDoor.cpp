#include "home/shortTerm/SceneSpeakingDoor.h"

#include <exception>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/LessonResults.h"
#include "content/sound/SoundManager.h"
#include "dialog/HelpDialog.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

constexpr double PART_Y = 760, PART_FIRST_X = 354, PART_STEP = 500;
constexpr double GAUGE_RADIUS = 219, GAUGE_INNER_RADIUS = 200;
constexpr std::uint32_t GAUGE_COLOR = 0xff0000;

void openHelp() {
  try {
    HelpDialog::create<HelpDialog>(HelpDialog::TYPE_N221)->start();
  } catch (const std::exception& e) {
    trace(std::string("[SceneSpeakingDoor] help not shown: ") + e.what());
  }
}

}  // namespace

const std::array<SceneSpeakingDoor::Part, 4>& SceneSpeakingDoor::PARTS() {
  static const std::array<Part, 4> table = {{
      {"pronouncePartBtn", "btn_top_01", "pronouncePartGauge", 12},
      {"responsePartBtn", "btn_top_02", "responsePartGauge", 13},
      {"explanationPartBtn", "btn_top_03", "explanationPartGauge", 15},
      {"announcementPartBtn", "btn_top_04", "announcementPartGauge", 14},
  }};
  return table;
}

std::uint32_t SceneSpeakingDoor::speakingStyle(const Value& flags) {
  if (!flags.isObject()) return 0;
  if (Kit::unsignedOf(flags["speakingEikenFlg"]) == 1) return 1;
  if (Kit::unsignedOf(flags["speakingPlixFlg"]) == 1) return 2;
  return 0;
}

std::shared_ptr<SceneSpeakingDoor> SceneSpeakingDoor::create() { return SceneContents::makeScene<SceneSpeakingDoor>(); }

void SceneSpeakingDoor::registerClass() {
  ClassRegistry::instance().add(SceneNames::SPEAKING_DOOR, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneSpeakingDoor::className() const { return SceneNames::SPEAKING_DOOR; }

Value SceneSpeakingDoor::requiredAssetsList() const {
  const std::string base = std::string("images/qv_pela/") + SCREEN_ID + "/" + SCREEN_ID;
  Value resources = Value::array({Value(base + ".atf"), Value(base + ".xml")});
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::TYPE_N221);
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

Value SceneSpeakingDoor::getSceneSprites() {
  std::weak_ptr<SceneSpeakingDoor> weak = std::static_pointer_cast<SceneSpeakingDoor>(shared_from_this());
  auto at = [](double x, double y) { return Value::object({{"x", x}, {"y", y}}); };
  auto button = [at](const char* id, const char* sprite, std::function<void()> onPush, double x, double y) {
    Value entry = Value::object({{"name", sprite},
                                 {"atlasName", SCREEN_ID},
                                 {"button", Value::function([onPush](const Array&) {
                                    onPush();
                                    return Value();
                                  })},
                                 {"pivotX", "center"},
                                 {"pivotY", "center"},
                                 {"start", at(x, y)}});
    if (id) entry.set("id", id);
    return entry;
  };
  Value plan = Value::array();
  plan.push(Value::object({{"name", "bg-1_n221"}, {"atlasName", SCREEN_ID}, {"start", at(Kit::fullLeft(), Kit::fullTop())}}));
  plan.push(Value::object({{"name", "bg-2_n221"},
                           {"atlasName", SCREEN_ID},
                           {"pivotX", "right"},
                           {"start", at(Kit::fullRight(), Kit::fullTop())}}));
  for (std::size_t i = 0; i < PARTS().size(); ++i) {
    const double x = PART_FIRST_X + PART_STEP * static_cast<double>(i);
    plan.push(Value::object({{"id", PARTS()[i].gaugeId},
                             {"creator", Value::function([](const Array&) {
                                return Value::reference(make<CircleGauge>(0, GAUGE_RADIUS, GAUGE_INNER_RADIUS, GAUGE_COLOR));
                              })},
                             {"start", at(x, PART_Y)}}));
    plan.push(button(PARTS()[i].buttonId, PARTS()[i].sprite, [weak, i] {
      if (auto s = weak.lock()) s->partTapped(i);
    }, x, PART_Y));
  }
  plan.push(button("help_btn", "btn_help_n221", [weak] {
    if (auto s = weak.lock()) s->onHelpButton();
  }, 1987, 85));
  plan.push(button("close_btn", "btn_close_n221", [weak] {
    if (auto s = weak.lock()) s->onCloseButton();
  }, 2113, 85));
  return plan;
}

DisplayObjectPtr SceneSpeakingDoor::byId(const std::string& id) const { return stageCarpenter->getById(id); }

std::shared_ptr<CircleGauge> SceneSpeakingDoor::gauge(std::size_t part) const {
  return part < PARTS().size() ? std::dynamic_pointer_cast<CircleGauge>(byId(PARTS()[part].gaugeId)) : nullptr;
}

void SceneSpeakingDoor::createScene(Event& e) {
  SceneContents::createScene(e);
  setIsPausable(false);
  uniqueId_ = LXQVServerAPIClient::getInstance().unique_id();
  courseId_ = Kit::unsignedOf(LessonResults::getCurrentCourseInfo(uniqueId_)["courseId"]);
}

void SceneSpeakingDoor::willEnterScene(Event& e) {
  SceneContents::willEnterScene(e);
  visit_ = std::make_shared<int>(0);
  for (std::size_t i = 0; i < PARTS().size(); ++i)
    if (auto g = gauge(i)) g->setRate(0);
  month_ = speakingStyle(LessonResults::getUserSelectContentsInfo(uniqueId_));
  LoadingIndicator::show(true);
  Kit::fetchHistory(std::static_pointer_cast<SceneSpeakingDoor>(shared_from_this()), visit_, &SceneSpeakingDoor::onHistory, courseId_, 1, month_, 0, SCREEN_ID);
}

void SceneSpeakingDoor::onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                  const std::optional<std::string>& errorCode,
                                  const std::shared_ptr<ShortTermStudyHistory>& history) {
  if (!ok || !history) {
    LoadingIndicator::hide();
    Kit::showFetchFailure(
        code, message, errorCode, PLACE,
        [] { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }, [] { Kit::reenter(SceneNames::SPEAKING_DOOR); });
    return;
  }
  activateButtons();
  LoadingIndicator::hide();
  const auto& rows = history->lessonHistoryList;
  // No rows, no course name.
  if (!rows.empty()) {
    Kit::TextStyle style{175, 0xFFFFFF, true, "center", TypeWriter::FONTNAME_PRONOUNCIATION_TEACHING_MEDIUM};
    title_ = Kit::boxText(rows.front()->shortTermContentTypeName, style, 1100, 250);
    title_->setPosition(1105.5 - 550, 223 - 125);
    addChild(title_);
  }
  for (const auto& row : rows)
    for (std::size_t i = 0; i < PARTS().size(); ++i)
      if (PARTS()[i].lessonKind == row->lessonKind)
        if (auto g = gauge(i)) g->setRate(static_cast<double>(row->partAnswer) / 100.0);
  if (LessonResults::isHelpDialogShowed(uniqueId_, SCREEN_ID)) return;
  LessonResults::saveHelpDialogShowed(uniqueId_, SCREEN_ID);
  std::weak_ptr<int> visit = visit_;
  ModalLayer::waitModalLayerDismissed([visit] {
    if (!visit.expired()) openHelp();
  });
}

void SceneSpeakingDoor::partTapped(std::size_t part) {
  if (part >= PARTS().size()) return;
  LoadingIndicator::show(true);
  SoundManager::commonButtonTapped();
  Kit::enter(SceneNames::SPEAKING_PART_DOOR, Value::object({{"courseId", static_cast<double>(courseId_)},
                                                            {"monthId", static_cast<double>(month_)},
                                                            {"lessonKind", static_cast<double>(PARTS()[part].lessonKind)}}));
}

void SceneSpeakingDoor::onHelpButton() {
  SoundManager::commonButtonTapped();
  openHelp();
}

void SceneSpeakingDoor::onCloseButton() {
  if (_headerBar) _headerBar->pauseButtonPushed();
}

void SceneSpeakingDoor::exitScene(Event&) {
  visit_ = std::make_shared<int>(0);
  deactivateButtons(false);
}

void SceneSpeakingDoor::didExitScene(Event& e) {
  if (title_) title_->removeFromParent(true);
  title_.reset();
  SceneContents::didExitScene(e);
}

void SceneSpeakingDoor::exitPausedScene(Event&) { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }

}  // namespace lexoria
