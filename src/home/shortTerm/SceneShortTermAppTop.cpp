/*
 * Runs the short-term home screen: six contents, each with a ring gauge and a button, a pace bar,
 * a goal line and a row of buttons. getSceneSprites plans the fixed parts, and createScene picks
 * the gauges and the bar out of the built stage. Each entry then runs a chain of callbacks: update
 * check, summary request, posting of the push setting, and initSettings, which switches the
 * buttons and draws the summary. The steps share resultCode_, where 0 means no failure so far.
 * What is drawn for one entry is kept in issueObjects_ and taken off again in didExitScene.
 */
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/DoorBase.h"
#include "home/HomeText.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/LessonResults.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "dialog/HelpDialog.h"
#include "dialog/PauseModalDialog.h"
#include "home/HomeMessageHooks.h"
#include "home/SceneLoginBase.h"
#include "home/shortTerm/ShortTermDoorKit.h"
#include "lesson/doneAnimation/EffectView.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"
#include "shell/LXMain.h"
#include "shell/SceneEntries.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;
using Kit = ShortTermDoorKit;

namespace {

constexpr const char* ATLAS = "QV_APP_N201";
// The screen's numbers: the gauges' rings, the first content's centre (gauge and button) and the
// step to the next, the pace bar's top-left and box, and the top row's button centres.
constexpr struct {
  double gaugeRadius = 164, gaugeInnerRadius = 110;
  Placement firstContent{244, 700, Anchor::Centre};
  double contentStep = 344;
  // The top is 1043 - 100 / 2 = 993, which centres the bar on y 1043. Its width comes later, from
  // setPaceProgressBar.
  Placement paceBar{468, 1043 - 100 / 2.0, Anchor::TopLeft, Box{0, 100}};
  Placement notice{560, 130, Anchor::Centre}, home{1295, 95, Anchor::Centre}, record{1460, 95, Anchor::Centre},
      setting{1625, 95, Anchor::Centre}, bell{1790, 95, Anchor::Centre}, help{1955, 95, Anchor::Centre},
      close{2120, 95, Anchor::Centre};
} AT;
constexpr std::uint32_t NOTICE_TEXT_COLOR = 0x1b4270;

}  // namespace

// The order here is the order on the screen from left to right and also the index into gauges_, so
// the two must change together. The first field builds the flag names in contentEnabled, and the
// last is matched against the summary's rows and chooses the door in onContentButton.
const std::array<SceneShortTermAppTop::Content, 6>& SceneShortTermAppTop::CONTENTS() {
  static const std::array<Content, 6> table = {{
      {"listening", "listeningButton", "listening_btn", "listeningGauge", 0xce5d11, 6},
      {"speaking", "speakingButton", "speaking_btn", "speakingGauge", 0x961c1c, 12},
      {"reading", "readingButton", "reading_btn", "readingGauge", 0x7b2c89, 8},
      {"writing", "writingButton", "writing_btn", "writingGauge", 0x67770e, 9},
      {"vocabulary", "vocabularyButton", "vocabulary_btn", "vocabularyGauge", 0x4822c5, 10},
      {"grammar", "grammarButton", "grammar_btn", "grammarGauge", 0xe13260, 11},
  }};
  return table;
}

std::shared_ptr<SceneShortTermAppTop> SceneShortTermAppTop::create() {
  return SceneContents::makeScene<SceneShortTermAppTop>();
}

