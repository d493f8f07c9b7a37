/*
 * Runs the home screen: a header of buttons above a tab area that shows either the four-skills
 * page or the vocabulary and grammar page. Entering builds the pages with their buttons disabled,
 * then goes through asynchronous steps: the force-update check, the summary fetch, a push-setting
 * post when a token is stored, and the start, which enables the buttons and begins the message
 * chains. The replies to these steps are wrapped by visit_, which begins on entry and ends on
 * exit. A failed summary leaves the sequence through failureStep, which picks a dialog from the
 * stored error fields. Display objects added for a visit are gathered in issueObjects_ and
 * disposed when it ends.
 */
#include "home/SceneAppTop.h"

#include <algorithm>
#include <exception>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "dialog/CommonListModalDialog.h"
#include "dialog/HelpDialog.h"
#include "dialog/PauseModalDialog.h"
#include "home/HomeChoices.h"
#include "home/DoorBase.h"
#include "home/HomeText.h"
#include "home/HomeMessageHooks.h"
#include "home/SceneLoginBase.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/textures/Texture.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"
#include "config/LessonResults.h"
#include "config/Preference.h"
#include "shell/SceneEntries.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr const char* HEADER_ATLAS = "QV_APP_N122";
constexpr const char* CHROME_ATLAS = "QV_APP_N517";
constexpr const char* FOUR_SKILLS_ATLAS = "QV_APP_N123";
constexpr const char* VOGR_ATLAS = "QV_APP_N121";
constexpr double HEADER_HEIGHT = 340;
// The screen's numbers: the header's button row, the four-skills page's title and door buttons,
// the vocabulary and grammar page's buttons, the tabs, and the texts on the pages and buttons.
constexpr struct {
  double headerButtonY = 28;
  double memberPageX = 48, noticeX = 226, recordX = 1114, goalX = 1292, bellX = 1470, helpX = 1648, closeX = 1826;
  Placement issueTitle{154, 52};
  // A door's x is firstDoorX plus doorStep times its column, so columns 0 to 3 lie at 154, 654,
  // 1154 and 1654.
  double doorY = 236, firstDoorX = 154, doorStep = 500;
  Placement vocabulary{404, 96}, grammar{1244, 96}, vocabularyLevel{404, 600}, grammarLevel{1244, 600};
  // Works out at y 230, which is 110 above the top of the pages.
  Placement tabs{154, HEADER_HEIGHT - 110};
  double tabGap = 48;
  // Counted from the four-skills page, which itself lies at y 340, so the text stands at 1070 on
  // the screen.
  Placement levelName{154, 730, Anchor::TopLeft, Box{1200, 110}};
  // These four are counted from the notice button's contents, not from the screen. The theme,
  // level name and list entry texts below are likewise placed inside their buttons.
  Placement noticeSign{22, 30}, noticeLabel{128, 8, Anchor::TopLeft, Box{200, 36}},
      noticeTitle{128, 24, Anchor::TopLeft, Box{600, 120}}, noticeWhen{540, 112, Anchor::TopLeft, Box{300, 30}};
  Placement theme{48, 36, Anchor::TopLeft, Box{1300, 68}};
  Placement voGrLevelName{40, 0, Anchor::TopLeft, Box{440, 120}};
  Placement listEntryText{20, 0, Anchor::TopLeft, Box{480, 130}};
} AT;
// Still reads as large text on the white rows (3:1).
constexpr std::uint32_t GREY = 0x8E8E8E;

// Reads an unsigned number from loosely typed data. A value that is not a number, or is negative,
// gives the fallback; a fraction is cut off. With a fallback of 6, a missing value and -1 both
// give 6, while 7.9 gives 7.
std::uint32_t unsignedOf(const Value& v, std::uint32_t fallback) {
  if (!v.isNumber() || v.toNumber() < 0) return fallback;
  return static_cast<std::uint32_t>(v.toNumber());
}

// Enters the transition scene with the home named as the next one. The params handed on are empty,
// so they carry no lessonKind from the visit before.
void reenterHome() {
  StoryBoard::gotoScene(
      Value(SceneNames::TRANSITION),
      Value::object({{"params", Value::object({{"next", SceneNames::APP_TOP},
                                               {"option", Value::object({{"params", Value::object()}})}})}}));
}

// The simple dialog's "ホーム" re-enters the home from inside the dialog; its other button ends
// the application.
void simpleDialog(const std::string& message) {
  GlobalErrorHandler::simpleErrorDialog(message, [](const std::string& answer) {
    if (answer == StoryBoard::SCENECHANGE_IGNORE) ScenesPreference::exitApplication();
  });
}

}  // namespace

std::shared_ptr<SceneAppTop> SceneAppTop::create() { return SceneContents::makeScene<SceneAppTop>(); }

// Ties the scene's name to a factory, so that the scene can be made from the name alone.
void SceneAppTop::registerClass() {
  ClassRegistry::instance().add(SceneNames::APP_TOP, [] { return std::static_pointer_cast<Object>(create()); });
}

std::string SceneAppTop::className() const { return SceneNames::APP_TOP; }

// Lists what must be loaded for this scene. The atlas names are written out here rather than taken
// from the constants above, so an atlas newly used by one of the plans has to be added here as
// well. Each gives two files: QV_APP_N122 gives images/qv_pela/QV_APP_N122/QV_APP_N122.atf and the
// .xml beside it.
Value SceneAppTop::requiredAssetsList() const {
  Value images = Value::array();
  for (const char* atlas : {"QV_APP_N122", "QV_APP_N123", "QV_APP_N125", "QV_APP_N121", "QV_APP_N517"}) {
    const std::string base = std::string("images/qv_pela/") + atlas + "/" + atlas;
    images.push(Value(base + ".atf"));
    images.push(Value(base + ".xml"));
  }
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::TYPE_TOP);
  // A help list that is not an array adds nothing, and the atlases are still listed.
  if (help.isArray())
    for (const auto& r : help.arr()) images.push(r);
  Value list = Value::array({Value::object({{"scaleFactor", 1}, {"resources", images}})});
  Value sounds = Value::array();
  for (const auto& s : SoundManager::resourcesFromSoundInfoList("sounds/Home/")) sounds.push(Value(s));
  // With no sounds the group is left out altogether instead of being added empty; the trace is the
  // sole sign of it.
  if (sounds.arr().empty()) trace("[SceneAppTop] the sound list has no sounds/Home/ sound");
  else list.push(Value::object({{"resources", sounds}}));
  return list;
}

