#include "home/SceneLoginBase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/Placement.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "dialog/ModalDialog.h"
#include "dialog/PauseModalDialog.h"
#include "home/ScalePositon.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "platform/data/PercentEncoding.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"
#include "config/Preference.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double VIEW_WIDTH = 2208, VIEW_HEIGHT = 1242, CENTRE_X = VIEW_WIDTH / 2, CENTRE_Y = VIEW_HEIGHT / 2;

// The screen's numbers, in the logical view. A centre placement is the point an object pivoted
// at its centre is put at (a pressed button shrinks towards it). The contents of the form and of
// the two lists are given from the view's corner; the inputs' boxes are their sizes; the
// saved-account buttons are stacked from the first one's centre; the error dialog's text and
// buttons are placed from the dialog's centre.
constexpr struct {
  double bandTop = 314, bandHeight = 613;
  Placement openingLogo{CENTRE_X, CENTRE_Y, Anchor::Centre};
  Placement logo{60, 50}, back{60, 1062}, close{2028, 50};
  Placement loginInfo{454, 340}, memberIdText{190, 475}, passwordText{190, 660}, loginButton{1420, 540};
  Placement selectAccountText{554, 340}, listButton{804, 1010};
  Placement inputId{590, 435, Anchor::TopLeft, Box{760, 170}}, inputPass{590, 620, Anchor::TopLeft, Box{760, 170}};
  double inputTextSize = 90, inputMargin = 40, inputIdBottomMargin = 20;
  // The opening's hidden tap target, and its version line 20 points in from the lower right.
  Placement tapTarget{0, 0, Anchor::TopLeft, Box{500, 150}};
  Placement version{VIEW_WIDTH - 300 - 20, VIEW_HEIGHT - 30 - 20, Anchor::TopLeft, Box{300, 30}};
  double versionTextSize = 12;
  // The data-reset screen: its three buttons and the result line above them.
  Placement resetExit{CENTRE_X, CENTRE_Y + 250, Anchor::Centre}, resetContents{CENTRE_X - 400, CENTRE_Y, Anchor::Centre},
      resetUser{CENTRE_X + 400, CENTRE_Y, Anchor::Centre};
  double resetLabelSize = 26;
  Placement resultLine{(VIEW_WIDTH - 1500) / 2, CENTRE_Y - 200, Anchor::TopLeft, Box{1500, 60}};
  double resultLineSize = 26;
  // The saved-account buttons: the name keeps `accountNameInset` from either side; the log-out
  // badge is centred `badgeInset` in from the upper-right corner.
  Placement firstAccount{CENTRE_X, SceneLoginBase::ACCOUNT_UPPER_SLOT_Y, Anchor::Centre};
  double accountStep = SceneLoginBase::ACCOUNT_SLOT_GAP;
  double accountNameInset = 45, accountNameSize = 65, badgeInset = 10;
  Placement dialogText{-700, -330, Anchor::TopLeft, Box{1400, 500}};
  double dialogTextSize = 44;
  Placement dialogButton{0, 260, Anchor::Centre}, dialogLeftButton{-260, 260, Anchor::Centre},
      dialogRightButton{260, 260, Anchor::Centre};
  // Seconds: the logo's fade-in and the opening's wait (without the logo, the short one), the
  // error dialog's delay, and the quit question's stay once the login is entered again.
  double logoFadeIn = 2, openingWait = 2.5, shortOpeningWait = 1, dialogDelay = 0.5, quitQuestionStay = 0.75;
} AT;

// The object pivoted at its centre and put at the placement's point.
void centreAt(DisplayObject& object, const Placement& at) {
  Util::setPivot(object, "center", "center");
  object.setPosition(at.x, at.y);
}

Value paramsOf(Value p) { return Value::object({{"params", std::move(p)}}); }

void gotoScene(const char* name, Value params) { StoryBoard::gotoScene(Value(name), paramsOf(std::move(params))); }

void gotoSceneWithoutParams(const char* name) { StoryBoard::gotoScene(Value(name)); }

// The same scene again, through the pass-through scene, with the given parameters (or none).
void reenterLogin(const Value& params) {
  Value option = params.isUndefined() ? Value::object() : paramsOf(params);
  gotoScene(SceneNames::TRANSITION, Value::object({{"next", SceneNames::LOGIN}, {"option", option}}));
}

Value sortedByDisplayOrder(Value list) {
  auto& a = list.arr();
  std::stable_sort(a.begin(), a.end(),
                   [](const Value& x, const Value& y) { return x["displayOrder"].asNumber() < y["displayOrder"].asNumber(); });
  return list;
}

std::string fontName() {
  try {
    return Preference::current().defaultJapaneseFont();
  } catch (const std::exception&) {
    return "StandardJapaneseFont";
  }
}

}  // namespace

SceneLoginBase::SceneLoginBase() = default;
SceneLoginBase::~SceneLoginBase() = default;

Value SceneLoginBase::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"resources", Value::array({"images/v1/v1_login_0.atf", "images/v1/v1_login_0.xml",
                                   "images/v1/v1_login_strict_0.png", "images/v1/v1_login_strict_0.xml",
                                   "images/qv_pela/QV_APP_0005/login.atf", "images/qv_pela/QV_APP_0005/login.xml"})},
       {"scaleFactor", 1}})});
}