// The factory is registered under the same name that className returns.
void SceneShortTermAppTop::registerClass() {
  ClassRegistry::instance().add(SceneNames::SHORT_TERM_APP_TOP,
                                [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneShortTermAppTop::className() const { return SceneNames::SHORT_TERM_APP_TOP; }

Value SceneShortTermAppTop::requiredAssetsList() const {
  Value resources = Value::array();
  for (const char* atlas : {"QV_APP_N201", "QV_APP_N125", "QV_APP_N517"}) {
    // Folder and file share the atlas name, so QV_APP_N201 gives
    // images/qv_pela/QV_APP_N201/QV_APP_N201 with .atf and .xml added.
    const std::string base = std::string("images/qv_pela/") + atlas + "/" + atlas;
    resources.push(Value(base + ".atf"));
    resources.push(Value(base + ".xml"));
  }
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::TYPE_TOP);
  // The help dialog's own assets join the same list, since onHelpButton opens that dialog over
  // this scene.
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

Value SceneShortTermAppTop::getSceneSprites() {
  auto button = [](const char* id, const char* sprite, std::function<void()> onPush, const Placement& at,
                   bool visible = true) {
    PlanState start{.x = at.x, .y = at.y};
    // Visibility is written into the plan only for a button that starts hidden; the others keep
    // PlanState's own default. The bell is the one button that uses this.
    if (!visible) start.visible = false;
    return PlanEntry{.id = id,
                     .button = std::move(onPush),
                     .name = sprite,
                     .atlasName = ATLAS,
                     .pivotX = Value("center"),
                     .pivotY = Value("center"),
                     .start = start};
  };
  auto tap = [this](void (SceneShortTermAppTop::*m)()) -> std::function<void()> { return UIFactory::tapped(bind(m)); };
  std::vector<PlanEntry> plan = {
      {.name = "background1", .atlasName = ATLAS, .start = PlanState{.x = Kit::fullLeft(), .y = Kit::fullTop()}},
      {.name = "background2",
       .atlasName = ATLAS,
       .pivotX = Value("right"),
       .start = PlanState{.x = Kit::fullRight(), .y = Kit::fullTop()}},
  };
  for (std::size_t i = 0; i < CONTENTS().size(); ++i) {
    const Content& c = CONTENTS()[i];
    // Centres run from 244 in steps of 344, so the sixth content, index 5, sits at 244 + 5 * 344 =
    // 1964.
    const Placement at{AT.firstContent.x + AT.contentStep * static_cast<double>(i), AT.firstContent.y, Anchor::Centre};
    // The gauge goes into the plan just before its button at the same centre, so the button is
    // stacked over the ring.
    plan.push_back({.id = c.gaugeId,
                    .creator = [color = c.color]() -> DisplayObjectPtr {
                      return make<CircleGauge>(0, AT.gaugeRadius, AT.gaugeInnerRadius, color);
                    },
                    .start = PlanState{.x = at.x, .y = at.y}});
    plan.push_back(button(c.buttonId, c.sprite, UIFactory::tapped(bind(&SceneShortTermAppTop::onContentButton, i)), at));
  }
  plan.push_back({.id = "paceProgressBar",
                  .creator = []() -> DisplayObjectPtr {
                    // Made 1 wide and hidden; setPaceProgressBar stretches and shows it once the
                    // summary is known.
                    return make<ColoredSprite>(0xcd0d00, 1, AT.paceBar.box->height);
                  },
                  .start = PlanState{.x = AT.paceBar.x, .y = AT.paceBar.y, .visible = false}});
  // The bar's frame: a picture stretched over the whole bar.
  Value frame = PlanEntry{.name = "graph_line",
                          .atlasName = ATLAS,
                          .start = PlanState{.x = AT.paceBar.x, .y = AT.paceBar.y}}.toValue();
  frame["start"].set("width", MAX_PROGRESS_BAR_WIDTH);
  frame["start"].set("height", AT.paceBar.box->height);
  plan.push_back(button("icon_notice", "icon_notice", tap(&SceneShortTermAppTop::onNoticeButton), AT.notice));
  plan.push_back(button("btnHome", "btn_home", tap(&SceneShortTermAppTop::openHomeBtnBrowser), AT.home));
  plan.push_back(button("record_btn", "record_btn", tap(&SceneShortTermAppTop::onRecordButton), AT.record));
  plan.push_back(button("setting_btn", "setting_btn", tap(&SceneShortTermAppTop::onSettingButton), AT.setting));
  plan.push_back(
      button("bell_btn", "bell_btn", tap(&SceneShortTermAppTop::onPushNotificationButtonPushed), AT.bell, false));
  plan.push_back(button("help_btn", "help_btn", tap(&SceneShortTermAppTop::onHelpButton), AT.help));
  plan.push_back(button("close_btn", "close_btn", tap(&SceneShortTermAppTop::onPauseButtonPushed), AT.close));
  Value out = toPlan(plan);
  // After the pace bar, before the buttons, as the plan has always stacked them.
  Value ordered = Value::array();
  for (std::size_t i = 0; i < out.arr().size(); ++i) {
    ordered.push(out.arr()[i]);
    // Two backgrounds and six pairs of gauge and button fill indexes 0 to 13, so the pace bar is
    // at 2 + 2 * 6 = 14 and the frame follows it. An entry added to the plan ahead of the bar must
    // be counted here too.
    if (i == 2 + 2 * CONTENTS().size()) ordered.push(frame);
  }
  return ordered;
}

void SceneShortTermAppTop::createScene(Event&) {
  // The stage has to be built before the lookups below, because byId asks stageCarpenter for the
  // finished objects.
  createStage();  // this home has no header bar
  for (std::size_t i = 0; i < CONTENTS().size(); ++i)
    gauges_[i] = std::dynamic_pointer_cast<CircleGauge>(byId(CONTENTS()[i].gaugeId));
  // As with the gauges, a missing object or one of another type leaves null here, which is why the
  // setters test these pointers before using them.
  paceBar_ = std::dynamic_pointer_cast<ColoredSprite>(byId("paceProgressBar"));
}

DisplayObjectPtr SceneShortTermAppTop::byId(const std::string& id) const { return stageCarpenter->getById(id); }

std::shared_ptr<ActivatableButton> SceneShortTermAppTop::buttonById(const std::string& id) const {
  return std::dynamic_pointer_cast<ActivatableButton>(byId(id));
}

// An index past the last content gives null, and so does a gauge that createScene did not find.
std::shared_ptr<CircleGauge> SceneShortTermAppTop::gauge(std::size_t content) const {
  return content < gauges_.size() ? gauges_[content] : nullptr;
}

std::shared_ptr<ActivatableButton> SceneShortTermAppTop::contentButton(std::size_t content) const {
  return content < CONTENTS().size() ? buttonById(CONTENTS()[content].buttonId) : nullptr;
}

void SceneShortTermAppTop::willEnterScene(Event& e) {
  // No per-frame update: the parameters and the plan only.
  sceneParameter = e.data();
  stageCarpenter->start();
  runEntry();
}

// Starts a new visit and clears what the last entry left behind. Without the reset an old failure
// code would make afterPush show the error dialog again after a good summary.
void SceneShortTermAppTop::runEntry() {
  visit_.begin();
  resultCode_ = 0;
  message_.reset();
  serverErrorCode_.reset();
  auto& api = LXQVServerAPIClient::getInstance();
  uniqueId_ = api.unique_id();
  auto* fw = ContentsFWWrapper::instance();
  // With no framework wrapper there is nothing to ask about updates, so the chain goes straight on
  // to the summary.
  if (!fw) return afterForceUpdateCheck();
  fw->checkForceUpdates([](const std::string& version, const std::string& url) { ScenesPreference::gotoForceUpdate(version, url); },
                        visit_.bind(this, &SceneShortTermAppTop::afterForceUpdateCheck));
}

void SceneShortTermAppTop::afterForceUpdateCheck() {
  // The indicator stays up across both requests; afterPush hides it at the end of the chain, or
  // summaryFailed when the summary does not come.
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().getShortTermSummary(visit_.guard(
      [this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
             const LXQVServerAPIClient::Text& errorCode) {
        if (!ok) {
          // A failure that carries code 0 is stored as the system error, because afterPush reads 0
          // as success.
          resultCode_ = code == 0 ? LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR : code;
          message_ = message;
          serverErrorCode_ = errorCode;
          // A failed summary ends the chain here: the push setting is not posted and initSettings
          // does not run.
          return summaryFailed();
        }
        afterSummary();
      },
      weak_from_this()));
}

// The push setting is posted only when a token is stored as non-empty text. Otherwise the chain
// moves on at once, with resultCode_ still 0.
void SceneShortTermAppTop::afterSummary() {
  Value push = LessonResults::getPushNotificationInfo(uniqueId_);
  const Value& token = push["token"];
  if (!token.isString() || token.asString().empty()) return afterPush();
  auto& api = LXQVServerAPIClient::getInstance();
  api.sendPushSettings(token.asString(), Kit::unsignedOf(push["sendFlg"], 1),
                       visit_.guard(
                           [this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                             if (!ok) {
                               resultCode_ = code == 0 ? LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR : code;
                               // The text is looked up from the code just stored, so resultCode_
                               // has to be set first. The message that came with the answer is not
                               // used here.
                               message_ = LXQVServerAPIClient::getInstance().messageOrSystemError(resultCode_);
                             }
                             // Both outcomes go on to afterPush, which tells them apart by
                             // resultCode_ alone.
                             afterPush();
                           },
                           weak_from_this()));
}

// Last step of the chain. After success the screen is filled in before the indicator goes. After a
// failed push post initSettings is skipped, so the summary's texts and pictures are not added
// behind the error dialog.
void SceneShortTermAppTop::afterPush() {
  Util::enableSleep();
  if (resultCode_ == 0) {
    initSettings();
    LoadingIndicator::hide();
    return;
  }
  LoadingIndicator::hide();
  LXQVApiUtils::showErrorModalDialog(resultCode_, message_, std::string(SceneNames::LOGIN));
  // Every registered button takes taps; the bell stays hidden.
  activateButtons();
  // activateButtons has just switched on the bell too, so it is switched off again afterwards; the
  // reverse order would leave it active.
  if (auto bell = buttonById("bell_btn")) bell->deactivate();
}

void SceneShortTermAppTop::summaryFailed() {
  LoadingIndicator::hide();
  // "ホーム" of both dialogs comes back here on its own (the error dialogs go home from a home).
  Kit::showFetchFailure(resultCode_, message_, serverErrorCode_, Kit::placeOf(SceneNames::SHORT_TERM_APP_TOP), nullptr,
                        bind(&SceneShortTermAppTop::reloadHome));
}

void SceneShortTermAppTop::reloadHome() { Kit::reenter(SceneNames::SHORT_TERM_APP_TOP); }

// Everything is activated first and then the bell and the contents not open to the member are
// switched off, so the order matters. If either stored record is not an object, the common error
// dialog is shown and the summary is not drawn.
void SceneShortTermAppTop::initSettings() {
  activateButtons();
  if (auto bell = buttonById("bell_btn")) {
    // The bell is offered on iOS hardware, and on other hardware only when the debug preference is
    // set.
    const bool shown = LXMain::pref().debug() || HardwareInfo::getHardwareType() == HardwareInfo::IOS;
    bell->setVisible(shown);
    if (!shown) bell->deactivate();
  }
  Value select = LessonResults::getUserSelectInfo(uniqueId_);
  if (!select.isObject()) return GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_USER_SELECT_INFO);
  Value flags = LessonResults::getUserSelectContentsInfo(uniqueId_);
  if (!flags.isObject()) return GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_USER_SELECT_CONTENTS_INFO);
  // Cleared first, so a level id that is not in the list leaves the goal empty instead of showing
  // the name from an earlier entry.
  levelName_.clear();
  // The second argument here and the one in the loop differ by one, so those two values can never
  // match each other.
  const std::uint32_t levelId = Kit::unsignedOf(select["levelId"], 0xFFFFFFFFu);
  if (select["objectLevelList"].isArray())
    for (const auto& level : select["objectLevelList"].arr())
      if (Kit::unsignedOf(level["id"], 0xFFFFFFFEu) == levelId) {
        levelName_ = level["name"].isString() ? level["name"].asString() : "";
        break;
      }
  setLessonBtnState(flags);
  auto summary = LXQVServerAPIClient::getInstance().shortTermSummary();
  // Without a summary the buttons are already set, but no figures are drawn and no notices start.
  if (!summary) return;
  setDispSummryInfoObject(*summary);
  startConciergeNoticeEvent(*summary);
}

// The flag's name is normally the content's key with Flg added: listening needs listeningFlg to be
// 1. Speaking has two flags and either one is enough. Grammar's flag is stored as grammerFlg,
// which the general rule could not build from the key.
bool SceneShortTermAppTop::contentEnabled(const Value& flags, std::size_t content) {
  if (!flags.isObject() || content >= CONTENTS().size()) return false;
  auto on = [&flags](const char* key) { return Kit::unsignedOf(flags[key]) == 1; };
  const std::string key = CONTENTS()[content].key;
  if (key == "speaking") return on("speakingEikenFlg") || on("speakingPlixFlg");
  if (key == "grammar") return on("grammerFlg");
  return on((key + "Flg").c_str());
}

// Buttons are only switched off here, so activateButtons must have run before. Gauges are set both
// ways, so one hidden on an earlier entry comes back when its content is enabled.
void SceneShortTermAppTop::setLessonBtnState(const Value& flags) {
  for (std::size_t i = 0; i < CONTENTS().size(); ++i) {
    const bool enabled = contentEnabled(flags, i);
    if (auto b = contentButton(i); b && !enabled) b->deactivate();
    if (gauges_[i]) gauges_[i]->setVisible(enabled);
  }
}

void SceneShortTermAppTop::setDispSummryInfoObject(const ShortTermSummary& summary) {
  setLessonProgress(summary);
  setNoticePanel(summary);
  // Takes no summary: it reads levelName_, which initSettings has filled by now.
  setGoalText();
  setStampCount(summary);
  setPaceProgressBar(summary);
  setLimitDate(summary);
  setProgressPaceMsg(summary);
}

// Rows are matched to contents by lesson kind, so their order does not matter and a row of an
// unlisted kind changes nothing. Progress comes as a percentage, and the gauge takes a fraction:
// 45 becomes 0.45.
void SceneShortTermAppTop::setLessonProgress(const ShortTermSummary& summary) {
  for (const auto& row : summary.contentType)
    for (std::size_t i = 0; i < CONTENTS().size(); ++i)
      if (CONTENTS()[i].lessonKind == row.lessonKindId && gauges_[i])
        gauges_[i]->setRate(static_cast<double>(row.contentProgressLesson) / 100.0);
}

// Adds an object to the given parent, or to the scene when there is none, and remembers it for
// didExitScene. Anything drawn from the summary should go through here, or it would still be there
// on the next entry.
void SceneShortTermAppTop::addIssue(const DisplayObjectPtr& o, DisplayObjectContainer* parent) {
  (parent ? parent : this)->addChild(o);
  issueObjects_.push_back(o);
}

void SceneShortTermAppTop::setNoticePanel(const ShortTermSummary& summary) {
  auto panel = buttonById("icon_notice");
  if (!panel) return;
  panel->setScaleWhenDown(1.03);
  // Laid out from the panel's top-left corner.
  auto* box = panel->contents().get();
  auto sign = AssetLookup::getImage("sign_notice");
  sign->setPosition(34, 30);
  sign->setTouchable(false);
  addIssue(sign, box);
  auto label = Kit::fitText("お知らせ", {26, HomeText::inkOn(0xF8567B, 26)});
  label->setPosition(150, 12);
  addIssue(label, box);
  // The date is left out when its text is empty. It starts 24 past the label's measured end: a
  // label 130 wide would put it at 150 + 130 + 24 = 304.
  if (!summary.contract.latestBroadCastStartTime.empty()) {
    auto date = Kit::fitText(summary.contract.latestBroadCastStartTime, {26, NOTICE_TEXT_COLOR});
    date->setPosition(label->x() + label->width() + 24, 12);
    addIssue(date, box);
  }
  auto title = Kit::boxText(summary.contract.latestTitle, {32, NOTICE_TEXT_COLOR}, 600, 120);
  title->setPosition(150, 30);
  addIssue(title, box);
}

// The goal band's colour in the home's picture.
constexpr std::uint32_t GOAL_BAND_COLOR = 0xF29075;

void SceneShortTermAppTop::setGoalText() {
  // On the coral band: dark inks read there (white and yellow did not).
  auto prefix = Kit::fitText("目標：", {54, HomeText::inkOn(0xC8361B, 54, GOAL_BAND_COLOR)});
  // The prefix is centred on y 402 by its measured height: a height of 60 puts its top at 372.
  prefix->setPosition(145, 402 - prefix->height() / 2);
  addIssue(prefix);
  // Prefix and name share 1350, so the name's box ends at x 1495 however wide the prefix is. With
  // a prefix of 162 it starts at 307 and is 1188 wide. The lower limit of 0 keeps the width from
  // going negative.
  const double w = std::max(0.0, 1350 - prefix->width());
  auto name = Kit::boxText(levelName_, {54, HomeText::inkOn(0x3A2A28, 54, GOAL_BAND_COLOR)}, w, 150);
  // Half of the box's height of 150 is 75, which centres the box on the same line as the prefix.
  name->setPosition(145 + prefix->width(), 402 - 75);
  addIssue(name);
}

// Writes stamps, slash, total and unit as four texts, because their sizes differ. Each is placed
// by its bottom edge, and x moves on by the measured width, so longer numbers push the rest to the
// right.
void SceneShortTermAppTop::setStampCount(const ShortTermSummary& summary) {
  struct Part {
    std::string text;
    double size, bottom;
  };
  const Part parts[] = {{std::to_string(summary.totalStamp), 60, 1200},
                        {"/", 60, 1200},
                        {std::to_string(summary.totalLevel), 50, 1197},
                        {"レッスン", 36, 1190}};
  double x = 1686;
  for (const auto& p : parts) {
    auto t = Kit::fitText(p.text, {p.size, 0x000000});
    t->setPosition(x, p.bottom - t->height());
    addIssue(t);
    x += t->width();
  }
}

// The bar's share of the full width, rounded to a tenth: 123.456 becomes floor(1235.06) / 10 =
// 123.5. A total of 0 gives 0 before the division is reached.
double SceneShortTermAppTop::paceBarWidth(std::uint32_t totalStamp, std::uint32_t totalLevel) {
  if (totalLevel == 0) return 0;
  const double w = static_cast<double>(totalStamp) / static_cast<double>(totalLevel) * MAX_PROGRESS_BAR_WIDTH;
  return std::floor(w * 10 + 0.5) / 10;
}

void SceneShortTermAppTop::setPaceProgressBar(const ShortTermSummary& summary) {
  if (!paceBar_) return;
  const double w = paceBarWidth(summary.totalStamp, summary.totalLevel);
  // An empty bar is hidden rather than set to width 0. Visibility is set on both branches because
  // the same bar serves the next entry.
  if (w > 0) {
    paceBar_->setWidth(w);
    paceBar_->setVisible(true);
  } else {
    paceBar_->setVisible(false);
  }
}

// Gives the digits from left to right: 45 gives 4 and 5, 7 gives 7 alone, and 0 gives none, so no
// picture is shown. The limit of two keeps the index in setLimitDate inside its two positions.
std::vector<int> SceneShortTermAppTop::limitDateDigits(std::uint32_t daysLeft) {
  std::vector<int> digits;
  if (daysLeft == 0) return digits;
  const std::string text = std::to_string(daysLeft);
  for (std::size_t i = 0; i < text.size() && i < 2; ++i) digits.push_back(text[i] - '0');
  return digits;
}

void SceneShortTermAppTop::setLimitDate(const ShortTermSummary& summary) {
  const double xs[] = {1810.5, 1924.5};
  const auto digits = limitDateDigits(summary.daysLeftDate);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    auto img = AssetLookup::getImage("countdown_" + std::to_string(digits[i]));
    // The pivot moves to the picture's middle, so the positions are digit centres whatever the
    // picture's size. With 45 days left, countdown_4 stands at 1810.5 and countdown_5 at 1924.5.
    img->setPivot(img->width() / 2, img->height() / 2);
    img->setPosition(xs[i], 341.5);
    img->setTouchable(false);
    addIssue(img);
  }
}

