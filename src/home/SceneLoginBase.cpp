#include "home/SceneLoginBase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "WyPlatform/button/StandardButton.h"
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

constexpr double kViewWidth = 2208;
constexpr double kBandTop = 314;
constexpr double kBandHeight = 613;
constexpr double kBottomButtonY = 1010;

Value fn(std::function<void()> f) {
  return Value::function([f = std::move(f)](const Array&) {
    f();
    return Value();
  });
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

std::weak_ptr<SceneLoginBase> SceneLoginBase::weakSelf() {
  return std::static_pointer_cast<SceneLoginBase>(shared_from_this());
}

Value SceneLoginBase::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"resources", Value::array({"images/v1/v1_login_0.atf", "images/v1/v1_login_0.xml",
                                   "images/v1/v1_login_strict_0.png", "images/v1/v1_login_strict_0.xml",
                                   "images/qv_pela/QV_APP_0005/login.atf", "images/qv_pela/QV_APP_0005/login.xml"})},
       {"scaleFactor", 1}})});
}

Value SceneLoginBase::getSceneSprites() {
  const auto& view = ApplicationView::view();
  double fullWidth = view ? view->fullWidth() : kViewWidth;
  double fullHeight = view ? view->fullHeight() : 1242;
  // Containers placed at toX(0), toY(0): their contents are given in view coordinates plus the
  // margin, so that they land where the view puts them.
  double mx = -ScalePositon::toX(0), my = -ScalePositon::toY(0);
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  auto act = [weak](void (SceneLoginBase::*m)()) {
    return fn([weak, m] {
      if (auto s = weak.lock()) {
        SoundManager::commonButtonTapped();
        ((*s).*m)();
      }
    });
  };
  auto hidden = [](double x, double y) { return Value::object({{"x", x}, {"y", y}, {"visible", false}}); };
  Value formInner = Value::array(
      {Value::object({{"name", "txt_login_info"}, {"start", Value::object({{"x", mx + 454}, {"y", my + 340}})}}),
       Value::object({{"name", "txt_member_id"}, {"start", Value::object({{"x", mx + 190}, {"y", my + 475}})}}),
       Value::object({{"name", "txt_password"}, {"start", Value::object({{"x", mx + 190}, {"y", my + 660}})}}),
       Value::object({{"id", "btn_login"},
                      {"name", "btn_login"},
                      {"button", fn([weak] {
                         if (auto s = weak.lock()) {
                           SoundManager::commonButtonTapped();
                           s->login();
                         }
                       })},
                      {"start", Value::object({{"x", mx + 1420}, {"y", my + 540}})}})});
  Value accountInner = Value::array(
      {Value::object({{"name", "txt_select_account"}, {"start", Value::object({{"x", mx + 554}, {"y", my + 340}})}}),
       Value::object({{"id", "btn_add_and_logout"},
                      {"name", "btn_add_and_logout"},
                      {"button", act(&SceneLoginBase::viewLogout)},
                      {"start", Value::object({{"x", mx + 804}, {"y", my + kBottomButtonY}})}})});
  Value logoutInner = Value::array({Value::object({{"id", "btn_add_account"},
                                                   {"name", "btn_add_account"},
                                                   {"button", fn([weak] {
                                                      if (auto s = weak.lock()) {
                                                        SoundManager::commonButtonTapped();
                                                        s->viewLogin(true);
                                                      }
                                                    })},
                                                   {"start", Value::object({{"x", mx + 804}, {"y", my + kBottomButtonY}})}})});
  return Value::array(
      {Value::object({{"id", "background"},
                      {"width", fullWidth},
                      {"height", fullHeight},
                      {"color", 0xFFFFFF},
                      {"start", Value::object({{"x", ScalePositon::toX(0)}, {"y", ScalePositon::toY(0)}})}}),
       Value::object({{"id", "bgSelectAccount"},
                      {"width", fullWidth},
                      {"height", kBandHeight},
                      {"color", 0xFFF7C9},
                      {"start", hidden(ScalePositon::toX(0), kBandTop)}}),
       Value::object({{"id", "openingLogo"},
                      {"name", "title_logo"},
                      {"pivotX", "center"},
                      {"pivotY", "center"},
                      {"start", Value::object({{"x", kViewWidth / 2}, {"y", 621}, {"alpha", 0}})},
                      {"transition", Value::object({{"alpha", 1}})},
                      {"time", 2},
                      {"lazyStart", true}}),
       Value::object({{"id", "logo"}, {"name", "lx_logo"}, {"start", hidden(60, 50)}}),
       Value::object({{"id", "btnBack"},
                      {"name", "btn_back"},
                      {"button", act(&SceneLoginBase::viewAccountLogin)},
                      {"start", hidden(60, 1062)}}),
       Value::object({{"id", "btnClose"},
                      {"name", "btn_close"},
                      {"button", act(&SceneLoginBase::showQuitQuestion)},
                      {"start", hidden(2028, 50)}}),
       Value::object({{"id", "loginForm"},
                      {"inner", formInner},
                      {"start", hidden(ScalePositon::toX(0), ScalePositon::toY(0))}}),
       Value::object({{"id", "accountLogin"}, {"inner", accountInner}, {"start", hidden(0, 0)}}),
       Value::object({{"id", "logout"}, {"inner", logoutInner}, {"start", hidden(0, 0)}})});
}