Value SceneLoginBase::getSceneSprites() {
  const auto& view = ApplicationView::view();
  const double fullWidth = view ? view->fullWidth() : VIEW_WIDTH;
  const double fullHeight = view ? view->fullHeight() : VIEW_HEIGHT;
  // The drawn area's corner, left of and above the view by its margins: the background and the
  // form are placed there, and the contents of the form and the lists are given from it.
  const double left = ScalePositon::toX(0), top = ScalePositon::toY(0);
  auto inView = [&](const Placement& at) { return PlanState{.x = at.x - left, .y = at.y - top}; };
  auto hidden = [](const Placement& at) { return PlanState{.x = at.x, .y = at.y, .visible = false}; };
  auto tap = [this](void (SceneLoginBase::*m)()) -> std::function<void()> { return UIFactory::tapped(bind(m)); };
  return toPlan(
      {{.id = "background", .quad = Box{fullWidth, fullHeight}, .color = 0xFFFFFF, .start = PlanState{.x = left, .y = top}},
       {.id = "bgSelectAccount",
        .quad = Box{fullWidth, AT.bandHeight},
        .color = 0xFFF7C9,
        .start = hidden({left, AT.bandTop})},
       {.id = "openingLogo",
        .name = "title_logo",
        .pivotX = Value("center"),
        .pivotY = Value("center"),
        .start = PlanState{.x = AT.openingLogo.x, .y = AT.openingLogo.y, .alpha = 0},
        .transition = PlanState{.alpha = 1},
        .time = AT.logoFadeIn,
        .lazyStart = true},
       {.id = "logo", .name = "lx_logo", .start = hidden(AT.logo)},
       {.id = "btnBack", .button = tap(&SceneLoginBase::viewAccountLogin), .name = "btn_back", .start = hidden(AT.back)},
       {.id = "btnClose", .button = tap(&SceneLoginBase::showQuitQuestion), .name = "btn_close", .start = hidden(AT.close)},
       {.id = "loginForm",
        .inner = {{.name = "txt_login_info", .start = inView(AT.loginInfo)},
                  {.name = "txt_member_id", .start = inView(AT.memberIdText)},
                  {.name = "txt_password", .start = inView(AT.passwordText)},
                  {.id = "btn_login",
                   .button = tap(&SceneLoginBase::login),
                   .name = "btn_login",
                   .start = inView(AT.loginButton)}},
        .start = hidden({left, top})},
       {.id = "accountLogin",
        .inner = {{.name = "txt_select_account", .start = inView(AT.selectAccountText)},
                  {.id = "btn_add_and_logout",
                   .button = tap(&SceneLoginBase::viewLogout),
                   .name = "btn_add_and_logout",
                   .start = inView(AT.listButton)}},
        .start = hidden({0, 0})},
       {.id = "logout",
        .inner = {{.id = "btn_add_account",
                   .button = UIFactory::tapped(bind(&SceneLoginBase::viewLogin, true)),
                   .name = "btn_add_account",
                   .start = inView(AT.listButton)}},
        .start = hidden({0, 0})}});
}

// ---- life cycle ---------------------------------------------------------------------------

void SceneLoginBase::createScene(Event&) { createStage(); }  // no header bar

void SceneLoginBase::willEnterScene(Event& e) {
  visit_.begin();
  params_ = e.data().isObject() ? e.data() : Value::object();
  sceneParameter = e.data();
  isPreOpen_ = params_["isPreOpen"].truthy();
  cut_ = params_["cut"].truthy();
  kickout_ = params_["kickout"].truthy();
  skipLogo_ = params_.has("skipLogo");
  layout_.clear();
  dialog_.reset();
  dialogButtons_.clear();
  stageCarpenter->start();
  elapsedTime = 0;
  if (!frameListener_)
    frameListener_ = addEventListener("enterFrame", [this](Event& ev) { onEnterFrame(ev.data().toNumber()); });
  deleteDataPushCount_ = 0;
  if (params_["forceDeleteCache"].truthy()) {
    deleteDataPushCount_ = 5;
    return;
  }
  apiClient_ = &LXQVServerAPIClient::getInstance();
  auto* fw = ContentsFWWrapper::instance();
  if (!fw || !fw->sessionKeyAvailable()) {
    accounts_ = std::make_unique<LessonResults>(LessonResults::ACCOUNTS);
    accountButtons_.clear();
    makeInputs();
  }
}

