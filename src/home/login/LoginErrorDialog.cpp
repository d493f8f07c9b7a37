/*
 * Turns a result code from the member server into what the member sees next. onApiError sends 102
 * and 103 back to an emptied form and passes other codes to displayError, which changes scene for
 * 400 and otherwise opens a dialog after a delay. The dialog then waits for open modals to go, and
 * its buttons re-enter the login, end the application or open the member page. A failure on the
 * way to that page comes back through onApiError, so it can raise a further dialog.
 */
#include "home/login/LoginErrorDialog.h"

#include <exception>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "dialog/ModalDialog.h"
#include "home/login/LoginForm.h"
#include "home/login/LoginLayouts.h"
#include "home/login/LoginPlacements.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "platform/data/PercentEncoding.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

// The message in its area at the dialog's centre.
TextFieldPtr messageText(const std::string& message) {
  // The named string keeps the characters behind c_str() alive during the label call.
  const std::string font = LoginContext::fontName();
  auto text = UIFactory::label(message,
                               {.size = kLoginAt.dialogTextSize,
                                .color = 0x666666,
                                .bold = true,
                                .hAlign = "center",
                                .vAlign = "center",
                                .font = font.c_str()},
                               *kLoginAt.dialogText.box, Fit::Clip);
  place(*text, kLoginAt.dialogText);
  return text;
}

// The name serves twice, as the texture to look up and as the button's object name.
ActivatableButtonPtr dialogButton(const char* name, std::function<void()> onTap, const Placement& at) {
  auto b = UIFactory::tapButton(AssetLookup::getTexture(name), std::move(onTap));
  centreAt(*b, at);
  b->setName(name);
  return b;
}

}  // namespace

void LoginErrorDialog::reset() {
  dialog_.reset();
  buttons_.clear();
}

void LoginErrorDialog::onApiError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
  if (resultCode == 102 || resultCode == 103) {
    form_.clear();
    return layouts_.viewLogin(false);
  }
  displayError(resultCode, errorText);
}

void LoginErrorDialog::displayError(std::uint32_t resultCode, const std::optional<std::string>& errorText) {
  LoadingIndicator::hide();
  if (resultCode == 400)
    return LoginContext::gotoScene(SceneNames::MAINTENANCE, Value::object({{"error", errorText.value_or("")}}));
  // The visit guard drops the dialog if this entry ends during the delay, so an old error cannot
  // appear over a later entry.
  callOnGlobalJuggler(kLoginAt.dialogDelay, ctx_.visitGuard([this, resultCode] { dialogDue(resultCode); }));
}

void LoginErrorDialog::dialogDue(std::uint32_t resultCode) {
  openDialog(resultCode);
  ctx_.scene.activateButtons();
}

std::string LoginErrorDialog::messageForResultCode(const LXQVServerAPIClient& client, std::uint32_t code) {
  try {
    return client.getMessageFromResultCode(code);
  } catch (const std::exception&) {
    // For a code 9999 that the client rejects by throwing, the text is the message for 1000
    // followed by "(9999)".
    return client.messageOrSystemError(1000) + "(" + std::to_string(code) + ")";
  }
}

std::string LoginErrorDialog::memberPageAddress(const std::string& ssoUrl, const std::string& oneTimeKey,
                                                const std::string& ssoAppId, const std::string& topPortalUrl) {
  return ssoUrl + "?onetimeid=" + escapeMultiByte(oneTimeKey) + "&app_id=" + escapeMultiByte(ssoAppId) +
         "&next=" + escapeMultiByte(topPortalUrl);
}

void LoginErrorDialog::openDialog(std::uint32_t resultCode) {
  // Code 503 adds kickout to the parameters of the next login entry; the other codes carry cut
  // alone.
  Value reentry = resultCode == 503 ? Value::object({{"cut", true}, {"kickout", true}}) : Value::object({{"cut", true}});
  std::string message =
      messageForResultCode(ctx_.apiClient ? *ctx_.apiClient : LXQVServerAPIClient::getInstance(), resultCode);
  // Message and re-entry parameters are settled now and captured by value, since showDialog may
  // run later, once other modals have gone.
  ModalLayer::waitModalLayerDismissed(
      ctx_.guard([this, resultCode, reentry, message] { showDialog(resultCode, reentry, message); }));
}