// ---- life cycle ---------------------------------------------------------------------------

void SceneLoginBase::createScene(Event&) {
  stageCarpenter->create(std::static_pointer_cast<DisplayObjectContainer>(shared_from_this()), this);
}

void SceneLoginBase::willEnterScene(Event& e) {
  ++visit_;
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
  double mx = -ScalePositon::toX(0), my = -ScalePositon::toY(0);
  auto makeOne = [&](bool password, double y) {
    auto input = make<TextInput>();
    input->setBackgroundSkin(AssetLookup::getImage("box_member_id"));
    input->setFontFamily(fontName());
    input->setFontSize(90);
    input->setSize(760, 170);
    if (password) input->setPadding(40, 40, 40, 40);
    else input->setPadding(40, 40, 20, 40);
    input->setDisplayAsPassword(password);
    input->setPosition(mx + 590, my + y);
    form->addChild(input);
    stageCarpenter->addRemovePool(input);
    return input;
  };
  inputListeners_.clear();
  inputId_ = makeOne(false, 435);
  inputPass_ = makeOne(true, 620);
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  for (const auto& input : {inputId_, inputPass_}) {
    std::weak_ptr<TextInput> wi = input;
    inputListeners_.push_back(input->addEventListener("enter", [weak](Event&) {
      if (auto s = weak.lock()) s->submitFromKeyboard();
    }));
    inputListeners_.push_back(input->addEventListener("tab", [weak, wi](Event&) {
      auto s = weak.lock();
      auto i = wi.lock();
      if (s && i) s->moveFocus(i);
    }));
  }
}

void SceneLoginBase::moveFocus(const TextInputPtr& from) {
  if (from == inputId_ && inputPass_) inputPass_->setFocus();
  else if (inputId_) inputId_->setFocus();
}

void SceneLoginBase::submitFromKeyboard() {
  // Enter counts as the login button only while that button could be tapped.
  auto button = std::dynamic_pointer_cast<ActivatableButton>(byId("btn_login"));
  auto form = byId("loginForm");
  if (!button || !button->isActive() || !form || !form->visible() || LoadingIndicator::isShowing()) return;
  if (ModalLayer::modalCount() > 0) return;
  SoundManager::commonButtonTapped();
  login();
}

void SceneLoginBase::enterScene(Event&) {
  versionText_ = TypeWriter::textField(
      [] {
        try {
          return Preference::current().titleVersionText();
        } catch (const std::exception&) {
          return std::string();
        }
      }(),
      TypeWriter::STYLE_BASE, Value::object({{"size", 12}, {"color", 0x000000}, {"font", fontName()}}), 300, 30);
  if (deleteDataPushCount_ >= 5) return decideLayout();
  int visit = visit_;
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  ContentsFWWrapper::getInstance().checkForceUpdates(
      [weak, visit](const std::string& version, const std::string& url) {
        auto s = weak.lock();
        if (!s || s->visit_ != visit) return;
        ScenesPreference::gotoForceUpdate(version, url);
      },
      [weak, visit] {
        auto s = weak.lock();
        if (s && s->visit_ == visit) s->startOpening();
      });
}