void SceneLoginBase::makeInputs() {
  auto form = std::dynamic_pointer_cast<DisplayObjectContainer>(byId("loginForm"));
  if (!form) return;
  const double left = ScalePositon::toX(0), top = ScalePositon::toY(0);
  auto makeOne = [&](bool password, const Placement& at) {
    auto input = make<TextInput>();
    input->setBackgroundSkin(AssetLookup::getImage("box_member_id"));
    input->setFontFamily(fontName());
    input->setFontSize(AT.inputTextSize);
    input->setSize(at.box->width, at.box->height);
    const double m = AT.inputMargin;
    input->setPadding(m, m, password ? m : AT.inputIdBottomMargin, m);
    input->setDisplayAsPassword(password);
    input->setPosition(at.x - left, at.y - top);
    form->addChild(input);
    stageCarpenter->addRemovePool(input);
    return input;
  };
  inputListeners_.clear();
  inputId_ = makeOne(false, AT.inputId);
  inputPass_ = makeOne(true, AT.inputPass);
  for (const auto& input : {inputId_, inputPass_}) {
    inputListeners_.push_back(input->addEventListener("enter", guard([this](Event&) { submitFromKeyboard(); })));
    inputListeners_.push_back(
        input->addEventListener("tab", guard([this, fromId = input == inputId_](Event&) { tabFrom(fromId); })));
  }
}

void SceneLoginBase::tabFrom(bool fromId) {
  if (fromId && inputPass_) inputPass_->setFocus();
  else if (inputId_) inputId_->setFocus();
}

void SceneLoginBase::submitFromKeyboard() {
  // Enter counts as the login button only while that button could be tapped.
  auto button = std::dynamic_pointer_cast<ActivatableButton>(byId("btn_login"));
  auto form = byId("loginForm");
  if (!button || !button->isActive() || !form || !form->visible() || LoadingIndicator::isShowing()) return;
  if (ModalLayer::modalCount() > 0) return;
  UIFactory::tapSound();
  login();
}

void SceneLoginBase::enterScene(Event&) {
  // The version line sizes itself to its text (the base style's auto size in both directions),
  // which no label fit does.
  versionText_ = TypeWriter::textField(
      [] {
        try {
          return Preference::current().titleVersionText();
        } catch (const std::exception&) {
          return std::string();
        }
      }(),
      TypeWriter::STYLE_BASE, Value::object({{"size", AT.versionTextSize}, {"color", 0x000000}, {"font", fontName()}}),
      AT.version.box->width, AT.version.box->height);
  if (deleteDataPushCount_ >= 5) return decideLayout();
  ContentsFWWrapper::getInstance().checkForceUpdates(
      visit_.guard([](const std::string& version,
                      const std::string& url) { ScenesPreference::gotoForceUpdate(version, url); },
                   weak_from_this()),
      visit_.bind(this, &SceneLoginBase::startOpening));
}

void SceneLoginBase::startOpening() {
  if (cut_) return decideLayout();
  deleteDataBtn_ = UIFactory::newButton(nullptr, "", "Button_delete", "", guard([this] { ++deleteDataPushCount_; }));
  deleteDataBtn_->setWidth(AT.tapTarget.box->width);
  deleteDataBtn_->setHeight(AT.tapTarget.box->height);
  deleteDataBtn_->setAlpha(0);
  place(*deleteDataBtn_, AT.tapTarget);
  deleteDataBtn_->setScaleWhenDown(1);
  addChild(deleteDataBtn_);
  deleteDataBtn_->activate();
  double wait = AT.shortOpeningWait;
  if (!skipLogo_) {
    stageCarpenter->startById("openingLogo", AT.logoFadeIn, "easeOutBack");
    if (versionText_) {
      place(*versionText_, AT.version);
      addChild(versionText_);
    }
    try {
      SoundManager::play("se_logo_open");
    } catch (const std::exception&) {
      // A missing effect leaves the opening silent.
      platform::trace("[SceneLogin] the opening sound se_logo_open cannot be played");
    }
    wait = AT.openingWait;
  }
  callOnGlobalJuggler(wait, visit_.bind(this, &SceneLoginBase::openingEnded));
}

void SceneLoginBase::openingEnded() {
  stageCarpenter->unstartById("openingLogo", 0);
  if (versionText_) versionText_->removeFromParent();
  decideLayout();
}

void SceneLoginBase::decideLayout() {
  if (isPreOpen_) {
    GlobalErrorHandler::fatalErrorDialog(PRE_OPEN_MESSAGE, true, HardwareInfo::getHardwareType() == HardwareInfo::IOS);
    return;
  }
  if (deleteDataPushCount_ >= 5) return buildDeleteDataScreen();
  removeDeleteDataBtn();
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->sessionKeyAvailable()) return sessionKeyLogin();
  setVisible("logo", true);
  if (kickout_) return viewLogin(false);
  if (accounts_ && accounts_->existsData()) {
    Value stored = accounts_->load();
    if (stored.isObject() && !stored.obj().empty()) return viewAccountLogin();
  }
  viewLogin(false);
}

void SceneLoginBase::removeDeleteDataBtn() {
  if (!deleteDataBtn_) return;
  deleteDataBtn_->removeFromParent();
  deleteDataBtn_->dispose();
  deleteDataBtn_.reset();
}

void SceneLoginBase::exitScene(Event&) {
  visit_.end();  // nothing timed of this visit runs after it
  deactivateButtons();
}

void SceneLoginBase::didExitScene(Event&) {
  if (frameListener_) {
    removeEventListener("enterFrame", frameListener_);
    frameListener_.reset();
  }
  if (TextInput::focused() && (TextInput::focused() == inputId_.get() || TextInput::focused() == inputPass_.get()))
    TextInput::focused()->clearFocus();
  inputListeners_.clear();
  accountButtons_.clear();
  inputId_.reset();
  inputPass_.reset();
  stageCarpenter->removeRemovePool();
}