// Describes the header as a plan of named entries. The ids matter beyond this method: byId looks
// up icon_notice, record_btn and bell_btn, and its callers skip their work on null, so a renamed
// id would drop that button's special handling without an error.
Value SceneAppTop::getSceneSprites() {
  auto tap = [this](void (SceneAppTop::*m)()) -> std::function<void()> { return UIFactory::tapped(bind(m)); };
  auto button = [](const char* id, const char* name, const char* atlas, double x, std::function<void()> action,
                   bool visible = true) {
    return PlanEntry{.id = id,
                     .button = std::move(action),
                     .name = name,
                     .atlasName = atlas,
                     .start = PlanState{.x = x, .y = AT.headerButtonY, .visible = visible}};
  };
  // Left to right: member page, notices, learning record, goal, push setting, how-to-use, quit.
  return toPlan({{.id = "background", .name = "background", .atlasName = HEADER_ATLAS, .start = PlanState{.x = 0, .y = 0}},
                 button("btnHome", "btn_home", CHROME_ATLAS, AT.memberPageX, tap(&SceneAppTop::openHomeBtnBrowser)),
                 button("icon_notice", "icon_notice", CHROME_ATLAS, AT.noticeX, guard(UIFactory::tapped([this] {
                          // The hook is looked up at the tap, not when the plan is made, so one
                          // installed later still counts. Without a hook the tap opens nothing.
                          if (auto& open = HomeMessageHooks::installed().openNoticeList) open(*this, SceneNames::APP_TOP);
                        }))),
                 button("record_btn", "record_btn", CHROME_ATLAS, AT.recordX, tap(&SceneAppTop::openLearningRecord)),
                 button("goal_btn", "goal_btn", HEADER_ATLAS, AT.goalX, UIFactory::tapped([] {
                          StoryBoard::gotoScene(
                              Value(SceneNames::FIRST_GOAL_SETTING),
                              Value::object({{"params", Value::object({{"skipFlg", 1}, {"transitionSource", 0}})}}));
                        })),
                 button("bell_btn", "bell_btn", CHROME_ATLAS, AT.bellX,
                        tap(&SceneAppTop::openPushNotificationSettingDialog), false),
                 button("help_btn", "help_btn", CHROME_ATLAS, AT.helpX, tap(&SceneAppTop::openHelp)),
                 button("close_btn", "close_btn", CHROME_ATLAS, AT.closeX, bind(&SceneAppTop::openQuitQuestion))});
}

// Searches the header's stage; buttons on the two pages belong to other carpenters and are found
// through pageById. The result is null while there is no stage, so callers test it.
DisplayObjectPtr SceneAppTop::byId(const std::string& id) const {
  return stageCarpenter ? stageCarpenter->getById(id) : nullptr;
}

// True picks the vocabulary and grammar page, false the four-skills page. Null comes back before
// prepareTabScenes has built the page and after didExitScene has dropped it.
DisplayObjectPtr SceneAppTop::pageById(bool vocabularyGrammar, const std::string& id) const {
  const auto& c = vocabularyGrammar ? vocabularyGrammarTopStageCarpenter_ : fourSkillsTopStageCarpenter_;
  return c ? c->getById(id) : nullptr;
}

// ---- life cycle ---------------------------------------------------------------------------

void SceneAppTop::createScene(Event&) {
  createStage();  // no header bar
  noticeInfoButton_ = std::dynamic_pointer_cast<ActivatableButton>(byId("icon_notice"));
  if (noticeInfoButton_) noticeInfoButton_->setScaleWhenDown(1.03);
}

// Clears what an earlier visit left, builds the pages and starts the entry sequence. visit_ must
// begin before checkForceUpdate, which wraps its first callback with it.
void SceneAppTop::willEnterScene(Event& e) {
  sceneParameter = e.data().isObject() ? e.data() : Value::object();
  // A re-entry through the pass-through scene meets this instance again.
  visit_.begin();
  started_ = false;
  dispFunc_ = nullptr;
  stageCarpenter->start();
  elapsedTime = 0;
  // didExitScene removes this listener again. The test keeps a second one from being added, which
  // would advance the time twice in a frame.
  if (!frameListener_)
    frameListener_ = addEventListener("enterFrame", [this](Event& ev) { onEnterFrame(ev.data().toNumber()); });
  // onSceneStart takes a code other than 0 as a failed entry, so a code left from the last visit
  // would bring its dialog up again.
  apiErrorCode_ = 0;
  apiErrorMessage_.clear();
  apiSystemErrorCode_.clear();
  apiClient_ = &LXQVServerAPIClient::getInstance();
  uniqueId_ = apiClient_->unique_id();
  const Value& kind = sceneParameter["lessonKind"];
  // The parameters may have no lessonKind; 6 then stands in for it when the tab is chosen.
  prepareTabScenes(unsignedOf(kind, 6));
  // Comes after prepareTabScenes so that the buttons of the newly built pages are disabled too.
  // They stay so until onSceneStart.
  deactivateButtons();
  checkForceUpdate();
}

