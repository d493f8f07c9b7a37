/*
 * Answers the member API's requests to the application by passing them to the preferences, the
 * hardware query, the login scene and the loading indicator. The app name, home loading and
 * session keys come from ContentsFWWrapper when it has an instance; otherwise a fixed name, no
 * action or the base class's answer takes their place. The one piece of state is busyShown_, which
 * ties showBusy(false) to the showBusy(true) that opened the indicator.
 */
#include "shell/ShellClientHost.h"

#include "WyPlatform/flow/GlobalDelay.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "config/LessonResults.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "content/ResourceDownloader.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/HardwareInfo.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

void ShellClientHost::setContentCookie(const std::string& cookie) { ResourceDownloader::setCookie(cookie); }

void ShellClientHost::loadUserPreference(const std::optional<std::string>& uniqueId) {
  Preference::current().saved().loadUserPreference(uniqueId);
}

void ShellClientHost::gotoLogin() { ScenesPreference::gotoLogin(); }

std::string ShellClientHost::apiDeviceId() { return LessonResults::getApiDeviceId(); }

std::string ShellClientHost::hardwareType() { return HardwareInfo::getHardwareType(); }

std::string ShellClientHost::osType() { return HardwareInfo::getOSType(); }

std::string ShellClientHost::appName() {
  if (auto* fw = ContentsFWWrapper::instance()) return fw->getAppName();
  return "Lexoria QV";
}

bool ShellClientHost::homeLoadingAvailable() {
  auto* fw = ContentsFWWrapper::instance();
  return fw && fw->homeLoadingAvailable();
}

void ShellClientHost::callHomeLoading() {
  if (auto* fw = ContentsFWWrapper::instance()) fw->callHomeLoading();
}

void ShellClientHost::getHttpsSessionKey(const KeyAnswer& answer) {
  auto* fw = ContentsFWWrapper::instance();
  if (!fw) return LXQVClientHost::getHttpsSessionKey(answer);
  // The lambda holds its own copy, because the parameter is a reference that may be gone when the
  // key arrives. The int code is cast to unsigned, so -1 would reach the answer as 4294967295.
  auto a = answer;
  fw->getHttpsSessionKey([a](const std::optional<std::string>& key, int code, const std::string& message) {
    if (a) a(key, static_cast<std::uint32_t>(code), message);
  });
}

void ShellClientHost::getSessionKey(const KeyAnswer& answer) {
  auto* fw = ContentsFWWrapper::instance();
  if (!fw) return LXQVClientHost::getSessionKey(answer);
  auto a = answer;
  fw->getSessionKey([a](const std::optional<std::string>& key, int code, const std::string& message) {
    if (a) a(key, static_cast<std::uint32_t>(code), message);
  });
}

void ShellClientHost::delayedCall(double seconds, std::function<void()> fn) {
  callOnGlobalJuggler(seconds, std::move(fn));
}

void ShellClientHost::showBusy(bool busy) {
  // Without its dimming layer: the modal count stays as the screens keep it. A screen that shows
  // the indicator itself keeps it after the request.
  if (busy) {
    // Calls are not counted: after two showBusy(true) in a row, the first showBusy(false) hides
    // the indicator.
    if (LoadingIndicator::isShowing()) return;
    LoadingIndicator::show(false);
    busyShown_ = true;
    return;
  }
  // Asked again because someone else may have hidden the indicator since; the flag is cleared in
  // either case.
  if (busyShown_ && LoadingIndicator::isShowing()) LoadingIndicator::hide();
  busyShown_ = false;
}

}  // namespace lexoria