// The plan's own moves (the opening logo's) end with the scene.
void SceneLoginBase::destroyScene(Event& e) { SceneContents::destroyScene(e); }

void SceneLoginBase::onEnterFrame(double seconds) {
  elapsedTime += seconds;
  stageCarpenter->enterFrame({Value(elapsedTime)});
}

DisplayObjectPtr SceneLoginBase::byId(const std::string& id) const {
  return stageCarpenter ? stageCarpenter->getById(id) : nullptr;
}

void SceneLoginBase::setVisible(const std::string& id, bool visible) {
  if (auto o = byId(id)) o->setVisible(visible);
}

// ---- data-reset screen ----------------------------------------------------------------------

void SceneLoginBase::buildDeleteDataScreen() {
  LoadingIndicator::hide();
  deactivateButtons();
  for (const char* id : {"accountLogin", "logout", "btnBack", "btnClose", "loginForm"}) setVisible(id, false);
  auto exitButton = UIFactory::newDebugButton(this, "終了", [] { Runtime::instance().exit(); });
  centreAt(*exitButton, AT.resetExit);
  Value style = StandardButton::STYLE_DEBUG;
  Value labelStyle = style["label_style"];
  labelStyle.set("size", AT.resetLabelSize);
  style.set("label_style", labelStyle);
  auto labelled = [&](const std::string& label, std::function<void()> f, const Placement& at) {
    auto b = make<StandardButton>(label, std::move(f), false, style);
    b->setAvoidFilter(true);
    centreAt(*b, at);
    addChild(b);
    b->activate();
    return b;
  };
  auto contents = labelled("学習データを削除", bind(&SceneLoginBase::deleteContents), AT.resetContents);
  auto user = labelled("ユーザーデータを削除", bind(&SceneLoginBase::deleteUserData), AT.resetUser);
  resetButtons_ = {exitButton, contents, user};
  removeDeleteDataBtn();
}

void SceneLoginBase::setInfoText(const std::string& text) {
  if (deleteDataInfoText_) {
    deleteDataInfoText_->removeFromParent();
    deleteDataInfoText_.reset();
  }
  if (text.empty()) return;
  const std::string font = fontName();
  deleteDataInfoText_ = UIFactory::label(
      text, {.size = AT.resultLineSize, .color = 0x000000, .hAlign = "center", .font = font.c_str()},
      *AT.resultLine.box, Fit::Shrink);
  place(*deleteDataInfoText_, AT.resultLine);
  addChild(deleteDataInfoText_);
}

bool SceneLoginBase::isDeletableAppFolder(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !folder.is_absolute()) return false;
  fs::path f = folder.lexically_normal();
  if (f == f.root_path()) return false;
  if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).lexically_normal() == f) return false;
  if (fs::is_symlink(folder, ec)) return false;
  auto inside = [&](const fs::path& root) {
    if (root.empty()) return false;
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(f, ec);
    if (ec) return false;
    auto [ri, ci] = std::mismatch(r.begin(), r.end(), c.begin(), c.end());
    return ri == r.end();
  };
  const auto& cache = platform::cacheDirectory();
  return (cache && inside(*cache)) || inside(platform::applicationStorageDirectory());
}

void SceneLoginBase::deleteContents() {
  LoadingIndicator::show(true);
  std::string appid;
  try {
    appid = Preference::current().applicationId();
  } catch (const std::exception&) {
  }
  std::error_code ec;
  fs::path folder;
  const auto& cache = platform::cacheDirectory();
  const auto& storage = platform::applicationStorageDirectory();
  if (cache && fs::is_directory(*cache, ec)) folder = ResourceDownloader::cacheFolderFor(appid);
  else if (!storage.empty() && fs::is_directory(storage, ec)) folder = storage / "Caches";
  if (folder.empty()) {
    setInfoText(NO_FOLDERS);
  } else {
    if (fs::exists(fs::symlink_status(folder, ec)) && isDeletableAppFolder(folder)) platform::deleteRecursively(folder);
    else if (fs::exists(fs::symlink_status(folder, ec)))
      platform::trace("[SceneLogin] the content cache folder lies outside the application's folders: not deleted");
    setInfoText(CONTENT_DELETED);
  }
  if (!resetButtons_.empty()) resetButtons_[0]->activate();
  LoadingIndicator::hide();
}

void SceneLoginBase::deleteUserData() {
  LoadingIndicator::show(true);
  setInfoText("");
  LessonResults::removeAllData();
  setInfoText(USER_DATA_DELETED);
  if (!resetButtons_.empty()) resetButtons_[0]->activate();
  LoadingIndicator::hide();
}

// ---- session-key login ----------------------------------------------------------------------

void SceneLoginBase::sessionKeyLogin() {
  LoadingIndicator::show(true);
  ContentsFWWrapper::getInstance().getHttpsSessionKey(bind(&SceneLoginBase::onHttpsSessionKey));
}

