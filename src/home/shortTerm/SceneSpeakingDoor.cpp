/*
 * Shows four speaking parts, each a button centred in a progress ring, and opens the part door for
 * the one tapped. createScene reads the member and course ids; each entry then empties the rings,
 * derives month_ from the stored content flags and requests the study history. onHistory activates
 * the buttons, adds the course name and fills the rings, or offers the failure choices. month_ and
 * courseId_ serve both that request and the parameters handed to the part door. Leaving ends the
 * visit and removes the course name.
 */
#include "home/shortTerm/SceneSpeakingDoor.h"

#include <exception>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/LessonResults.h"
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

// The screen's numbers: the first part's centre (gauge and button) and the step to the next,
// the gauges' rings, the corner buttons' centres and the course name's box.
constexpr struct {
  // Part i is centred at x = 354 + 500 * i, so the four stand at 354, 854, 1354 and 1854, all at y
  // = 760.
  Placement firstPart{354, 760, Anchor::Centre};
  double partStep = 500;
  // The ring is 219 - 200 = 19 thick.
  double gaugeRadius = 219, gaugeInnerRadius = 200;
  Placement help{1987, 85, Anchor::Centre}, close{2113, 85, Anchor::Centre};
  Placement title{1105.5, 223, Anchor::Centre, Box{1100, 250}};
} AT;
constexpr std::uint32_t GAUGE_COLOR = 0xff0000;

// Serves both the help button and the first visit's automatic help. A standard exception ends here
// as a trace line, so the screen goes on without the dialog.
void openHelp() {
  try {
    HelpDialog::create<HelpDialog>(HelpDialog::TYPE_N221)->start();
  } catch (const std::exception& e) {
    trace(std::string("[SceneSpeakingDoor] help not shown: ") + e.what());
  }
}

}  // namespace

// The order sets the place on screen and the index used by gauge() and partTapped(). The lesson
// kinds do not ascend with it (15 stands before 14), so history rows are matched by kind, never by
// index.
const std::array<SceneSpeakingDoor::Part, 4>& SceneSpeakingDoor::PARTS() {
  static const std::array<Part, 4> table = {{
      {"pronouncePartBtn", "btn_top_01", "pronouncePartGauge", 12},
      {"responsePartBtn", "btn_top_02", "responsePartGauge", 13},
      {"explanationPartBtn", "btn_top_03", "explanationPartGauge", 15},
      {"announcementPartBtn", "btn_top_04", "announcementPartGauge", 14},
  }};
  return table;
}

// The first flag wins: with both flags at 1 the result is 1. Flags that are not an object, or with
// neither at 1, give 0. The result travels as the month of the history request.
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
  // The help dialog's own files join this screen's atlas in one list; a result that is not an
  // array adds nothing.
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

Value SceneSpeakingDoor::getSceneSprites() {
  auto button = [](const char* id, const char* sprite, std::function<void()> onPush, const Placement& at) {
    return PlanEntry{.id = id,
                     .button = std::move(onPush),
                     .name = sprite,
                     .atlasName = SCREEN_ID,
                     .pivotX = Value("center"),
                     .pivotY = Value("center"),
                     .start = PlanState{.x = at.x, .y = at.y}};
  };
  std::vector<PlanEntry> plan = {
      {.name = "bg-1_n221", .atlasName = SCREEN_ID, .start = PlanState{.x = Kit::fullLeft(), .y = Kit::fullTop()}},
      {.name = "bg-2_n221",
       .atlasName = SCREEN_ID,
       .pivotX = Value("right"),
       .start = PlanState{.x = Kit::fullRight(), .y = Kit::fullTop()}},
  };
  // A ring and its button share one centre. The ring is drawn by a creator instead of coming from
  // the atlas, and starts at rate 0.
  for (std::size_t i = 0; i < PARTS().size(); ++i) {
    const Placement at{AT.firstPart.x + AT.partStep * static_cast<double>(i), AT.firstPart.y, Anchor::Centre};
    plan.push_back({.id = PARTS()[i].gaugeId,
                    .creator = []() -> DisplayObjectPtr {
                      return make<CircleGauge>(0, AT.gaugeRadius, AT.gaugeInnerRadius, GAUGE_COLOR);
                    },
                    .start = PlanState{.x = at.x, .y = at.y}});
    plan.push_back(button(PARTS()[i].buttonId, PARTS()[i].sprite,
                          UIFactory::tapped(bind(&SceneSpeakingDoor::partTapped, i)), at));
  }
  plan.push_back(button("help_btn", "btn_help_n221", UIFactory::tapped(guard(openHelp)), AT.help));
  plan.push_back(button("close_btn", "btn_close_n221", bind(&SceneSpeakingDoor::onCloseButton), AT.close));
  return toPlan(plan);
}