// Text before the first mark becomes the small line and text between the marks the large one:
// "Now*Good*" gives "Now" and "Good". With a single mark the large line runs to the end. The star
// is tried first, so it decides the layout even when a # stands earlier. A message with neither
// mark gives nullopt, and setProgressPaceMsg then draws nothing.
std::optional<SceneShortTermAppTop::PaceLines> SceneShortTermAppTop::splitPaceMessage(const std::string& message) {
  for (const char* mark : {"*", "#"}) {
    const auto first = message.find(mark);
    if (first == std::string::npos) continue;
    const auto second = message.find(mark, first + 1);
    PaceLines lines;
    lines.small = message.substr(0, first);
    lines.large = message.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    lines.starLayout = std::string(mark) == "*";
    return lines;
  }
  return std::nullopt;
}

void SceneShortTermAppTop::setProgressPaceMsg(const ShortTermSummary& summary) {
  auto lines = splitPaceMessage(summary.lessonPaceMsg);
  if (!lines) return;
  auto small = Kit::boxText(lines->small, {28, 0x000000, true, "center"}, 500, 180);
  // The first numbers are the centres of the text and the subtracted ones are half the box, 500 by
  // 180. The star layout therefore starts at 312 - 250 = 62 and the other at 96.5, both at y 1047.
  small->setPosition((lines->starLayout ? 312 : 346.5) - 250, 1137 - 90);
  addIssue(small);
  auto large = Kit::boxText(lines->large, {48, 0x000000, true, "center"}, 1000, 180);
  // The same sum with a box of 1000 by 180: x is 39.5 in the star layout and -6 in the other, and
  // y is 1102.
  large->setPosition((lines->starLayout ? 539.5 : 494) - 500, 1192 - 90);
  addIssue(large);
}

