/*
 * Logs a member in through a chain of three asynchronous requests, each started from the callback
 * of the one before, and hands over to postLogin_ once the unique id has been obtained. Every
 * callback is wrapped in ctx_.guard, and the chain keeps no state of its own: the session key is
 * passed straight into the last request. The loading indicator shown at the start is still up at
 * the handover, and PostLoginSequence or LoginRouting hides it later.
 */
#include "home/login/SessionKeyLogin.h"

#include "WyPlatform/modal/LoadingIndicator.h"
#include "home/login/LoginErrorDialog.h"
#include "home/login/PostLoginSequence.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "shell/ContentsFWWrapper.h"

namespace lexoria {

void SessionKeyLogin::start() {
  LoadingIndicator::show(true);
  ContentsFWWrapper::getInstance().getHttpsSessionKey(
      ctx_.guard([this](const std::optional<std::string>& key, int code, const std::string& message) {
        onHttpsSessionKey(key, code, message);
      }));
}

// The key of this first step is not used.
void SessionKeyLogin::onHttpsSessionKey(const std::optional<std::string>& key, int code, const std::string& message) {
  // An absent key marks the failure here, not the code, which is cast to the unsigned type the
  // error dialog takes.
  if (!key) return failed(static_cast<std::uint32_t>(code), message);
  ContentsFWWrapper::getInstance().getSessionKey(
      ctx_.guard([this](const std::optional<std::string>& sessionKey, int failure, const std::string& text) {
        onSessionKey(sessionKey, failure, text);
      }));
}

void SessionKeyLogin::onSessionKey(const std::optional<std::string>& key, int code, const std::string& message) {
  if (!key) return failed(static_cast<std::uint32_t>(code), message);
  ctx_.apiClient->getUniqueId(*key, ctx_.guard([this](bool ok, std::uint32_t failure, const Text&, const Text&,
                                                       const Text& text) { onUniqueId(ok, failure, text); }));
}

void SessionKeyLogin::onUniqueId(bool ok, std::uint32_t code, const Text& message) {
  if (ok) return postLogin_.start();
  auto& fw = ContentsFWWrapper::getInstance();
  // Code 101 goes to the integration's own home loading when that is available, and no dialog is
  // opened. Otherwise it is handled like the remaining codes.
  if (code == 101 && fw.homeLoadingAvailable()) {
    fw.callHomeLoading();
    return;
  }
  failed(code, message);
}

// Without a form to return to, 102 and 103 show the dialog like any other code.
void SessionKeyLogin::failed(std::uint32_t code, const std::optional<std::string>& message) {
  // These two bypass onApiError() and go directly to displayError().
  if (code == 102 || code == 103) return errors_.displayError(code, message);
  errors_.onApiError(code, message);
}

}  // namespace lexoria
