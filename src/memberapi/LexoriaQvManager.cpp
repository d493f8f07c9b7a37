/*
 * Fixes the base URL from the access mode at construction, then tracks the requests that run
 * against it. The service methods here go through start(), which numbers a request and lists it in
 * inflight_ (which owns it) and, unless it is an error report, in waited_ (which drives the busy
 * signal) before sending. Once the request's event has been raised, requestFinished() takes it off
 * both lists. The requests share one Variables object, so they see the same URL, device digest and
 * last reply.
 */
#include "memberapi/LexoriaQvManager.h"

#include <algorithm>

#include "memberapi/components/clsIf_GetOneTimeKey.h"
#include "memberapi/components/clsIf_GetSessionKey.h"
#include "memberapi/components/clsIf_Login.h"
#include "memberapi/components/clsIf_LoginHalvenBrowser.h"
#include "memberapi/components/clsIf_Logout.h"
#include "memberapi/components/clsIf_UpdateSession.h"
#include "memberapi/components/clsIf_UpdateSessionHalvenBrowser.h"
#include "memberapi/util/ValueUtil.h"
#include "platform/core/RunLoop.h"

namespace lexoria {

namespace {

std::string serverBase(const std::string& origin) {
  // An unset origin stays empty instead of turning into a bare path. Otherwise trailing slashes go
  // first, because API_PATH brings its own: "host//" becomes "host/qv-api/open/1/".
  if (origin.empty()) return {};
  std::string base = origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + LexoriaQvManager::API_PATH;
}

std::string joinFolder(std::string folder, std::string_view rest) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(rest);
}

}  // namespace

// The result is either empty (unknown mode, or no server or folder configured) or ends in '/', so
// a relative path can be appended as it is.
std::string LexoriaQvManager::chooseBaseUrl(int mode, const std::string& stubUrl, const MemberApiSettings& s) {
  switch (mode) {
    case MODE_RELEASE: return serverBase(s.releaseServer);
    case MODE_STAGING: return serverBase(s.stagingServer);
    case MODE_11: case MODE_12: case MODE_13: case MODE_14: case MODE_15:
      // MODE_11 is slot 0, so mode 13 reads testServers[2]; the cases above keep the index within
      // the five slots.
      return serverBase(s.testServers[static_cast<std::size_t>(mode - MODE_11)]);
    case MODE_STUB: {
      std::string url = stubUrl;
      // "./stub/" names the folder beside the application.
      if (url.rfind("./", 0) == 0 && !s.applicationFolder.empty()) url = joinFolder(s.applicationFolder, url.substr(2));
      if (!url.empty() && url.back() != '/') url += '/';
      return url;
    }
    case MODE_STUB2:
      return s.desktopFolder.empty() ? std::string() : joinFolder(s.desktopFolder, "stub/");
    default: return {};
  }
}

LexoriaQvManager::LexoriaQvManager(int osType, std::string_view deviceUuid, int accessMode, std::string stubUrl,
                                   std::shared_ptr<const MemberApiSettings> settings)
    : settings_(settings ? std::move(settings) : memberApiSettings()), vars_(std::make_shared<Variables>()) {
  vars_->setOsType(osType);
  // Only the digest of the device UUID ever leaves the manager.
  vars_->setDeviceIdHash(ValueUtil::getHashValue(deviceUuid).value_or(""));
  vars_->setApiVer(settings_->apiVersion);
  vars_->setLxUrl(chooseBaseUrl(accessMode, stubUrl, *settings_));
  // Set ahead of the traces below, so that in release mode they, the access URL included, already
  // fall under LOG_LEVEL_NONE.
  if (accessMode == MODE_RELEASE) Logger::setLogLevel(Logger::LOG_LEVEL_NONE);
  log_.debug("LXAPI");
  log_.debug("os type=" + std::to_string(osType));
  log_.debug("access mode=" + std::to_string(accessMode));
  log_.debug("access url=" + vars_->getLxUrl());
  log_.debug("apiVer=" + std::to_string(vars_->getApiVer()));
}

LexoriaQvManager::~LexoriaQvManager() {
  // The timer's callback captures this, so it is dropped first. A handler that was told true is
  // then told false, as nothing later could end its busy state.
  busyTimer_.reset();
  if (busy_ && busyHandler_) busyHandler_(false);
  for (auto& r : inflight_) r->cancel();
}

// A lone request answered after 0.4 s never reaches the handler, because emptying waited_ drops
// the timer. A second request started meanwhile does not restart it: the delay runs from the
// moment waited_ stopped being empty.
void LexoriaQvManager::updateBusy() {
  if (waited_.empty()) {
    busyTimer_.reset();
    if (!busy_) return;
    busy_ = false;
    if (busyHandler_) busyHandler_(false);
    return;
  }
  if (busy_ || busyTimer_) return;
  busyTimer_ = platform::RunLoop::main().setTimeout(BUSY_DELAY, [this] {
    busyTimer_.release();
    busy_ = true;
    if (busyHandler_) busyHandler_(true);
  });
}

void LexoriaQvManager::requestFinished(clsIf_Base* request) {
  if (auto w = std::find(waited_.begin(), waited_.end(), request); w != waited_.end()) {
    waited_.erase(w);
    updateBusy();
  }
  // Looked up after updateBusy(), whose handler may start a request and so reallocate inflight_;
  // an iterator taken earlier could dangle.
  auto it = std::find_if(inflight_.begin(), inflight_.end(), [&](const auto& p) { return p.get() == request; });
  if (it == inflight_.end()) return;
  // The request is still on the stack (inside its loader's callback): drop it on a later step.
  std::shared_ptr<clsIf_Base> keep = std::move(*it);
  inflight_.erase(it);
  platform::RunLoop::main().post(0, [keep] {});
}

// If a listener for request 4 starts request 5 and that is refused at once, dispatching_ goes 4, 5
// and back to 4 for the remaining listeners.
void LexoriaQvManager::dispatchRequestEvent(std::uint64_t request, platform::Event& event) {
  // Restored on the way out: a listener may start a request that is refused (and dispatched) at once.
  struct Restore {
    std::uint64_t& slot;
    std::uint64_t outer;
    ~Restore() { slot = outer; }
  } restore{dispatching_, dispatching_};
  dispatching_ = request;
  dispatchEvent(event);
}

void LexoriaQvManager::login(std::optional<std::string_view> userId, std::optional<std::string_view> password) {
  start<clsIf_Login>(userId, password);
}
void LexoriaQvManager::logout() { start<clsIf_Logout>(); }
void LexoriaQvManager::updateSession() { start<clsIf_UpdateSession>(); }
void LexoriaQvManager::getSessionKey() { start<clsIf_GetSessionKey>(); }
void LexoriaQvManager::loginHalvenBrowser(std::optional<std::string_view> sessionKey) {
  start<clsIf_LoginHalvenBrowser>(sessionKey);
}
void LexoriaQvManager::updateSessionHalvenBrowser(std::optional<std::string_view> sessionKey) {
  start<clsIf_UpdateSessionHalvenBrowser>(sessionKey);
}
void LexoriaQvManager::getOneTimeKey() { start<clsIf_GetOneTimeKey>(); }

}  // namespace lexoria