// Each step runs only after the one before succeeded; the key of this first one is not used.
void SceneLoginBase::onHttpsSessionKey(const std::optional<std::string>& key, int code, const std::string& message) {
  if (!key) return sessionKeyFailed(static_cast<std::uint32_t>(code), message);
  ContentsFWWrapper::getInstance().getSessionKey(bind(&SceneLoginBase::onSessionKey));
}

void SceneLoginBase::onSessionKey(const std::optional<std::string>& key, int code, const std::string& message) {
  if (!key) return sessionKeyFailed(static_cast<std::uint32_t>(code), message);
  apiClient_->getUniqueId(*key, bind(&SceneLoginBase::onUniqueId));
}

void SceneLoginBase::onUniqueId(bool ok, std::uint32_t code, const Text&, const Text&, const Text& message) {
  if (ok) return updateUserSelectInfo();
  auto& fw = ContentsFWWrapper::getInstance();
  if (code == 101 && fw.homeLoadingAvailable()) {
    fw.callHomeLoading();
    return;
  }
  sessionKeyFailed(code, message);
}

// Without a form to return to, 102 and 103 show the dialog like any other code.
void SceneLoginBase::sessionKeyFailed(std::uint32_t code, const std::optional<std::string>& message) {
  if (code == 102 || code == 103) return displayError(code, message);
  onApiError(code, message);
}

// ---- layouts --------------------------------------------------------------------------------

void SceneLoginBase::beginLayout() {
  LoadingIndicator::hide();
  deactivateButtons();
}

void SceneLoginBase::endLayout() { activateButtons(); }

void SceneLoginBase::removeAccountButtons() {
  for (const auto& b : accountButtons_) {
    b->removeFromParent();
    b->dispose();
  }
  accountButtons_.clear();
}

void SceneLoginBase::viewLogin(bool viewBack) {
  beginLayout();
  layout_ = "login";
  setVisible("loginForm", true);
  setVisible("accountLogin", false);
  setVisible("logout", false);
  setVisible("btnBack", viewBack);
  setVisible("btnClose", true);
  setVisible("bgSelectAccount", true);
  removeAccountButtons();
  endLayout();
}

void SceneLoginBase::viewAccountLogin() {
  beginLayout();
  layout_ = "accountLogin";
  setVisible("loginForm", false);
  setVisible("accountLogin", true);
  setVisible("logout", false);
  setVisible("btnBack", false);
  setVisible("btnClose", true);
  setVisible("bgSelectAccount", true);
  if (TextInput::focused() == inputId_.get() || TextInput::focused() == inputPass_.get()) {
    if (TextInput::focused()) TextInput::focused()->clearFocus();
  }
  layoutAccountButton(false);
  endLayout();
}

void SceneLoginBase::viewLogout() {
  beginLayout();
  layout_ = "logout";
  setVisible("loginForm", false);
  setVisible("accountLogin", false);
  setVisible("logout", true);
  setVisible("btnBack", true);
  layoutAccountButton(true);
  endLayout();
  if (accountButtons_.size() == 2)
    if (auto add = std::dynamic_pointer_cast<ActivatableButton>(byId("btn_add_account"))) add->deactivate();
}

void SceneLoginBase::layoutAccountButton(bool isLogout) {
  removeAccountButtons();
  if (!accounts_ || !accounts_->existsData()) return;
  account_ = accounts_->load();
  if (!account_.isObject()) account_ = Value::object();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [key, entry] : account_.obj()) pairs.emplace_back(entry["uniq_id"].asString(key), entry["nickname"].asString());
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (pairs.size() > 2) pairs.resize(2);
  const std::string font = fontName();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [uid, nickname] = pairs[i];
    auto button = UIFactory::tapButton(AssetLookup::getTexture("btn_select_accout"),
                                       bind(&SceneLoginBase::accountTapped, uid, isLogout));
    button->setName(uid);
    const double w = button->width(), h = button->height(), inset = AT.accountNameInset;
    auto label = UIFactory::label(nickname,
                                  {.size = AT.accountNameSize,
                                   .bold = true,
                                   .hAlign = "center",
                                   .vAlign = "center",
                                   .font = font.c_str()},
                                  Box{w - 2 * inset, h}, Fit::Shrink);
    label->setPosition(inset, 0);
    button->contents()->addChild(label);
    if (isLogout) {
      auto badge = AssetLookup::getImage("login_logout");
      badge->setPosition(w - badge->width() / 2 - AT.badgeInset, -badge->height() / 2 + AT.badgeInset);
      button->contents()->addChild(badge);
    }
    centreAt(*button, {AT.firstAccount.x, AT.firstAccount.y + static_cast<double>(i) * AT.accountStep});
    addChild(button);
    registerButtons(button);
    stageCarpenter->addRemovePool(button);
    accountButtons_.push_back(button);
  }
}

void SceneLoginBase::accountTapped(const std::string& uid, bool isLogout) {
  Value entry = account_[uid];
  if (isLogout) logout(entry);
  else accountLogin(entry);
}