void LoginErrorDialog::showDialog(std::uint32_t resultCode, const Value& reentry, const std::string& message) {
  auto dialog = make<ModalDialog>(Value::object({{"setCloseButton", resultCode == 111}}));
  // The dialog holds its buttons, and they the dialog only weakly.
  std::weak_ptr<ModalDialog> wd = dialog;
  dialog->contents()->addChild(messageText(message));
  // The dialog is dismissed before leaving. If it no longer exists, the exit or re-entry still
  // happens.
  auto ok = [wd, resultCode, reentry] {
    if (auto d = wd.lock()) d->dismiss();
    if (resultCode == 109) return ScenesPreference::exitApplication();
    LoginContext::reenterLogin(reentry);
  };
  // Only the opening is bound to the scene by the guard; the dismissal works through the weak
  // pointer alone.
  auto myPage = [wd, open = std::function<void()>(ctx_.guard([this] { openMyPage(); }))] {
    if (auto d = wd.lock()) d->dismiss();
    open();
  };
  std::vector<ActivatableButtonPtr> buttons;
  // OK moves to the left place when a second button is needed; 504 and 505 share its action and
  // differ only in its picture.
  if (resultCode == 504 || resultCode == 505)
    buttons = {dialogButton("btnOk", ok, kLoginAt.dialogLeftButton),
               dialogButton(resultCode == 504 ? "btnMypage" : "btn_profile", myPage, kLoginAt.dialogRightButton)};
  else
    buttons = {dialogButton("login_ok", ok, kLoginAt.dialogButton)};
  for (const auto& b : buttons) dialog->contents()->addChild(b);
  // The buttons are activated when the dialog reports its start and deactivated on dismissal,
  // which limits taps to the time between.
  dialog->setOnStarted([buttons] {
    for (const auto& b : buttons) b->activate();
  });
  dialog->setOnDismiss([buttons] {
    for (const auto& b : buttons) b->deactivate();
    return Value();
  });
  // With 111 the close button runs the same action as OK, so closing also re-enters the login.
  if (resultCode == 111)
    dialog->setOnClosePushed([ok = UIFactory::tapped(ok)] {
      ok();
      return Value(false);  // ok has closed the dialog already
    });
  dialog_ = dialog;
  buttons_ = buttons;
  dialog->start();
}

void LoginErrorDialog::openMyPage() {
  openMemberPage(*ctx_.apiClient, ctx_.guard([this](std::uint32_t code, const std::optional<std::string>& message) {
    onApiError(code, message);
  }));
}

void LoginErrorDialog::openMemberPage(LXQVServerAPIClient& client,
                                      std::function<void(std::uint32_t, const std::optional<std::string>&)> onFailure) {
  auto& fw = ContentsFWWrapper::getInstance();
  Preference& p = Preference::current();
  // Where home loading is available it replaces the browser route altogether, and no one-time key
  // is requested.
  if (fw.homeLoadingAvailable()) {
    fw.callHomeLoading(p.ovraHomeLoadingUrl());
    return;
  }
  LoadingIndicator::show(true);
  // The callback owns a copy of onFailure, because the answer can arrive after this function has
  // returned.
  client.getOneTimeKey([onFailure](bool, const LXQVServerAPIClient::Text& key, std::uint32_t code,
                                   const LXQVServerAPIClient::Text& message) {
    LoadingIndicator::hide();
    // Success is judged by whether a key came; the callback's first argument is ignored.
    if (!key) {
      if (onFailure) onFailure(code, message);
      return;
    }
    Preference& pr = Preference::current();
    std::string address = memberPageAddress(pr.ssoUrl(), *key, pr.ssoAppId(), pr.topPortalUrl());
    // rfind with position 0 tests the beginning only. An empty sign-on address would give a text
    // starting with "?onetimeid=", which fails here too.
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