void SceneAppTop::onEnterFrame(double seconds) {
  elapsedTime += seconds;
  // The carpenter gets the total time since the entry, the juggler below just the step since the
  // last frame. After frames of 0.02 and 0.03 seconds they have got 0.05 and 0.03 last.
  stageCarpenter->enterFrame({Value(elapsedTime)});
  juggler->advanceTime(seconds);
}

void SceneAppTop::enterScene(Event&) { trace("[SceneAppTop] enterScene"); }

void SceneAppTop::exitScene(Event&) { deactivateButtons(); }

// Takes the visit apart. The pointers to pages and carpenters must be cleared, not merely their
// objects disposed, because prepareTabScenes builds a page only where its pointer is null and
// would otherwise show a disposed one on the next entry.
void SceneAppTop::didExitScene(Event&) {
  visit_.end();
  // The list dialog is not in issueObjects_, so it is closed on its own.
  closeCourseModal();
  if (frameListener_) {
    removeEventListener("enterFrame", frameListener_);
    frameListener_.reset();
  }
  stageCarpenter->removeRemovePool();
  // Holds the pages, the tab bar, the texts laid on the buttons and the debug overlay. A page
  // whose tab is not selected has no parent, but it is in the list and so is disposed as well.
  for (auto& o : issueObjects_) Util::disposeObject(o);
  issueObjects_.clear();
  if (tabBar_ && tabListener_) tabBar_->removeEventListener("change", tabListener_);
  for (auto& t : toggleButtons_) t->dispose();
  toggleButtons_.clear();
  tabBar_.reset();
  fourSkillsTopScene_.reset();
  vocabularyGrammarTopScene_.reset();
  fourSkillsTopStageCarpenter_.reset();
  vocabularyGrammarTopStageCarpenter_.reset();
}

void SceneAppTop::destroyScene(Event& e) {
  dispFunc_ = nullptr;
  SceneContents::destroyScene(e);  // the scene's tweens end with it
}

void SceneAppTop::pauseScene(Event&) {}
void SceneAppTop::resumePausedScene(Event&) {}

// ---- entry sequence -----------------------------------------------------------------------

void SceneAppTop::checkForceUpdate() {
  // The step that follows the check, run either by the wrapper or directly below. The indicator
  // shown here stays up across the later steps; finishEntry and failureStep, the two ends of the
  // sequence, hide it.
  auto goOn = visit_.guard(
      [this] {
        LoadingIndicator::show(true);
        fetchSummary();
      },
      weak_from_this());
  auto* fw = ContentsFWWrapper::instance();
  // Without the wrapper there is nothing to ask, so the entry goes on at once.
  if (!fw) return goOn();
  fw->checkForceUpdates(
      [failed = std::function<void()>(bind(&SceneAppTop::failureStep))](const std::string& version, const std::string& url) {
        ScenesPreference::gotoForceUpdate(version, url);
        // No request has been made yet, so the error fields are as willEnterScene cleared them,
        // and failureStep decides with code 0 and an empty error code.
        failed();
      },
      goOn);
}

void SceneAppTop::fetchSummary() {
  apiClient_->updateCachedSummary(visit_.guard(
      [this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
             const LXQVServerAPIClient::Text& errorCode) {
        // A reply that says ok but leaves no summary counts as a failure, since the layout that
        // follows reads the summary without testing it.
        if (!ok || !apiClient_->summary()) {
          // Code 0 stands for no error elsewhere in this class, so a failure that reports 0 is
          // stored as a system error. This is set before the message, whose fallback is looked up
          // by the stored code.
          apiErrorCode_ = code == 0 ? LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR : code;
          apiErrorMessage_ = message.value_or(apiClient_->messageOrSystemError(apiErrorCode_));
          apiSystemErrorCode_ = errorCode.value_or("");
          return failureStep();
        }
        // Laid out before the push post, so the pages are filled even if that post fails.
        layoutThisMonthsIssue();
        postPushSetting();
      },
      weak_from_this()));
}

void SceneAppTop::postPushSetting() {
  Value info = LessonResults::getPushNotificationInfo(uniqueId_);
  const Value& token = info["token"];
  // With no token stored there is nothing to send, and the entry ends without a post.
  if (!token.isString() || token.asString().empty()) return finishEntry();
  // A missing or negative sendFlg is sent as 1.
  apiClient_->sendPushSettings(token.asString(), unsignedOf(info["sendFlg"], 1),
                               visit_.guard(
                                   [this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) {
                                     // The facade answers every reply as a success, whatever its code;
                                     // only a request that failed is kept, with its code's user message.
                                     if (!ok) {
                                       apiErrorCode_ = code == 0 ? LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR : code;
                                       apiErrorMessage_ = apiClient_->messageOrSystemError(apiErrorCode_);
                                     }
                                     // Reached after a failed post too. Unlike a failed summary
                                     // this does not go to failureStep: the home still starts, and
                                     // onSceneStart shows the error kept above.
                                     finishEntry();
                                   },
                                   weak_from_this()));
}

void SceneAppTop::finishEntry() {
  Util::enableSleep();
  onSceneStart();
  LoadingIndicator::hide();
}

// Ends an entry that cannot go on. It does not enable the buttons or set started_. The indicator
// is hidden first because finishEntry, the other place that does so, will not run.
void SceneAppTop::failureStep() {
  LoadingIndicator::hide();
  const auto f = HomeChoices::entryFailure(apiErrorCode_, apiSystemErrorCode_);
  switch (f.dialog) {
    case HomeChoices::Dialog::None:
      return;
    case HomeChoices::Dialog::Common:
      return GlobalErrorHandler::commonErrorDialog(f.code);
    case HomeChoices::Dialog::Simple:
      return simpleDialog(apiErrorMessage_);
    case HomeChoices::Dialog::Retry:
      return GlobalErrorHandler::retryErrorDialog(apiErrorMessage_, f.code,
                                                  [retry = std::function<void()>(bind(&SceneAppTop::reenter))](const std::string& answer) {
                                                    // Other answers are not acted on here; a retry
                                                    // enters the home again from the beginning.
                                                    if (answer == StoryBoard::SCENECHANGE_RETRY) retry();
                                                  });
  }
}