// Runs the notices first and the praise messages after them, by passing the second step to the
// first as its end callback. With no notices, or no hook for them, the second step starts at once.
void SceneShortTermAppTop::startConciergeNoticeEvent(const ShortTermSummary& summary) {
  auto onEnd = visit_.bind(this, &SceneShortTermAppTop::startMessageNoticeEvent, summary.homehageList);
  const auto& chain = HomeMessageHooks::installed().startNoticeChain;
  if (summary.noticeList.empty() || !chain) return onEnd();
  chain(*this, summary.noticeList, onEnd);
}

void SceneShortTermAppTop::startMessageNoticeEvent(const std::vector<Homehage>& list) {
  const auto& chain = HomeMessageHooks::installed().startPraiseChain;
  // An empty list or an uninstalled hook simply ends the sequence.
  if (list.empty() || !chain) return;
  chain(*this, levelName_, list);
}

void SceneShortTermAppTop::onContentButton(std::size_t content) {
  // Checked before the indicator is shown, because nothing in this method would hide it again.
  if (content >= CONTENTS().size()) return;
  LoadingIndicator::show(true);
  const Content& c = CONTENTS()[content];
  DoorEntry door;
  door.lessonKind = c.lessonKind;
  auto summary = LXQVServerAPIClient::getInstance().shortTermSummary();
  // Vocabulary and grammar also carry the level chosen in the summary, or 0 when no summary is
  // held.
  if (c.lessonKind == DoorBase::KIND_VOCABULARY) door.selectLevel = summary ? summary->selectVocabularyLevel : 0;
  if (c.lessonKind == DoorBase::KIND_GRAMMAR) door.selectLevel = summary ? summary->selectGrammarLevel : 0;
  // 12 is speaking's lesson kind in CONTENTS. Its door is entered without the door entry, while
  // the other two calls pass it on.
  if (c.lessonKind == 12) return Kit::enter(SceneNames::SPEAKING_DOOR);
  if (c.lessonKind == DoorBase::KIND_WRITING) return Kit::enter(SceneNames::WRITING_TOP, door.toValue());
  Kit::enter(SceneNames::SHORT_TERM_DOOR, door.toValue());
}