void SceneLoginBase::startOpening() {
  if (cut_) return decideLayout();
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  deleteDataBtn_ = UIFactory::newButton(nullptr, "", "Button_delete", "", [weak] {
    if (auto s = weak.lock()) ++s->deleteDataPushCount_;
  });
  deleteDataBtn_->setWidth(500);
  deleteDataBtn_->setHeight(150);
  deleteDataBtn_->setAlpha(0);
  deleteDataBtn_->setPosition(0, 0);
  deleteDataBtn_->setScaleWhenDown(1);
  addChild(deleteDataBtn_);
  deleteDataBtn_->activate();
  double wait = 1;
  if (!skipLogo_) {
    stageCarpenter->startById("openingLogo", 2, "easeOutBack");
    if (versionText_) {
      versionText_->setPosition(kViewWidth - 300 - 20, 1242 - 30 - 20);
      addChild(versionText_);
    }
    try {
      SoundManager::play("se_logo_open");
    } catch (const std::exception&) {
      // A missing effect leaves the opening silent.
      platform::trace("[SceneLogin] the opening sound se_logo_open cannot be played");
    }
    wait = 2.5;
  }
  int visit = visit_;
  callOnGlobalJuggler(wait, [weak, visit] {
    auto s = weak.lock();
    if (!s || s->visit_ != visit) return;
    s->stageCarpenter->unstartById("openingLogo", 0);
    if (s->versionText_) s->versionText_->removeFromParent();
    s->decideLayout();
  });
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
  ++visit_;  // nothing timed of this visit runs after it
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

void SceneLoginBase::destroyScene(Event&) {}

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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  auto exitButton = UIFactory::newDebugButton(this, "終了", [] { Runtime::instance().exit(); });
  Util::setPivot(*exitButton, "center", "center");
  exitButton->setPosition(kViewWidth / 2, 621 + 250);
  Value style = StandardButton::STYLE_DEBUG;
  Value labelStyle = style["label_style"];
  labelStyle.set("size", 26);
  style.set("label_style", labelStyle);
  auto labelled = [&](const std::string& label, std::function<void()> f, double x) {
    auto b = make<StandardButton>(label, std::move(f), false, style);
    b->setAvoidFilter(true);
    Util::setPivot(*b, "center", "center");
    b->setPosition(x, 621);
    addChild(b);
    b->activate();
    return b;
  };
  auto contents = labelled("学習データを削除", [weak] {
    if (auto s = weak.lock()) s->deleteContents();
  }, kViewWidth / 2 - 400);
  auto user = labelled("ユーザーデータを削除", [weak] {
    if (auto s = weak.lock()) s->deleteUserData();
  }, kViewWidth / 2 + 400);
  resetButtons_ = {exitButton, contents, user};
  removeDeleteDataBtn();
}