void SceneAppTop::reenter() { reenterHome(); }

// Opens the home for use. After a failed push post the error is shown, the bell is hidden and the
// buttons are enabled, but the message chains do not start and dispFunc_ stays null. Otherwise
// dispFunc sets the buttons and the chains begin.
void SceneAppTop::onSceneStart() {
  started_ = true;
  if (apiErrorCode_ != 0) {
    LXQVApiUtils::showErrorModalDialog(apiErrorCode_, apiErrorMessage_, std::string(SceneNames::LOGIN));
    if (auto bell = byId("bell_btn")) bell->setVisible(false);
    activateButtons();
    applyUsageLimit();
    return;
  }
  // Kept so that updateSelectLevelId can bring the buttons back after a failed post.
  dispFunc_ = bind(&SceneAppTop::dispFunc);
  dispFunc_(true);
  startChains();
}

// Enables the buttons and settles the bell, which the plan creates hidden: it is shown in debug
// mode and on iOS, and hidden elsewhere. The argument is true at the start and false when the
// buttons are merely restored, so the debug overlay is not added a second time.
void SceneAppTop::dispFunc(bool addDebugButtons) {
  auto bell = std::dynamic_pointer_cast<ActivatableButton>(byId("bell_btn"));
  // Stays false if the preference throws, and the hardware type then decides.
  bool debug = false;
  try {
    debug = Preference::current().debug();
  } catch (const std::exception&) {
  }
  if (debug) {
    if (bell) bell->setVisible(true);
    if (addDebugButtons) {
      auto overlay = ScenesPreference::getDebugButtons(*this);
      addChild(overlay);
      issueObjects_.push_back(overlay);
    }
    activateButtons();
  } else if (HardwareInfo::getHardwareType() == HardwareInfo::IOS) {
    if (bell) bell->setVisible(true);
    activateButtons();
  } else {
    if (bell) bell->setVisible(false);
    activateButtons();
    // Must follow activateButtons, which would otherwise enable the hidden bell again.
    if (bell) bell->deactivate();
  }
  applyUsageLimit();
}

// With a usageLimitFlg other than 0, disables the vocabulary and grammar page and leaves the
// four-skills buttons alone. It has to run after activateButtons, which enables that page
// regardless of the limit.
void SceneAppTop::applyUsageLimit() {
  auto summary = apiClient_ ? apiClient_->summary() : nullptr;
  if (summary && summary->contract.usageLimitFlg != 0 && vocabularyGrammarTopScene_)
    vocabularyGrammarTopScene_->deactivateButtons();
}

// Shows the notices first and the praise after them, by handing the praise step to the notice hook
// as its continuation. With no notices, or no hook for them, the praise step runs at once.
void SceneAppTop::startChains() {
  auto summary = apiClient_->summary();
  if (!summary) return;
  auto praise = visit_.guard(
      [this] {
        // Read again because the notices may have been on show for some time since the summary
        // above was read.
        auto sum = apiClient_->summary();
        if (!sum || sum->contract.homehageList.empty()) return;
        if (auto& start = HomeMessageHooks::installed().startPraiseChain)
          start(*this, levelName_, sum->contract.homehageList);
      },
      weak_from_this());
  auto& notice = HomeMessageHooks::installed().startNoticeChain;
  if (summary->contract.noticeList.empty() || !notice) return praise();
  notice(*this, summary->contract.noticeList, praise);
}

// ---- buttons ------------------------------------------------------------------------------

void SceneAppTop::activateButtons(bool changeLook) {
  Scene::activateButtons(changeLook);
  // The vocabulary and grammar page owns its buttons, so it is switched separately. Those of the
  // four-skills page were created as the home's own and go with the call above.
  if (vocabularyGrammarTopScene_) vocabularyGrammarTopScene_->activateButtons(true);
  for (auto& t : toggleButtons_) t->setIsEnabled(true);
}

void SceneAppTop::deactivateButtons(bool changeLook) {
  // Once enabled, the notice button keeps its normal look whenever the home disables it.
  if (noticeInfoButton_) noticeInfoButton_->deactivate(false);
  Scene::deactivateButtons(changeLook);
  if (vocabularyGrammarTopScene_) vocabularyGrammarTopScene_->deactivateButtons(changeLook);
  // The tabs are not ActivatableButtons and have their own switch. Disabling them keeps the page
  // from being changed while the home is locked.
  for (auto& t : toggleButtons_) t->setIsEnabled(false);
}

void SceneAppTop::openHomeBtnBrowser() {
  // The callback captures nothing and fetches the client anew, so it does not depend on this scene
  // still being there when the reply comes. A reply without a message gets the text for its code.
  SceneLoginBase::openMemberPage(*apiClient_, [](std::uint32_t code, const std::optional<std::string>& message) {
    simpleDialog(message.value_or(LXQVServerAPIClient::getInstance().messageOrSystemError(code)));
  });
}

void SceneAppTop::openPushNotificationSettingDialog() {
  // With no hook installed the tap does nothing.
  if (auto& open = HomeMessageHooks::installed().openPushSetting) open(*this, uniqueId_, {});
}

void SceneAppTop::openLearningRecord() {
  auto& open = HomeMessageHooks::installed().openLearningRecord;
  // Tested before the mask is added: the mask is taken away by the callback given to the hook, so
  // without a hook it would stay.
  if (!open) return;
  // Spans -900 to 3100 on both axes, well past the edges of the screen, and is added last so that
  // it lies above the home's other children. Alpha 0 keeps it unseen.
  auto mask = make<Quad>(4000, 4000, 0x000000);
  mask->setAlpha(0);
  mask->setPosition(-900, -900);
  addChild(mask);
  recordMask_ = mask;
  LoadingIndicator::show(true);
  auto record = std::dynamic_pointer_cast<ActivatableButton>(byId("record_btn"));
  if (record) record->deactivate();
  // The callback undoes the lock: it enables the record button again and removes the mask. The
  // button is looked up afresh, and a null result is skipped.
  open(*this, guard([this] {
         if (auto b = std::dynamic_pointer_cast<ActivatableButton>(byId("record_btn"))) b->activate();
         if (recordMask_) recordMask_->removeFromParent(true);
         recordMask_.reset();
       }));
}