void SceneShortTermAppTop::onSettingButton() {
  LoadingIndicator::show(true);
  Kit::enter(SceneNames::FIRST_GOAL_SETTING, Value::object({{"skipFlg", 1}, {"transitionSource", 1}}));
}

// Covers the scene with a clear but touchable quad while the learning record is open, so the home
// underneath cannot be tapped. onClosed undoes all of it: the indicator, the button and the quad.
void SceneShortTermAppTop::onRecordButton() {
  touchBlocker_ = make<Quad>(2208, 1242, 0xFFFFFF);
  touchBlocker_->setAlpha(0);
  touchBlocker_->setTouchable(true);
  addChild(touchBlocker_);
  LoadingIndicator::show(true);
  auto record = buttonById("record_btn");
  if (record) record->deactivate();
  auto onClosed = guard([this] {
    LoadingIndicator::hide();
    if (auto r = buttonById("record_btn")) r->activate();
    if (touchBlocker_) touchBlocker_->removeFromParent(true);
    touchBlocker_.reset();
  });
  const auto& open = HomeMessageHooks::installed().openLearningRecord;
  // When no hook is installed onClosed runs straight away, otherwise the quad and the indicator
  // would stay.
  if (open) open(*this, onClosed);
  else onClosed();
}

void SceneShortTermAppTop::onPushNotificationButtonPushed() {
  // Closing the dialog from this home sends nothing. The check has already been stored, and
  // afterSummary posts it on the next entry if there is a token.
  if (const auto& open = HomeMessageHooks::installed().openPushSetting)
    open(*this, uniqueId_.value_or(""), [](std::function<void()> closeDialog) {
      if (closeDialog) closeDialog();
    });
}

