/*
 * Describes the login screen's stage plan, picks its first layout and connects the parts that do
 * the work. willEnterScene fills the shared context ctx_ and clears what an earlier visit left;
 * enterScene starts the opening, which calls back into decideLayout to choose session-key login,
 * saved accounts or the empty form. When the post-login sequence is done it calls gotoNext, which
 * hands over to the routing. exitScene ends the visit, and didExitScene then releases the frame
 * listener and the inputs.
 */
#include "home/SceneLoginBase.h"

#include <functional>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/LessonResults.h"
#include "home/ScalePositon.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"

namespace lexoria {

using namespace platform;

// The parts hold references to one another, so they must be built in the order the class declares
// them. Where a part needs one that comes later, it gets a lambda through this instead: postLogin_
// reaches routing_ by way of gotoNext, which also lets a subclass override take effect.
SceneLoginBase::SceneLoginBase()
    : ctx_(*this),
      form_(ctx_),
      layouts_(ctx_, form_,
               [this](const Value& entry, bool isLogout) {
                 // accountLogins_ does not exist yet while layouts_ is being built; going through
                 // the scene's methods puts off its use until the callback runs.
                 if (isLogout) logout(entry);
                 else accountLogin(entry);
               }),
      errors_(ctx_, form_, layouts_),
      postLogin_(ctx_, errors_, [this] { gotoNext(); }),
      routing_(ctx_, postLogin_),
      accountLogins_(ctx_, form_, layouts_, errors_, postLogin_),
      sessionKey_(ctx_, errors_, postLogin_),
      opening_(ctx_, [this] { decideLayout(); }),
      dataReset_(ctx_) {}

SceneLoginBase::~SceneLoginBase() = default;

Value SceneLoginBase::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"resources", Value::array({"images/v1/v1_login_0.atf", "images/v1/v1_login_0.xml",
                                   "images/v1/v1_login_strict_0.png", "images/v1/v1_login_strict_0.xml",
                                   "images/qv_pela/QV_APP_0005/login.atf", "images/qv_pela/QV_APP_0005/login.xml"})},
       {"scaleFactor", 1}})});
}

Value SceneLoginBase::getSceneSprites() {
  // Without a view the sizes fall back to the constants of LoginPlacements, so a plan can be made
  // in that case too.
  const auto& view = ApplicationView::view();
  const double fullWidth = view ? view->fullWidth() : LoginPlacements::VIEW_WIDTH;
  const double fullHeight = view ? view->fullHeight() : LoginPlacements::VIEW_HEIGHT;
  // The drawn area's corner, left of and above the view by its margins: the background and the
  // form are placed there, and the contents of the form and the lists are given from it.
  const double left = ScalePositon::toX(0), top = ScalePositon::toY(0);
  const auto& at = kLoginAt;
  // Turns a view position into one relative to a container that stands at the drawn area's corner.
  // If left is -50, an x of 300 becomes 350, and inside the form placed at -50 it shows at 300
  // again.
  auto inView = [&](const Placement& p) { return PlanState{.x = p.x - left, .y = p.y - top}; };
  // Keeps the position but starts the object invisible, so that a layout has just to switch it on.
  auto hidden = [](const Placement& p) { return PlanState{.x = p.x, .y = p.y, .visible = false}; };
  auto tap = [this](void (SceneLoginBase::*m)()) -> std::function<void()> { return UIFactory::tapped(bind(m)); };
  // Apart from the background, nothing can be seen at the start: the opening logo begins at alpha
  // 0 and fades in, and the other top-level objects are hidden. The ids are used for lookups
  // later, as with "logo" in decideLayout, so a renamed id must be changed there too.
  return toPlan(
      {{.id = "background", .quad = Box{fullWidth, fullHeight}, .color = 0xFFFFFF, .start = PlanState{.x = left, .y = top}},
       {.id = "bgSelectAccount",
        .quad = Box{fullWidth, at.bandHeight},
        .color = 0xFFF7C9,
        .start = hidden({left, at.bandTop})},
       {.id = "openingLogo",
        .name = "title_logo",
        .pivotX = Value("center"),
        .pivotY = Value("center"),
        .start = PlanState{.x = at.openingLogo.x, .y = at.openingLogo.y, .alpha = 0},
        .transition = PlanState{.alpha = 1},
        .time = at.logoFadeIn,
        .lazyStart = true},
       {.id = "logo", .name = "lx_logo", .start = hidden(at.logo)},
       {.id = "btnBack", .button = tap(&SceneLoginBase::viewAccountLogin), .name = "btn_back", .start = hidden(at.back)},
       {.id = "btnClose", .button = tap(&SceneLoginBase::showQuitQuestion), .name = "btn_close", .start = hidden(at.close)},
       {.id = "loginForm",
        .inner = {{.name = "txt_login_info", .start = inView(at.loginInfo)},
                  {.name = "txt_member_id", .start = inView(at.memberIdText)},
                  {.name = "txt_password", .start = inView(at.passwordText)},
                  {.id = "btn_login",
                   .button = tap(&SceneLoginBase::login),
                   .name = "btn_login",
                   .start = inView(at.loginButton)}},
        .start = hidden({left, top})},
       {.id = "accountLogin",
        .inner = {{.name = "txt_select_account", .start = inView(at.selectAccountText)},
                  {.id = "btn_add_and_logout",
                   .button = tap(&SceneLoginBase::viewLogout),
                   .name = "btn_add_and_logout",
                   .start = inView(at.listButton)}},
        .start = hidden({0, 0})},
       {.id = "logout",
        .inner = {{.id = "btn_add_account",
                   .button = UIFactory::tapped(bind(&SceneLoginBase::viewLogin, true)),
                   .name = "btn_add_account",
                   .start = inView(at.listButton)}},
        .start = hidden({0, 0})}});
}