void SceneAppTop::openHelp() {
  // A help dialog that cannot be made is traced, and the home carries on as before.
  try {
    HelpDialog::create<HelpDialog>(HelpDialog::TYPE_TOP)->start();
  } catch (const std::exception& e) {
    trace(std::string("[SceneAppTop] how-to-use not shown: ") + e.what());
  }
}

// Asks whether to quit, and chooses beforehand what a yes will do. With a session key the
// application exits. Without one it exits if the wrapper is gone or can be finalized at that
// moment, and otherwise goes to the login scene.
void SceneAppTop::openQuitQuestion() {
  auto* fw = ContentsFWWrapper::instance();
  // The quit action needs the dialog, but is itself an argument to the dialog's creation. The
  // shared holder is filled once the dialog exists, and its weak pointer keeps the action from
  // holding the dialog alive.
  auto holder = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  std::function<void()> quit;
  if (fw && fw->sessionKeyAvailable()) {
    quit = [] { ScenesPreference::exitApplication(); };
  } else {
    quit = [holder] {
      // Asked again at the tap, since the state may have changed while the dialog was open.
      auto* w = ContentsFWWrapper::instance();
      if (!w || w->isFinalizable()) return ScenesPreference::exitApplication();
      // Keeps a second tap from starting another scene change while the dialog is still up.
      if (auto d = holder->lock())
        for (const auto& b : d->buttons()) b->deactivate();
      StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                            Value::object({{"params", Value::object({{"next", SceneNames::LOGIN}, {"option", Value::object()}})}}));
      // The delay runs on the global juggler because this scene is being left meanwhile. If the
      // dialog has gone within the 0.75 seconds, the weak pointer is empty and nothing happens.
      callOnGlobalJuggler(0.75, [holder] {
        if (auto d = holder->lock()) d->dismiss();
      });
    };
  }
  auto dialog = make<PauseModalDialog>(
      Value::object(), UIFactory::tapSound, quit, false);
  *holder = dialog;
  dialog->start();
}

// ---- tab area -----------------------------------------------------------------------------

Value SceneAppTop::fourSkillsPlan() {
  auto doorButton = [this](const char* id, const char* name, std::size_t column, std::uint32_t kind) {
    return PlanEntry{.id = id,
                     .button = UIFactory::tapped(bind(&SceneAppTop::gotoDoor, kind)),
                     .name = name,
                     .atlasName = FOUR_SKILLS_ATLAS,
                     .start = PlanState{.x = AT.firstDoorX + AT.doorStep * static_cast<double>(column), .y = AT.doorY}};
  };
  return toPlan({{.name = "ginou_tab_base", .atlasName = FOUR_SKILLS_ATLAS, .start = PlanState{.x = 0, .y = 0}},
                 {.id = "title_btn",
                  .button = UIFactory::tapped(bind(&SceneAppTop::openChangeIssueDialog)),
                  .name = "title_btn",
                  .atlasName = FOUR_SKILLS_ATLAS,
                  .start = PlanState{.x = AT.issueTitle.x, .y = AT.issueTitle.y}},
                 doorButton("listeningButton", "listening_btn", 0, DoorBase::KIND_LISTENING),
                 doorButton("speakingButton", "speaking_btn", 1, DoorBase::KIND_SPEAKING),
                 doorButton("readingButton", "reading_btn", 2, DoorBase::KIND_READING),
                 doorButton("writingButton", "writing_btn", 3, DoorBase::KIND_WRITING)});
}

// Pairs two buttons for each kind: one enters the lesson through updateSelectLevelId, the other
// opens the list of levels. The spellings of ids and names must stay as they are, because the same
// ids are looked up in prepareTabScenes and createVGSelectButton.
Value SceneAppTop::vocabularyGrammarPlan() {
  auto b = [](const char* id, const char* name, const Placement& at, std::function<void()> action) {
    return PlanEntry{.id = id,
                     .button = std::move(action),
                     .name = name,
                     .atlasName = VOGR_ATLAS,
                     .start = PlanState{.x = at.x, .y = at.y}};
  };
  auto entry = [this](std::uint32_t kind) { return UIFactory::tapped(bind(&SceneAppTop::updateSelectLevelId, kind)); };
  auto list = [this](std::uint32_t kind) { return UIFactory::tapped(bind(&SceneAppTop::openChangeLevelDialog, kind)); };
  return toPlan({{.name = "goi_tab_base", .atlasName = VOGR_ATLAS, .start = PlanState{.x = 0, .y = 0}},
                 b("vocabularyButton", "vocaburaly", AT.vocabulary, entry(DoorBase::KIND_VOCABULARY)),
                 b("grammarButton", "grammar", AT.grammar, entry(DoorBase::KIND_GRAMMAR)),
                 b("vocaburalyBtn", "vocaburaly_btn", AT.vocabularyLevel, list(DoorBase::KIND_VOCABULARY)),
                 b("grammarBtn", "grammar_btn", AT.grammarLevel, list(DoorBase::KIND_GRAMMAR))});
}