DisplayObjectPtr SceneSpeakingDoor::byId(const std::string& id) const { return stageCarpenter->getById(id); }

// Null for an index past the table, an object not found, or one that is not a gauge, so callers
// test the result.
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
  visit_.begin();
  // The answer sets only the rings it has rows for; without this reset, a part with no row would
  // keep the rate of the previous visit.
  for (std::size_t i = 0; i < PARTS().size(); ++i)
    if (auto g = gauge(i)) g->setRate(0);
  month_ = speakingStyle(LessonResults::getUserSelectContentsInfo(uniqueId_));
  LoadingIndicator::show(true);
  // The year is fixed at 1 and the lesson kind is 0; one answer fills the rings of all four parts.
  LXQVServerAPIClient::getInstance().getShortTermStudyHistory(courseId_, 1, month_, 0, SCREEN_ID,
                                                              visit_.bind(this, &SceneSpeakingDoor::onHistory));
}

void SceneSpeakingDoor::onHistory(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                  const std::optional<std::string>& errorCode,
                                  const std::shared_ptr<ShortTermStudyHistory>& history) {
  // A success without a history counts as a failure too. The two choices lead to the course's home
  // or back into this scene, and the buttons are not activated on this path.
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
    // The first row names the course for the whole screen; a long name shrinks to fit the 1100 by
    // 250 box.
    title_ = UIFactory::label(rows.front()->shortTermContentTypeName,
                              {.size = 175, .color = 0xFFFFFF, .bold = true, .hAlign = "center", .vAlign = "center",
                               .font = TypeWriter::FONTNAME_PRONOUNCIATION_TEACHING_MEDIUM},
                              *AT.title.box, Fit::Shrink);
    place(*title_, AT.title);
    addChild(title_);
  }
  // A partAnswer of 75 sets the ring to 0.75. Rows of a kind not in the table are ignored, and of
  // two rows with the same kind the later one stays.
  for (const auto& row : rows)
    for (std::size_t i = 0; i < PARTS().size(); ++i)
      if (PARTS()[i].lessonKind == row->lessonKind)
        if (auto g = gauge(i)) g->setRate(static_cast<double>(row->partAnswer) / 100.0);
  if (LessonResults::isHelpDialogShowed(uniqueId_, SCREEN_ID)) return;
  // Stored before the dialog opens, so the automatic help is tried once per member even if opening
  // it fails.
  LessonResults::saveHelpDialogShowed(uniqueId_, SCREEN_ID);
  whenModalLayerDismissed(openHelp);
}

void SceneSpeakingDoor::partTapped(std::size_t part) {
  if (part >= PARTS().size()) return;
  LoadingIndicator::show(true);
  Kit::enter(SceneNames::SPEAKING_PART_DOOR, Value::object({{"courseId", static_cast<double>(courseId_)},
                                                            {"monthId", static_cast<double>(month_)},
                                                            {"lessonKind", static_cast<double>(PARTS()[part].lessonKind)}}));
}

void SceneSpeakingDoor::onCloseButton() {
  // The tap goes through the header bar's pause handling; with no header bar it does nothing.
  if (_headerBar) _headerBar->pauseButtonPushed();
}

void SceneSpeakingDoor::exitScene(Event&) {
  visit_.end();
  deactivateButtons(false);
}

void SceneSpeakingDoor::didExitScene(Event& e) {
  // The title is added by onHistory, not by the stage plan, so it is removed here; otherwise the
  // next visit would lay a second one over it.
  if (title_) title_->removeFromParent(true);
  title_.reset();
  SceneContents::didExitScene(e);
}

void SceneSpeakingDoor::exitPausedScene(Event&) { Kit::enter(SceneNames::SHORT_TERM_APP_TOP); }

}  // namespace lexoria