void SceneLoginBase::setInfoText(const std::string& text) {
  if (deleteDataInfoText_) {
    deleteDataInfoText_->removeFromParent();
    deleteDataInfoText_.reset();
  }
  if (text.empty()) return;
  deleteDataInfoText_ = TypeWriter::textField(
      text, TypeWriter::STYLE_BASE,
      Value::object({{"size", 26}, {"color", 0x000000}, {"hAlign", "center"}, {"font", fontName()}}), 1500, 60);
  deleteDataInfoText_->setWidth(1500);
  deleteDataInfoText_->setPosition((kViewWidth - 1500) / 2, 621 - 200);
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  auto& fw = ContentsFWWrapper::getInstance();
  // Without a form to return to, 102 and 103 show the dialog like any other code.
  auto fail = [weak](std::uint32_t code, const std::optional<std::string>& message) {
    auto s = weak.lock();
    if (!s) return;
    if (code == 102 || code == 103) return s->displayError(code, message);
    s->onApiError(code, message);
  };
  fw.getHttpsSessionKey([weak, fail](const std::optional<std::string>& httpsKey, int code, const std::string& message) {
    if (!weak.lock()) return;
    if (!httpsKey) return fail(static_cast<std::uint32_t>(code), message);
    ContentsFWWrapper::getInstance().getSessionKey(
        [weak, fail](const std::optional<std::string>& key, int code2, const std::string& message2) {
          auto s = weak.lock();
          if (!s) return;
          if (!key) return fail(static_cast<std::uint32_t>(code2), message2);
          s->apiClient_->getUniqueId(*key, [weak, fail](bool ok, std::uint32_t rc, const LXQVServerAPIClient::Text&,
                                                        const LXQVServerAPIClient::Text&,
                                                        const LXQVServerAPIClient::Text& msg) {
            auto s2 = weak.lock();
            if (!s2) return;
            if (ok) return s2->updateUserSelectInfo();
            auto& w = ContentsFWWrapper::getInstance();
            if (rc == 101 && w.homeLoadingAvailable()) {
              w.callHomeLoading();
              return;
            }
            fail(rc, msg);
          });
        });
  });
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::string uid = pairs[i].first;
    auto button = UIFactory::newButton(nullptr, "", "btn_select_accout", "", [weak, uid, isLogout] {
      auto s = weak.lock();
      if (!s) return;
      SoundManager::commonButtonTapped();
      Value entry = s->account_[uid];
      if (isLogout) s->logout(entry);
      else s->accountLogin(entry);
    });
    button->setName(uid);
    double w = button->width(), h = button->height();
    auto label = TypeWriter::textField(
        pairs[i].second, TypeWriter::STYLE_BASE,
        Value::object({{"size", 65}, {"bold", true}, {"hAlign", "center"}, {"vAlign", "center"}, {"font", fontName()},
                       {"autoScale", true}, {"autoSize", "none"}}),
        w - 90, h);
    label->setWidth(w - 90);
    label->setHeight(h);
    label->setPosition(45, 0);
    button->contents()->addChild(label);
    if (isLogout) {
      auto badge = AssetLookup::getImage("login_logout");
      badge->setPosition(w - badge->width() / 2 - 10, -badge->height() / 2 + 10);
      button->contents()->addChild(badge);
    }
    Util::setPivot(*button, "center", "center");
    button->setPosition(kViewWidth / 2, ACCOUNT_UPPER_SLOT_Y + static_cast<double>(i) * ACCOUNT_SLOT_GAP);
    addChild(button);
    registerButtons(button);
    stageCarpenter->addRemovePool(button);
    accountButtons_.push_back(button);
  }
}