// Builds both pages but puts just the selected one on the display; the other waits without a
// parent until its tab is chosen. Existing pages are kept, so the pages are new on a visit that
// follows didExitScene.
void SceneAppTop::prepareTabScenes(std::uint32_t lessonKind) {
  if (!fourSkillsTopScene_) {
    fourSkillsTopScene_ = Scene::create();
    fourSkillsTopScene_->setY(HEADER_HEIGHT);
    fourSkillsTopStageCarpenter_ = std::make_shared<StageCarpenter>(fourSkillsPlan());
    // Its buttons are the home's own.
    fourSkillsTopStageCarpenter_->create(fourSkillsTopScene_, this);
    fourSkillsTopStageCarpenter_->start();
    if (auto t = std::dynamic_pointer_cast<ActivatableButton>(fourSkillsTopStageCarpenter_->getById("title_btn")))
      t->setScaleWhenDown(1.05);
    issueObjects_.push_back(fourSkillsTopScene_);
  }
  if (!vocabularyGrammarTopScene_) {
    vocabularyGrammarTopScene_ = Scene::create();
    vocabularyGrammarTopScene_->setY(HEADER_HEIGHT);
    vocabularyGrammarTopStageCarpenter_ = std::make_shared<StageCarpenter>(vocabularyGrammarPlan());
    // Here the page is the owner of its buttons, not the home. That is what lets applyUsageLimit
    // lock this page alone.
    vocabularyGrammarTopStageCarpenter_->create(vocabularyGrammarTopScene_, vocabularyGrammarTopScene_.get());
    vocabularyGrammarTopStageCarpenter_->start();
    for (const char* id : {"vocaburalyBtn", "grammarBtn"})
      if (auto t = std::dynamic_pointer_cast<ActivatableButton>(vocabularyGrammarTopStageCarpenter_->getById(id)))
        t->setScaleWhenDown(1.05);
    issueObjects_.push_back(vocabularyGrammarTopScene_);
  }
  const int index = static_cast<int>(HomeChoices::tabIndexFor(lessonKind));
  initializeTab(index);
  auto& shown = index == 1 ? vocabularyGrammarTopScene_ : fourSkillsTopScene_;
  // Index 1 puts the page right above the bottom child and beneath the tab bar, which
  // initializeTab has just added on top. tabsChangeHandler uses the same index.
  addChildAt(shown, 1);
}

void SceneAppTop::initializeTab(int index) {
  tabBar_ = make<TabBar>();
  tabBar_->setGap(AT.tabGap);
  // The order counts: index 0 is the four-skills page and index 1 the vocabulary and grammar page,
  // as tabsChangeHandler expects.
  tabBar_->setDataProvider({{"", AssetLookup::getTexture("ginou_btn", VOGR_ATLAS), AssetLookup::getTexture("tab_left", VOGR_ATLAS)},
                            {"", AssetLookup::getTexture("goi_btn", VOGR_ATLAS), AssetLookup::getTexture("tab_right", VOGR_ATLAS)}});
  // Set before the listener is added, so that the first selection does not run tabsChangeHandler
  // while no page is on the display yet.
  tabBar_->setSelectedIndex(index);
  place(*tabBar_, AT.tabs);
  toggleButtons_.clear();
  for (int i = 0; i < tabBar_->numTabs(); ++i) {
    toggleButtons_.push_back(tabBar_->tabAt(i));
    // A tab starts disabled like the other buttons, and activateButtons enables it when the entry
    // is done.
    tabBar_->tabAt(i)->setIsEnabled(false);
  }
  tabListener_ = tabBar_->addEventListener("change", [this](Event&) { tabsChangeHandler(); });
  addChild(tabBar_);
  issueObjects_.push_back(tabBar_);
}

// Swaps the pages to match the selected tab. The parent tests make a repeated event harmless: a
// page already shown is not added twice. The page taken off lives on in its member and keeps its
// texts.
void SceneAppTop::tabsChangeHandler() {
  if (!tabBar_ || !fourSkillsTopScene_ || !vocabularyGrammarTopScene_) return;
  const bool second = tabBar_->selectedIndex() == 1;
  auto& off = second ? fourSkillsTopScene_ : vocabularyGrammarTopScene_;
  auto& on = second ? vocabularyGrammarTopScene_ : fourSkillsTopScene_;
  if (off->parent()) removeChild(off);
  if (!on->parent()) addChildAt(on, 1);
}

// Fills the pages from the summary and the stored user data. The order matters: the level list and
// the two selected levels must be set before createVGSelectButton, which reads them for its text.
// fetchSummary has already made sure that there is a summary.
void SceneAppTop::layoutThisMonthsIssue() {
  Value info = LessonResults::getUserSelectInfo(uniqueId_);
  objectLevelList_ = info["objectLevelList"];
  voGrLevelList_ = info["voGrLevelList"];
  auto summary = apiClient_->summary();
  selectedVocabularyLevel_ = HomeChoices::shownLevel(summary->selectVocabularyLevel);
  selectedGrammarLevel_ = HomeChoices::shownLevel(summary->selectGrammarLevel);
  updateMonthSelectButton(true);
  createVGSelectButton(true, 10);
  createVGSelectButton(true, 11);
  // Kept in a member because the praise chain is given this name later.
  levelName_ = HomeChoices::goalLevelName(objectLevelList_, info["levelId"]);
  levelNameField_ = HomeText::field(levelName_, 72, 0x333333, "left", AT.levelName.box->width, AT.levelName.box->height);
  place(*levelNameField_, AT.levelName);
  fourSkillsTopScene_->addChild(levelNameField_);
  issueObjects_.push_back(levelNameField_);
  layoutNoticeButton();
}