void SceneShortTermAppTop::onHelpButton() {
  // An exception while the help is made or started is traced and goes no further, so the home
  // stays as it was.
  try {
    HelpDialog::create<HelpDialog>(HelpDialog::TYPE_TOP)->start();
  } catch (const std::exception& e) {
    trace(std::string("[SceneShortTermAppTop] help not shown: ") + e.what());
  }
}

void SceneShortTermAppTop::onNoticeButton() {
  if (const auto& open = HomeMessageHooks::installed().openNoticeList) open(*this, SceneNames::SHORT_TERM_APP_TOP);
}

// Opens the pause dialog with a way on and a way out. Whether a session key is available is read
// once, when the dialog opens, and both callbacks use that answer.
void SceneShortTermAppTop::onPauseButtonPushed() {
  auto* fw = ContentsFWWrapper::instance();
  const bool tabletKey = fw && fw->sessionKeyAvailable();
  // onQuit is written before the dialog exists, so it reaches the dialog through this holder,
  // which is filled before start. A weak pointer inside avoids a cycle in which the dialog's own
  // callback would keep it alive.
  auto dialog = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  auto onContinue = [tabletKey] {
    if (!tabletKey) UIFactory::tapSound();
  };
  auto onQuit = [dialog, tabletKey] {
    auto* f = ContentsFWWrapper::instance();
    // With a session key, or a framework that can be finalized, quitting goes to the framework and
    // the login scene is not entered.
    if (tabletKey || (f && f->isFinalizable())) {
      if (f) f->finalize();
      return;
    }
    auto d = dialog->lock();
    if (HardwareInfo::getHardwareType() == HardwareInfo::IOS && d) {
      // The dialog stays up for a while on this path, so its buttons are switched off to stop a
      // second tap from entering the login scene again.
      for (const auto& b : d->buttons()) b->deactivate();
      Kit::reenter(SceneNames::LOGIN);
      if (auto j = effectView::juggler(nullptr)) {
        // The delayed call holds the dialog weakly, so it does nothing if the dialog has gone
        // before the 0.75 is over. Without a juggler the dialog is dismissed at once.
        std::weak_ptr<PauseModalDialog> w = d;
        j->delayedCall([w] {
          if (auto x = w.lock()) x->dismiss();
        }, 0.75);
      } else {
        d->dismiss();
      }
      return;
    }
    Kit::reenter(SceneNames::LOGIN);
    if (d) d->dismiss();
  };
  auto d = make<PauseModalDialog>(Value(), onContinue, onQuit, false);
  *dialog = d;
  d->start();
}