void SceneLoginBase::showQuitQuestion() {
  std::shared_ptr<PauseModalDialog> dialog;
  auto holder = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  dialog = make<PauseModalDialog>(
      Value::object(), [] {},
      [holder] {
        auto* fw = ContentsFWWrapper::instance();
        if (fw && fw->isFinalizable()) return fw->finalize();
        auto d = holder->lock();
        if (d)
          for (const auto& b : d->buttons()) b->deactivate();
        StoryBoard::gotoScene(Value(SceneNames::TRANSITION),
                              paramsOf(Value::object({{"next", SceneNames::LOGIN}, {"option", Value::object()}})));
        callOnGlobalJuggler(0.75, [holder] {
          if (auto d2 = holder->lock()) d2->dismiss();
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  apiClient_->login(id, password, [weak](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message) {
    auto s = weak.lock();
    if (!s) return;
    if (ok) return s->updateAccountFile();
    s->onApiError(code, message);
  });
  std::fill(password.begin(), password.end(), '\0');
}

void SceneLoginBase::accountLogin(const Value& entry) {
  LoadingIndicator::show(true);
  deactivateButtons();
  std::string uid = entry["uniq_id"].asString();
  apiClient_->unique_id(uid);
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  apiClient_->updateSession([weak, uid](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message) {
    auto s = weak.lock();
    if (!s) return;
    if (ok) return s->updateAccountFile();
    if ((code == 102 || code == 103 || code == 503) && s->accounts_ && s->accounts_->existsData()) {
      Value stored = s->accounts_->load();
      if (stored.isObject() && stored.obj().erase(uid)) {
        if (stored.obj().empty()) s->accounts_->remove();
        else s->accounts_->save(stored);
      }
    }
    s->onApiError(code, message);
  });
}

void SceneLoginBase::logout(const Value& entry) {
  LoadingIndicator::show(false);
  deactivateButtons();
  std::string uid = entry["uniq_id"].asString();
  apiClient_->unique_id(uid);
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  apiClient_->logout([weak, uid](bool, std::uint32_t, const LXQVServerAPIClient::Text&) {
    auto s = weak.lock();
    if (!s) return;
    Value rest = Value::object();
    for (const auto& [key, value] : s->account_.obj())
      if (key != uid) rest.set(key, value);
    if (!rest.obj().empty()) {
      s->accounts_->save(rest);
      s->viewAccountLogin();
    } else {
      s->accounts_->remove();
      s->viewLogin(false);
    }
    LoadingIndicator::hide();
  });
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  apiClient_->getObjectLevelSetting([weak](bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting) {
    auto s = weak.lock();
    if (!s) return;
    if (!ok || !setting) return s->onPostLoginFailure(code);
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
    if (setting->levelId == 0) s->firstGoalSettingFlg_ = false;
    else if (setting->levelId <= setting->objectLevelList.size())
      level = setting->objectLevelList[setting->levelId - 1].objectLevel;
    s->levelId_ = setting->levelId;
    s->userSelectInfo_.set("level", level);
    s->userSelectInfo_.set("levelId", setting->levelId);
    s->userSelectInfo_.set("date", setting->date ? Value(*setting->date) : Value::null());
    s->userSelectInfo_.set("objectLevelList", levels);
    s->userSelectInfo_.set("voGrLevelList", vogr);
    s->apiClient_->getModeContents([weak](bool ok2, std::uint32_t code2, const LXQVServerAPIClient::Text&,
                                          const LXQVServerAPIClient::Text&, std::shared_ptr<ModeContents> mc) {
      auto s2 = weak.lock();
      if (!s2) return;
      if (!ok2 || !mc) return s2->onPostLoginFailure(code2);
      if (mc->selectedModeId == 1 || mc->selectedModeId == 2) {
        s2->selectedMode_ = mc->selectedModeId;
        s2->userSelectInfo_.set("selectedModeId", mc->selectedModeId);
      } else {
        s2->userSelectInfo_.set("selectedModeId", Value::null());
      }
      Value modes = Value::array();
      for (const auto& m : mc->modeList)
        modes.push(Value::object({{"modeId", m.modeId}, {"modeName", m.modeName}, {"displayOrder", m.displayOrder}}));
      Value contents = Value::array();
      for (const auto& c : mc->contentList)
        contents.push(Value::object(
            {{"contentTypeId", c.contentTypeId}, {"contentName", c.contentName}, {"displayOrder", c.displayOrder}}));
      s2->userSelectInfo_.set("modeList", sortedByDisplayOrder(modes));
      auto mid = s2->memberId();
      LessonResults::saveUserSelectInfo(mid, s2->userSelectInfo_);
      Value base = LessonResults::getUserSelectContentsInfo(mid);
      s2->userSelectContentsInfo_ = base.isObject() ? base : Value::object();
      s2->userSelectContentsInfo_.set("contentsList", sortedByDisplayOrder(contents));
      s2->userSelectContentsInfo_.set("listeningFlg", mc->listeningFlg);
      s2->userSelectContentsInfo_.set("readingFlg", mc->readingFlg);
      s2->userSelectContentsInfo_.set("writingFlg", mc->writingFlg);
      s2->userSelectContentsInfo_.set("speakingEikenFlg", mc->speakingEikenFlg);
      s2->userSelectContentsInfo_.set("speakingPlixFlg", mc->speakingPlixFlg);
      s2->userSelectContentsInfo_.set("vocabularyFlg", mc->vocabularyFlg);
      s2->userSelectContentsInfo_.set("grammerFlg", mc->grammerFlg);
      LessonResults::saveUserSelectContentsInfo(mid, s2->userSelectContentsInfo_);
      s2->gotoNext();
    });
  });
}

void SceneLoginBase::onPostLoginFailure(std::uint32_t code) {
  LoadingIndicator::hide();
  openDialog(code);
}

void SceneLoginBase::gotoNext() { transitionNextScene(); }

void SceneLoginBase::transitionNextScene() {
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  ResourceDownloader::updateFileModifiedList([weak](auto&&...) {
    auto s = weak.lock();
    if (!s) return;
    auto id = s->memberId();
    LessonResults::removeCurrentCourseInfo(id);
    auto summary = s->apiClient_->summary();
    std::uint32_t course = LXQVApiUtils::getCourseFromLevel(s->userSelectInfo_["objectLevelList"], s->levelId_);
    LessonResults::updateCurrentCourseInfo(id, course, summary ? summary->contract.latestYear : 0,
                                           summary ? summary->contract.latestMonthId : 0);
    LoadingIndicator::hide();
    LessonResults::saveUserSelectInfo(id, s->userSelectInfo_);
    if (s->levelId_ != 0 && s->selectedMode_ == 1u) return gotoScene(SceneNames::APP_TOP, Value::object());
    if (s->levelId_ != 0 && s->selectedMode_ == 2u) return gotoScene(SceneNames::SHORT_TERM_APP_TOP, Value::object());
    if (LessonResults::isPlayedTutorial(id, TUTORIAL_NAME))
      return gotoScene(SceneNames::FIRST_GOAL_SETTING, Value::object({{"skipFlg", 0}}));
    gotoSceneWithoutParams(SceneNames::MOVIE_HOW_TO_USE);
  });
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  int visit = visit_;
  callOnGlobalJuggler(0.5, [weak, visit, resultCode] {
    auto s = weak.lock();
    if (!s || s->visit_ != visit) return;
    s->openDialog(resultCode);
    s->activateButtons();
  });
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
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  ModalLayer::waitModalLayerDismissed([weak, resultCode, reentry, message] {
    auto s = weak.lock();
    if (!s) return;
    auto dialog = make<ModalDialog>(Value::object({{"setCloseButton", resultCode == 111}}));
    std::weak_ptr<ModalDialog> wd = dialog;
    auto text = TypeWriter::textField(
        message, TypeWriter::STYLE_BASE,
        Value::object({{"size", 44}, {"bold", true}, {"color", 0x666666}, {"hAlign", "center"}, {"vAlign", "center"},
                       {"font", fontName()}, {"autoSize", "none"}}),
        1400, 500);
    text->setWidth(1400);
    text->setHeight(500);
    text->setPosition(-700, -330);
    dialog->contents()->addChild(text);
    auto ok = [wd, resultCode, reentry] {
      SoundManager::commonButtonTapped();
      if (auto d = wd.lock()) d->dismiss();
      if (resultCode == 109) return ScenesPreference::exitApplication();
      reenterLogin(reentry);
    };
    auto myPage = [wd, weak] {
      SoundManager::commonButtonTapped();
      if (auto d = wd.lock()) d->dismiss();
      if (auto s2 = weak.lock()) s2->openMyPage();
    };
    std::vector<ActivatableButtonPtr> buttons;
    if (resultCode == 504 || resultCode == 505) {
      auto b1 = UIFactory::newButton(nullptr, "", "btnOk", "", ok);
      auto b2 = UIFactory::newButton(nullptr, "", resultCode == 504 ? "btnMypage" : "btn_profile", "", myPage);
      Util::setPivot(*b1, "center", "center");
      Util::setPivot(*b2, "center", "center");
      b1->setName("btnOk");
      b2->setName(resultCode == 504 ? "btnMypage" : "btn_profile");
      b1->setPosition(-260, 260);
      b2->setPosition(260, 260);
      buttons = {b1, b2};
    } else {
      auto b = UIFactory::newButton(nullptr, "", "login_ok", "", ok);
      Util::setPivot(*b, "center", "center");
      b->setName("login_ok");
      b->setPosition(0, 260);
      buttons = {b};
    }
    for (const auto& b : buttons) dialog->contents()->addChild(b);
    dialog->setOnStarted([buttons] {
      for (const auto& b : buttons) b->activate();
    });
    dialog->setOnDismiss([buttons] {
      for (const auto& b : buttons) b->deactivate();
      return Value();
    });
    if (resultCode == 111)
      dialog->setOnClosePushed([ok] {
        ok();
        return Value(false);  // ok has closed the dialog already
      });
    s->dialog_ = dialog;
    s->dialogButtons_ = buttons;
    dialog->start();
  });
}

void SceneLoginBase::openMyPage() {
  std::weak_ptr<SceneLoginBase> weak = weakSelf();
  openMemberPage(*apiClient_, [weak](std::uint32_t code, const std::optional<std::string>& message) {
    if (auto s = weak.lock()) s->onApiError(code, message);
  });
}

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