void SceneLoginBase::showQuitQuestion() {
  // The question's own button reaches it only weakly: the question holds its buttons.
  auto holder = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  auto dialog = make<PauseModalDialog>(
      Value::object(), [] {},
      [holder] {
        auto* fw = ContentsFWWrapper::instance();
        if (fw && fw->isFinalizable()) return fw->finalize();
        if (auto d = holder->lock())
          for (const auto& b : d->buttons()) b->deactivate();
        reenterLogin(Value());
        callOnGlobalJuggler(AT.quitQuestionStay, [holder] {
          if (auto d = holder->lock()) d->dismiss();
        });
      },
      false);
  *holder = dialog;
  dialog->start();
}

// ---- logins ---------------------------------------------------------------------------------

std::optional<std::string> SceneLoginBase::memberId() const {
  if (!apiClient_ || apiClient_->unique_id().empty()) return std::nullopt;
  return apiClient_->unique_id();
}

void SceneLoginBase::login() {
  LoadingIndicator::show(true);
  deactivateButtons();
  std::string id = inputId_ ? inputId_->text() : std::string();
  std::string password = inputPass_ ? inputPass_->text() : std::string();
  // The password leaves the input as soon as the request has it.
  if (inputPass_) inputPass_->setText("");
  apiClient_->login(id, password, bind(&SceneLoginBase::onLoggedIn));
  std::fill(password.begin(), password.end(), '\0');
}

void SceneLoginBase::onLoggedIn(bool ok, std::uint32_t code, const Text& message) {
  if (ok) return updateAccountFile();
  onApiError(code, message);
}

void SceneLoginBase::accountLogin(const Value& entry) {
  LoadingIndicator::show(true);
  deactivateButtons();
  std::string uid = entry["uniq_id"].asString();
  apiClient_->unique_id(uid);
  apiClient_->updateSession(bind(&SceneLoginBase::onSessionUpdated, uid));
}

void SceneLoginBase::onSessionUpdated(const std::string& uid, bool ok, std::uint32_t code, const Text& message) {
  if (ok) return updateAccountFile();
  if ((code == 102 || code == 103 || code == 503) && accounts_ && accounts_->existsData()) {
    Value stored = accounts_->load();
    if (stored.isObject() && stored.obj().erase(uid)) {
      if (stored.obj().empty()) accounts_->remove();
      else accounts_->save(stored);
    }
  }
  onApiError(code, message);
}

void SceneLoginBase::logout(const Value& entry) {
  LoadingIndicator::show(false);
  deactivateButtons();
  std::string uid = entry["uniq_id"].asString();
  apiClient_->unique_id(uid);
  // Whatever the server answers, the account leaves the saved list.
  apiClient_->logout(guard([this, uid](bool, std::uint32_t, const Text&) { onLoggedOut(uid); }));
}

void SceneLoginBase::onLoggedOut(const std::string& uid) {
  Value rest = Value::object();
  for (const auto& [key, value] : account_.obj())
    if (key != uid) rest.set(key, value);
  if (!rest.obj().empty()) {
    accounts_->save(rest);
    viewAccountLogin();
  } else {
    accounts_->remove();
    viewLogin(false);
  }
  LoadingIndicator::hide();
}

void SceneLoginBase::updateAccountFile() {
  Value stored = accounts_ && accounts_->existsData() ? accounts_->load() : Value::object();
  if (!stored.isObject()) stored = Value::object();
  std::string uid = apiClient_->unique_id();
  auto summary = apiClient_->summary();
  stored.set(uid, Value::object({{"uniq_id", uid}, {"nickname", summary ? summary->nickName : std::string()}}));
  if (accounts_) accounts_->save(stored);
  updateUserSelectInfo();
}

void SceneLoginBase::updateUserSelectInfo() {
  // One login's values decide its own routing.
  firstGoalSettingFlg_ = true;
  selectedMode_.reset();
  levelId_ = 0;
  userSelectInfo_ = Value::object();
  userSelectContentsInfo_ = Value::object();
  auto id = memberId();
  LessonResults::removeUserSelectInfo(id);
  apiClient_->getObjectLevelSetting(bind(&SceneLoginBase::onLevelSetting));
}

void SceneLoginBase::onLevelSetting(bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting) {
  if (!ok || !setting) return onPostLoginFailure(code);
  Value levels = Value::array();
  for (const auto& l : setting->objectLevelList)
    levels.push(Value::object({{"id", l.id},
                               {"objectLevel", l.objectLevel},
                               {"courseId", l.courseId},
                               {"standardLevelFlg", l.standardLevelFlg},
                               {"name", l.name}}));
  Value vogr = Value::array();
  for (const auto& l : setting->voGrLevelList)
    vogr.push(Value::object({{"id", l.id}, {"voGrLevel", l.voGrLevel}, {"courseId", l.courseId}, {"name", l.name}}));
  std::uint32_t level = 0;
  if (setting->levelId == 0) firstGoalSettingFlg_ = false;
  else if (setting->levelId <= setting->objectLevelList.size())
    level = setting->objectLevelList[setting->levelId - 1].objectLevel;
  levelId_ = setting->levelId;
  userSelectInfo_.set("level", level);
  userSelectInfo_.set("levelId", setting->levelId);
  userSelectInfo_.set("date", setting->date ? Value(*setting->date) : Value::null());
  userSelectInfo_.set("objectLevelList", levels);
  userSelectInfo_.set("voGrLevelList", vogr);
  apiClient_->getModeContents(bind(&SceneLoginBase::onModeContents));
}