// The framework's own home loading is preferred. Otherwise a one-time key is requested and built
// into the address that opens in the browser. The callback captures nothing, so it does not rely
// on this scene still being there when the answer comes.
void SceneShortTermAppTop::openHomeBtnBrowser() {
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->homeLoadingAvailable()) {
    fw->callHomeLoading(LXMain::pref().ovraHomeLoadingUrl());
    return;
  }
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().getOneTimeKey(
      [](bool ok, const LXQVServerAPIClient::Text& key, std::uint32_t code, const LXQVServerAPIClient::Text& message) {
        LoadingIndicator::hide();
        // A success without a key counts as a failure, since the address cannot be built without
        // one.
        if (ok && key) {
          auto& pr = LXMain::pref();
          ContentsFWWrapper::openInBrowser(
              SceneLoginBase::memberPageAddress(pr.ssoUrl(), *key, pr.ssoAppId(), pr.topPortalUrl()));
          return;
        }
        const std::string text =
            message && !message->empty() ? *message : LXQVServerAPIClient::getInstance().messageOrSystemError(code);
        GlobalErrorHandler::simpleErrorDialog(text, [](const std::string& answer) {
          // Any answer other than SCENECHANGE_ABORT leaves the application.
          if (answer != StoryBoard::SCENECHANGE_ABORT) ScenesPreference::exitApplication();
        });
      });
}

void SceneShortTermAppTop::exitScene(Event&) {
  // Ends the visit that runEntry began, the one the entry chain's callbacks are bound to.
  visit_.end();
  deactivateButtons(false);
}

void SceneShortTermAppTop::didExitScene(Event& e) {
  SceneContents::didExitScene(e);
  // The stage outlives the visit and runEntry draws again on the next entry, so leaving these
  // objects would put a second set over the first. The list is then cleared so that none is
  // removed twice.
  for (auto& o : issueObjects_) o->removeFromParent(true);
  issueObjects_.clear();
  // Still set when the scene is left before onClosed has run, so the quad is taken off here as
  // well.
  if (touchBlocker_) touchBlocker_->removeFromParent(true);
  touchBlocker_.reset();
}

void SceneShortTermAppTop::destroyScene(Event& e) { SceneContents::destroyScene(e); }

}  // namespace lexoria