void SceneAppTop::layoutNoticeButton() {
  if (!noticeInfoButton_) return;
  const Contract& c = apiClient_->summary()->contract;
  auto sign = AssetLookup::getImage("sign_notice", CHROME_ATLAS);
  place(*sign, AT.noticeSign);
  // The sign lies over the button, so it must leave the touch to the button.
  sign->setTouchable(false);
  auto label = HomeText::field("お知らせ", 26, HomeText::inkOn(0xF8567B, 26), "left", AT.noticeLabel.box->width,
                               AT.noticeLabel.box->height);
  place(*label, AT.noticeLabel);
  auto title = HomeText::field(c.latestTitle, 32, 0x1B4270, "left", AT.noticeTitle.box->width, AT.noticeTitle.box->height);
  place(*title, AT.noticeTitle);
  std::vector<DisplayObjectPtr> parts = {sign, label, title};
  // Without a start time no date text is made, and the button shows just the sign, the label and
  // the title.
  if (!c.latestBroadCastStartTime.empty()) {
    auto when = HomeText::field(c.latestBroadCastStartTime, 20, 0x666666, "right", AT.noticeWhen.box->width,
                                AT.noticeWhen.box->height, false);
    place(*when, AT.noticeWhen);
    parts.push_back(when);
  }
  // As children of the button's contents the parts follow it when it scales under a press.
  for (auto& p : parts) {
    noticeInfoButton_->contents()->addChild(p);
    issueObjects_.push_back(p);
  }
}

void SceneAppTop::updateMonthSelectButton(bool firstTime) {
  auto button = std::dynamic_pointer_cast<ActivatableButton>(pageById(false, "title_btn"));
  auto summary = apiClient_ ? apiClient_->summary() : nullptr;
  if (!button || !summary) return;
  LXQVContractUtil util(summary->contract, uniqueId_);
  // On the first call of a visit the member may still point at the text of the visit before, which
  // was disposed on exit, so it is simply replaced. Later calls remove the old text, or the two
  // themes would lie over each other.
  if (!firstTime && themeText_) themeText_->removeFromParent(true);
  themeText_ = HomeText::field(util.getTheme(), 52, 0x333333, "left", AT.theme.box->width, AT.theme.box->height);
  place(*themeText_, AT.theme);
  button->contents()->addChild(themeText_);
  issueObjects_.push_back(themeText_);
}

// Writes the name of the selected level on its button. Kind 11 means grammar and every other kind
// vocabulary, so 10 changes vocaburalyBtn. The removal of the old text follows the same firstTime
// rule as in updateMonthSelectButton.
void SceneAppTop::createVGSelectButton(bool firstTime, std::uint32_t lessonKind) {
  auto button = std::dynamic_pointer_cast<ActivatableButton>(
      pageById(true, lessonKind == 11 ? "grammarBtn" : "vocaburalyBtn"));
  if (!button) return;
  // A reference, so that the assignment below changes the member itself and the next call finds
  // the text to remove.
  auto& field = lessonKind == 11 ? grammarNameText_ : vocabularyNameText_;
  if (!firstTime && field) field->removeFromParent(true);
  field = HomeText::field(HomeChoices::voGrLevelName(voGrLevelList_, getSelectedLevel(lessonKind)), 44, 0x000000, "left",
                          AT.voGrLevelName.box->width, AT.voGrLevelName.box->height);
  place(*field, AT.voGrLevelName);
  button->contents()->addChild(field);
  issueObjects_.push_back(field);
}

// Gives the vocabulary level for every kind but 11, even one that has no level; gotoDoor therefore
// tests the kind first.
std::uint32_t SceneAppTop::getSelectedLevel(std::uint32_t lessonKind) const {
  return lessonKind == 11 ? selectedGrammarLevel_ : selectedVocabularyLevel_;
}

std::shared_ptr<ActivatableButtonWithProperty> SceneAppTop::listEntry(const std::string& label, bool current) {
  auto b = make<ActivatableButtonWithProperty>(Texture::fromColor(520, 130, 0xFFFFFFFF));
  b->disposeTexture();
  auto t = HomeText::field(label, 48, current ? 0x000000 : GREY, "left", AT.listEntryText.box->width,
                           AT.listEntryText.box->height);
  place(*t, AT.listEntryText);
  b->contents()->addChild(t);
  // At scale 1 a row keeps its size while pressed.
  b->setScaleWhenDown(1);
  return b;
}

// Shows the prepared rows as a modal list, for months and levels alike. The rows are kept in
// listEntries_ so that the tap on one can disable them all.
void SceneAppTop::openList(const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& entries,
                           double scrollTo) {
  closeCourseModal();
  listEntries_ = entries;
  std::vector<ActivatableButtonPtr> buttons(entries.begin(), entries.end());
  courseModal_ = make<CommonListModalDialog>(
      buttons, "", "",
      Value::object({{"width", 1556}, {"height", 1000}, {"scrollWidth", 1300}, {"x", 0}, {"y", 18}}));
  if (auto field = courseModal_->modalScrollField()) {
    // Keeps the start position within what can be scrolled. Contents of 1350 in a frame of 1000
    // leave 350, so a wish for 540 becomes 350; contents shorter than the frame give 0.
    const double range = std::max(0.0, field->contentsHeight() - field->frameHeight());
    field->setScrollY(std::min(scrollTo, range));
  }
  // Covers a list dismissed without a choice, where closeCourseModal is not called.
  courseModal_->setOnDismissed(guard([this] { courseModal_.reset(); }));
  // The lines lie on the next entry's top edge: above the entries, so that they show.
  for (const auto& line : courseModal_->separators())
    if (auto parent = line->parent()) parent->addChild(line);
  courseModal_->start();
  for (auto& b : entries) b->activate();
}

void SceneAppTop::closeCourseModal() {
  if (!courseModal_) return;
  // The local copy keeps the dialog alive while the member is cleared. Clearing first means that
  // the member is already empty if the dismissal calls back into this scene.
  auto m = courseModal_;
  courseModal_.reset();
  if (!m->isDismissing() && !m->isDismissed()) m->dismiss();
}