void SceneLoginBase::onModeContents(bool ok, std::uint32_t code, const Text&, const Text&,
                                    std::shared_ptr<ModeContents> mc) {
  if (!ok || !mc) return onPostLoginFailure(code);
  if (mc->selectedModeId == 1 || mc->selectedModeId == 2) {
    selectedMode_ = mc->selectedModeId;
    userSelectInfo_.set("selectedModeId", mc->selectedModeId);
  } else {
    userSelectInfo_.set("selectedModeId", Value::null());
  }
  Value modes = Value::array();
  for (const auto& m : mc->modeList)
    modes.push(Value::object({{"modeId", m.modeId}, {"modeName", m.modeName}, {"displayOrder", m.displayOrder}}));
  Value contents = Value::array();
  for (const auto& c : mc->contentList)
    contents.push(Value::object(
        {{"contentTypeId", c.contentTypeId}, {"contentName", c.contentName}, {"displayOrder", c.displayOrder}}));
  userSelectInfo_.set("modeList", sortedByDisplayOrder(modes));
  auto mid = memberId();
  LessonResults::saveUserSelectInfo(mid, userSelectInfo_);
  Value base = LessonResults::getUserSelectContentsInfo(mid);
  userSelectContentsInfo_ = base.isObject() ? base : Value::object();
  userSelectContentsInfo_.set("contentsList", sortedByDisplayOrder(contents));
  userSelectContentsInfo_.set("listeningFlg", mc->listeningFlg);
  userSelectContentsInfo_.set("readingFlg", mc->readingFlg);
  userSelectContentsInfo_.set("writingFlg", mc->writingFlg);
  userSelectContentsInfo_.set("speakingEikenFlg", mc->speakingEikenFlg);
  userSelectContentsInfo_.set("speakingPlixFlg", mc->speakingPlixFlg);
  userSelectContentsInfo_.set("vocabularyFlg", mc->vocabularyFlg);
  userSelectContentsInfo_.set("grammerFlg", mc->grammerFlg);
  LessonResults::saveUserSelectContentsInfo(mid, userSelectContentsInfo_);
  gotoNext();
}

void SceneLoginBase::onPostLoginFailure(std::uint32_t code) {
  LoadingIndicator::hide();
  openDialog(code);
}

void SceneLoginBase::gotoNext() { transitionNextScene(); }

void SceneLoginBase::transitionNextScene() {
  ResourceDownloader::updateFileModifiedList(bind(&SceneLoginBase::routeAfterLogin));
}

void SceneLoginBase::routeAfterLogin() {
  auto id = memberId();
  LessonResults::removeCurrentCourseInfo(id);
  auto summary = apiClient_->summary();
  std::uint32_t course = LXQVApiUtils::getCourseFromLevel(userSelectInfo_["objectLevelList"], levelId_);
  LessonResults::updateCurrentCourseInfo(id, course, summary ? summary->contract.latestYear : 0,
                                         summary ? summary->contract.latestMonthId : 0);
  LoadingIndicator::hide();
  LessonResults::saveUserSelectInfo(id, userSelectInfo_);
  if (levelId_ != 0 && selectedMode_ == 1u) return gotoScene(SceneNames::APP_TOP, Value::object());
  if (levelId_ != 0 && selectedMode_ == 2u) return gotoScene(SceneNames::SHORT_TERM_APP_TOP, Value::object());
  if (LessonResults::isPlayedTutorial(id, TUTORIAL_NAME))
    return gotoScene(SceneNames::FIRST_GOAL_SETTING, Value::object({{"skipFlg", 0}}));
  gotoSceneWithoutParams(SceneNames::MOVIE_HOW_TO_USE);
}

void SceneLoginBase::pushNotificeCallback(const std::string& token, const std::optional<std::string>& errorCode,
                                          const std::optional<std::string>&) {
  if (errorCode) platform::trace("[SceneLogin] push token error " + *errorCode);
  std::optional<std::string> id;
  const auto& uid = LXQVServerAPIClient::getInstance().unique_id();
  if (!uid.empty()) id = uid;
  Value stored = LessonResults::getPushNotificationInfo(id);
  double flag = stored["sendFlg"].asNumber(1);
  LessonResults::savePushNotificationInfo(id, token, flag > 0 ? static_cast<unsigned>(flag) : 0u);
}

// ---- errors and the member page -------------------------------------------------------------

void SceneLoginBase::onApiError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
  if (resultCode == 102 || resultCode == 103) {
    if (inputId_) inputId_->setText("");
    if (inputPass_) inputPass_->setText("");
    return viewLogin(false);
  }
  displayError(resultCode, errorText);
}

void SceneLoginBase::displayError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
  LoadingIndicator::hide();
  if (resultCode == 400) return gotoScene(SceneNames::MAINTENANCE, Value::object({{"error", errorText.value_or("")}}));
  callOnGlobalJuggler(AT.dialogDelay, visit_.bind(this, &SceneLoginBase::errorDialogDue, resultCode));
}

