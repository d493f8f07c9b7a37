/*
 * Switches the login scene between the form, the saved accounts and the log-out list. Each view
 * runs between beginLayout, which hides the loading indicator and deactivates the scene's buttons,
 * and endLayout, which activates them again. In between, show sets the visibility of the stage
 * objects and the account buttons are removed or rebuilt from the saved record. A tap on an
 * account goes to the callback given at construction. The quit question stands apart and either
 * finalizes the application or re-enters the login.
 */
#include "home/login/LoginLayouts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/stage/UIFactory.h"
#include "dialog/PauseModalDialog.h"
#include "home/login/LoginForm.h"
#include "home/login/LoginPlacements.h"
#include "shell/ContentsFWWrapper.h"

namespace lexoria {

using namespace platform;

void LoginLayouts::beginLayout() {
  LoadingIndicator::hide();
  ctx_.scene.deactivateButtons();
}

void LoginLayouts::endLayout() { ctx_.scene.activateButtons(); }

// Removes and disposes of the buttons at once, for a change of layout within an entry;
// forgetAccountButtons leaves that to the scene's remove pool.
void LoginLayouts::removeAccountButtons() {
  for (const auto& b : accountButtons_) {
    b->removeFromParent();
    b->dispose();
  }
  accountButtons_.clear();
}

void LoginLayouts::show(const char* layout, const Shown& shown) {
  layout_ = layout;
  ctx_.setVisible("loginForm", shown.loginForm);
  ctx_.setVisible("accountLogin", shown.accountLogin);
  ctx_.setVisible("logout", shown.logout);
  ctx_.setVisible("btnBack", shown.btnBack);
  // An unset option means "leave as it is", which differs from false, which hides the object.
  if (shown.btnClose) ctx_.setVisible("btnClose", *shown.btnClose);
  if (shown.bgSelectAccount) ctx_.setVisible("bgSelectAccount", *shown.bgSelectAccount);
}

void LoginLayouts::viewLogin(bool viewBack) {
  beginLayout();
  show("login", {.loginForm = true, .btnBack = viewBack, .btnClose = true, .bgSelectAccount = true});
  removeAccountButtons();
  endLayout();
}

void LoginLayouts::viewAccountLogin() {
  beginLayout();
  show("accountLogin", {.accountLogin = true, .btnClose = true, .bgSelectAccount = true});
  // The form has just been hidden, so its inputs must not go on holding the keyboard focus.
  form_.clearFocus();
  layoutAccountButton(false);
  endLayout();
}

// The close button and the band stay as the list before left them.
void LoginLayouts::viewLogout() {
  beginLayout();
  show("logout", {.logout = true, .btnBack = true, .btnClose = std::nullopt, .bgSelectAccount = std::nullopt});
  layoutAccountButton(true);
  endLayout();
  // No third account can be added from the log-out list.
  if (accountButtons_.size() == 2)
    if (auto add = std::dynamic_pointer_cast<ActivatableButton>(ctx_.byId("btn_add_account"))) add->deactivate();
}

void LoginLayouts::layoutAccountButton(bool isLogout) {
  removeAccountButtons();
  // The old buttons are already gone here, so without saved data the list is simply empty.
  if (!ctx_.accounts || !ctx_.accounts->existsData()) return;
  account_ = ctx_.accounts->load();
  if (!account_.isObject()) account_ = Value::object();
  std::vector<std::pair<std::string, std::string>> pairs;
  // An entry without its own uniq_id uses the key it is stored under.
  for (const auto& [key, entry] : account_.obj()) pairs.emplace_back(entry["uniq_id"].asString(key), entry["nickname"].asString());
  // Equal nicknames keep their stored order. The cut comes after sorting, so saved nicknames C, A,
  // B show A and B, wherever they stood in the record.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (pairs.size() > 2) pairs.resize(2);
  const std::string font = LoginContext::fontName();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto button = makeAccountButton(pairs[i].first, pairs[i].second, isLogout, font);
    // The first button sits at firstAccount, the second one accountStep below it.
    centreAt(*button, {kLoginAt.firstAccount.x, kLoginAt.firstAccount.y + static_cast<double>(i) * kLoginAt.accountStep});
    ctx_.scene.addChild(button);
    // Registration must happen before endLayout, so that activating the scene's buttons includes
    // this one.
    ctx_.scene.registerButtons(button);
    ctx_.scene.stageCarpenter->addRemovePool(button);
    accountButtons_.push_back(button);
  }
}

ActivatableButtonPtr LoginLayouts::makeAccountButton(const std::string& uid, const std::string& nickname, bool isLogout,
                                                     const std::string& font) {
  auto button = UIFactory::tapButton(AssetLookup::getTexture("btn_select_accout"), ctx_.guard([this, uid, isLogout] {
                                       Value entry = account_[uid];
                                       onAccountTapped_(entry, isLogout);
                                     }));
  button->setName(uid);
  // The inset is taken off both sides: a button 300 wide with an inset of 20 leaves 260 for the
  // name, which shrinks to fit.
  const double w = button->width(), h = button->height(), inset = kLoginAt.accountNameInset;
  auto label = UIFactory::label(
      nickname,
      {.size = kLoginAt.accountNameSize, .bold = true, .hAlign = "center", .vAlign = "center", .font = font.c_str()},
      Box{w - 2 * inset, h}, Fit::Shrink);
  label->setPosition(inset, 0);
  button->contents()->addChild(label);
  if (isLogout) {
    auto badge = AssetLookup::getImage("login_logout");
    // The badge straddles the top right corner. With a button 300 wide, a badge 40 square and an
    // inset of 5, it starts at x 275, y -15 and sticks out 15 on both sides.
    badge->setPosition(w - badge->width() / 2 - kLoginAt.badgeInset, -badge->height() / 2 + kLoginAt.badgeInset);
    button->contents()->addChild(badge);
  }
  return button;
}

void LoginLayouts::showQuitQuestion() {
  // The question's own button reaches it only weakly: the question holds its buttons.
  auto holder = std::make_shared<std::weak_ptr<PauseModalDialog>>();
  auto dialog = make<PauseModalDialog>(
      Value::object(), [] {},
      [holder] {
        auto* fw = ContentsFWWrapper::instance();
        if (fw && fw->isFinalizable()) return fw->finalize();
        // The question stays up for quitQuestionStay after the login is asked to start again, so
        // its buttons are deactivated first to stop a second tap.
        if (auto d = holder->lock())
          for (const auto& b : d->buttons()) b->deactivate();
        LoginContext::reenterLogin(Value());
        // The delayed step holds the dialog only weakly and does nothing if it has gone by then.
        callOnGlobalJuggler(kLoginAt.quitQuestionStay, [holder] {
          if (auto d = holder->lock()) d->dismiss();
        });
      },
      false);
  *holder = dialog;
  dialog->start();
}

}  // namespace lexoria