// ---- life cycle ---------------------------------------------------------------------------

void SceneLoginBase::createScene(Event&) { createStage(); }  // no header bar

void SceneLoginBase::willEnterScene(Event& e) {
  // Comes first because the code below reads ctx_.params, which depends on this visit's data.
  ctx_.enter(e.data());
  sceneParameter = e.data();
  layouts_.reset();
  errors_.reset();
  stageCarpenter->start();
  elapsedTime = 0;
  // Added just when none is held, so entering again cannot double the frame calls; didExitScene
  // clears it for the next visit.
  if (!frameListener_)
    frameListener_ = addEventListener("enterFrame", [this](Event& ev) { onEnterFrame(ev.data().toNumber()); });
  const bool forceDeleteCache = ctx_.params["forceDeleteCache"].truthy();
  opening_.reset(forceDeleteCache);
  // A forced cache deletion stops here, before the client, the saved accounts and the input fields
  // are set up. Code that runs later in such a visit must not count on them.
  if (forceDeleteCache) return;
  ctx_.apiClient = &LXQVServerAPIClient::getInstance();
  auto* fw = ContentsFWWrapper::instance();
  // With a session key available, decideLayout goes straight to the session-key login, so neither
  // the accounts file nor the inputs are prepared. That is why ctx_.accounts can be null later.
  if (!fw || !fw->sessionKeyAvailable()) {
    ctx_.accounts = std::make_unique<LessonResults>(LessonResults::ACCOUNTS);
    layouts_.forgetAccountButtons();
    form_.makeInputs();
  }
}

void SceneLoginBase::enterScene(Event&) { opening_.enter(); }

// The order of the tests is the priority: the pre-open message wins over a requested reset, the
// reset over a session key, and the key over the saved accounts and the form.
void SceneLoginBase::decideLayout() {
  if (ctx_.isPreOpen) {
    GlobalErrorHandler::fatalErrorDialog(PRE_OPEN_MESSAGE, true, HardwareInfo::getHardwareType() == HardwareInfo::IOS);
    return;
  }
  if (opening_.resetAsked()) {
    dataReset_.build();
    opening_.removeTapTarget();
    return;
  }
  opening_.removeTapTarget();
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->sessionKeyAvailable()) return sessionKey_.start();
  ctx_.setVisible("logo", true);
  // After a kickout the form appears even if accounts are saved.
  if (ctx_.kickout) return viewLogin(false);
  if (ctx_.accounts && ctx_.accounts->existsData()) {
    Value stored = ctx_.accounts->load();
    // An existing file is not enough: a stored value that is no object, or an object without
    // entries, falls through to the empty form.
    if (stored.isObject() && !stored.obj().empty()) return viewAccountLogin();
  }
  viewLogin(false);
}

// The frame listener stays on until didExitScene, so the stage carpenter still gets its frames
// between the two calls.
void SceneLoginBase::exitScene(Event&) {
  ctx_.visit.end();  // nothing timed of this visit runs after it
  deactivateButtons();
}

void SceneLoginBase::didExitScene(Event&) {
  if (frameListener_) {
    removeEventListener("enterFrame", frameListener_);
    frameListener_.reset();
  }
  form_.release();
  layouts_.forgetAccountButtons();
  stageCarpenter->removeRemovePool();
}

// The plan's own moves (the opening logo's) end with the scene.
void SceneLoginBase::destroyScene(Event& e) { SceneContents::destroyScene(e); }

// The carpenter gets the total time since willEnterScene, not the length of the frame: after
// frames of 0.02 and 0.03 seconds it is given 0.05.
void SceneLoginBase::onEnterFrame(double seconds) {
  elapsedTime += seconds;
  stageCarpenter->enterFrame({Value(elapsedTime)});
}

// ---- hooks ----------------------------------------------------------------------------------

void SceneLoginBase::gotoNext() { transitionNextScene(); }

// An error code is traced but does not stop the method; the token is stored either way.
void SceneLoginBase::pushNotificeCallback(const std::string& token, const std::optional<std::string>& errorCode,
                                          const std::optional<std::string>&) {
  if (errorCode) platform::trace("[SceneLogin] push token error " + *errorCode);
  // Stays empty when no member id is known, and the same key is then used for both the read and
  // the save below.
  std::optional<std::string> id;
  const auto& uid = LXQVServerAPIClient::getInstance().unique_id();
  if (!uid.empty()) id = uid;
  Value stored = LessonResults::getPushNotificationInfo(id);
  // Reads the stored setting first so that a new token does not overwrite the member's choice.
  // With no number stored it falls back to 1, and zero or a negative number is saved as 0, which
  // also keeps a negative value out of the unsigned conversion.
  double flag = stored["sendFlg"].asNumber(1);
  LessonResults::savePushNotificationInfo(id, token, flag > 0 ? static_cast<unsigned>(flag) : 0u);
}

}  // namespace lexoria