void SceneLoginBase::errorDialogDue(std::uint32_t resultCode) {
  openDialog(resultCode);
  activateButtons();
}

std::string SceneLoginBase::messageForResultCode(const LXQVServerAPIClient& client, std::uint32_t code) {
  try {
    return client.getMessageFromResultCode(code);
  } catch (const std::exception&) {
    return client.messageOrSystemError(1000) + "(" + std::to_string(code) + ")";
  }
}

std::string SceneLoginBase::memberPageAddress(const std::string& ssoUrl, const std::string& oneTimeKey,
                                              const std::string& ssoAppId, const std::string& topPortalUrl) {
  return ssoUrl + "?onetimeid=" + escapeMultiByte(oneTimeKey) + "&app_id=" + escapeMultiByte(ssoAppId) +
         "&next=" + escapeMultiByte(topPortalUrl);
}

void SceneLoginBase::openDialog(std::uint32_t resultCode) {
  Value reentry = resultCode == 503 ? Value::object({{"cut", true}, {"kickout", true}}) : Value::object({{"cut", true}});
  std::string message = messageForResultCode(apiClient_ ? *apiClient_ : LXQVServerAPIClient::getInstance(), resultCode);
  ModalLayer::waitModalLayerDismissed(bind(&SceneLoginBase::showDialog, resultCode, reentry, message));
}

void SceneLoginBase::showDialog(std::uint32_t resultCode, const Value& reentry, const std::string& message) {
  auto dialog = make<ModalDialog>(Value::object({{"setCloseButton", resultCode == 111}}));
  // The dialog holds its buttons, and they the dialog only weakly.
  std::weak_ptr<ModalDialog> wd = dialog;
  const std::string font = fontName();
  auto text = UIFactory::label(message,
                               {.size = AT.dialogTextSize,
                                .color = 0x666666,
                                .bold = true,
                                .hAlign = "center",
                                .vAlign = "center",
                                .font = font.c_str()},
                               *AT.dialogText.box, Fit::Clip);
  place(*text, AT.dialogText);
  dialog->contents()->addChild(text);
  auto ok = [wd, resultCode, reentry] {
    if (auto d = wd.lock()) d->dismiss();
    if (resultCode == 109) return ScenesPreference::exitApplication();
    reenterLogin(reentry);
  };
  auto myPage = [wd, open = std::function<void()>(bind(&SceneLoginBase::openMyPage))] {
    if (auto d = wd.lock()) d->dismiss();
    open();
  };
  auto button = [](const char* name, std::function<void()> onTap, const Placement& at) {
    auto b = UIFactory::tapButton(AssetLookup::getTexture(name), std::move(onTap));
    centreAt(*b, at);
    b->setName(name);
    return b;
  };
  std::vector<ActivatableButtonPtr> buttons;
  if (resultCode == 504 || resultCode == 505)
    buttons = {button("btnOk", ok, AT.dialogLeftButton),
               button(resultCode == 504 ? "btnMypage" : "btn_profile", myPage, AT.dialogRightButton)};
  else
    buttons = {button("login_ok", ok, AT.dialogButton)};
  for (const auto& b : buttons) dialog->contents()->addChild(b);
  dialog->setOnStarted([buttons] {
    for (const auto& b : buttons) b->activate();
  });
  dialog->setOnDismiss([buttons] {
    for (const auto& b : buttons) b->deactivate();
    return Value();
  });
  if (resultCode == 111)
    dialog->setOnClosePushed([ok = UIFactory::tapped(ok)] {
      ok();
      return Value(false);  // ok has closed the dialog already
    });
  dialog_ = dialog;
  dialogButtons_ = buttons;
  dialog->start();
}

void SceneLoginBase::openMyPage() { openMemberPage(*apiClient_, bind(&SceneLoginBase::onApiError)); }

void SceneLoginBase::openMemberPage(LXQVServerAPIClient& client,
                                    std::function<void(std::uint32_t, const std::optional<std::string>&)> onFailure) {
  auto& fw = ContentsFWWrapper::getInstance();
  Preference& p = Preference::current();
  if (fw.homeLoadingAvailable()) {
    fw.callHomeLoading(p.ovraHomeLoadingUrl());
    return;
  }
  LoadingIndicator::show(true);
  client.getOneTimeKey([onFailure](bool, const LXQVServerAPIClient::Text& key, std::uint32_t code,
                                   const LXQVServerAPIClient::Text& message) {
    LoadingIndicator::hide();
    if (!key) {
      if (onFailure) onFailure(code, message);
      return;
    }
    Preference& pr = Preference::current();
    std::string address = memberPageAddress(pr.ssoUrl(), *key, pr.ssoAppId(), pr.topPortalUrl());
    if (address.rfind("https://", 0) != 0) {
      // Never handed to the browser in the clear; the member hears that the page did not open.
      platform::trace("[SceneLogin] the member page is not an https address: not opened");
      if (onFailure) onFailure(LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR, std::nullopt);
      return;
    }
    ContentsFWWrapper::openInBrowser(address);
  });
}

}  // namespace lexoria