// Lists the months by theme and opens the list near the chosen one. A tap stores the month,
// redraws the theme on the page and closes the list.
void SceneAppTop::openChangeIssueDialog() {
  auto summary = apiClient_ ? apiClient_->summary() : nullptr;
  if (!summary) return;
  LXQVContractUtil util(summary->contract, uniqueId_);
  // 0 when no year is chosen.
  const std::uint32_t chosenYear = util.getYear() ? util.getYear()->year : 0;
  const std::string chosenTheme = util.getTheme();
  const std::uint32_t chosenMonth = util.getMonthId();
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> entries;
  std::size_t current = 0;
  for (const auto& m : util.getAllMonths()) {
    // The row to highlight is found by year and theme, whereas the tap below compares year and
    // month id.
    const bool isCurrent = m.year == chosenYear && m.month->theme == chosenTheme;
    if (isCurrent) current = entries.size();
    auto b = listEntry(m.month->theme, isCurrent);
    b->property().set("year", static_cast<double>(m.year));
    b->property().set("month", Value::object({{"monthId", static_cast<double>(m.month->monthId)},
                                              {"theme", m.month->theme},
                                              {"themeDetail", m.month->themeDetail}}));
    entries.push_back(b);
  }
  for (auto& b : entries) {
    const auto year = unsignedOf(b->property()["year"], 0);
    const auto month = unsignedOf(b->property()["month"]["monthId"], 0);
    b->setListener(makeListener(UIFactory::tapped(guard([this, year, month, chosenYear, chosenMonth](Event&) {
      // The first tap disables the whole list, so a second row cannot be chosen while it closes.
      for (auto& e : listEntries_) e->deactivate(false);
      // A tap on the month already chosen just closes the list and stores nothing.
      if (year != chosenYear || month != chosenMonth) {
        // The course is read back and stored unchanged, since the update takes course, year and
        // month together. A missing course becomes 0.
        const auto course = unsignedOf(LessonResults::getCurrentCourseInfo(uniqueId_)["courseId"], 0);
        LessonResults::updateCurrentCourseInfo(uniqueId_, course, year, month);
        updateMonthSelectButton(false);
      }
      closeCourseModal();
    }))));
  }
  // Counts 135 for a row, so the fifth, at index 4, asks for 540; openList limits this to the
  // scrollable range.
  openList(entries, 135.0 * static_cast<double>(current));
}

// Lists the levels of one kind in the order of the indices that levelOrder gives. If the level
// list is not an array, the dialog opens without rows.
void SceneAppTop::openChangeLevelDialog(std::uint32_t lessonKind) {
  const std::uint32_t currentLevel = getSelectedLevel(lessonKind);
  std::vector<Value> levels;
  if (voGrLevelList_.isArray())
    for (const auto& e : voGrLevelList_.arr()) levels.push_back(e);
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> entries;
  for (std::size_t i : HomeChoices::levelOrder(levels.size())) {
    const Value& level = levels[i];
    const std::string name = level["name"].isString() ? level["name"].asString() : "";
    // A missing level reads as 0, so the number test is needed: without it such a row would be
    // marked as current whenever the current level is 0.
    auto b = listEntry(name, unsignedOf(level["voGrLevel"], 0) == currentLevel && level["voGrLevel"].isNumber());
    b->property().set("level", level);
    b->setListener(makeListener(UIFactory::tapped(guard([this, picked = level, lessonKind, currentLevel](Event&) {
      for (auto& e : listEntries_) e->deactivate(false);
      const std::uint32_t value = unsignedOf(picked["voGrLevel"], 0);
      // A choice changes just the member and the text on the button. Nothing is sent here;
      // updateSelectLevelId compares it with the summary when the lesson is entered.
      if (picked["voGrLevel"].isNumber() && value != currentLevel) {
        (lessonKind == DoorBase::KIND_GRAMMAR ? selectedGrammarLevel_ : selectedVocabularyLevel_) = value;
        createVGSelectButton(false, lessonKind);
      }
      closeCourseModal();
    }))));
    entries.push_back(b);
  }
  openList(entries, 0);
}

void SceneAppTop::gotoDoor(std::uint32_t lessonKind) {
  deactivateButtons();
  DoorEntry door;
  door.lessonKind = lessonKind;
  // Other kinds leave selectLevel as DoorEntry sets it, because getSelectedLevel would give them
  // the vocabulary level.
  if (DoorBase::isStageKind(lessonKind)) door.selectLevel = getSelectedLevel(lessonKind);
  StoryBoard::gotoScene(Value(SceneNames::DOOR), Value::object({{"params", door.toValue()}}));
}

// Makes sure that the server holds the level shown before the door opens. If needsLevelPost sees
// no need, the door opens at once; otherwise the level is posted and the door waits for a
// successful reply. Without a summary the held level counts as 0.
void SceneAppTop::updateSelectLevelId(std::uint32_t lessonKind) {
  auto summary = apiClient_ ? apiClient_->summary() : nullptr;
  const std::uint32_t held = !summary ? 0 : lessonKind == 11 ? summary->selectGrammarLevel : summary->selectVocabularyLevel;
  const std::uint32_t selected = getSelectedLevel(lessonKind);
  if (!HomeChoices::needsLevelPost(selected, held)) return gotoDoor(lessonKind);
  // Keeps further taps from posting again while the reply is awaited. On failure the buttons must
  // therefore be enabled again below.
  deactivateButtons();
  apiClient_->postSelectLesson(
      lessonKind, selected,
      visit_.guard(
          [this, lessonKind](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message) {
            if (ok) return gotoDoor(lessonKind);
            apiErrorCode_ = code;
            apiErrorMessage_ = message.value_or(apiClient_->messageOrSystemError(code));
            simpleDialog(apiErrorMessage_);
            // dispFunc_ is null if the home started with an error, and the method is then called
            // directly. With false, either way restores the buttons and the usage limit without
            // adding the debug overlay again.
            if (dispFunc_) dispFunc_(false);
            else dispFunc(false);
          },
          weak_from_this()));
}

}  // namespace lexoria
