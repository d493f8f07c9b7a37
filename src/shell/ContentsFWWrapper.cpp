/*
 * Holds the single device-integration object and gives default behaviour that a subclass can
 * override. The constructor registers the object in a static slot, and getInstance and instance
 * read it from there. Background handlers are remembered when added so that finalize can take them
 * off again before it exits the runtime. The update check asks the server for the published
 * version, turns both versions into integers and calls one of two callbacks.
 */
#include "shell/ContentsFWWrapper.h"

#include <stdexcept>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "platform/data/PercentEncoding.h"
#include "platform/runtime/Browser.h"
#include "platform/runtime/Runtime.h"
#include "shell/HardwareInfo.h"

namespace lexoria {

using platform::Runtime;

namespace {

// The slot does not own the object: whoever made it keeps it alive, and the destructor empties the
// slot.
ContentsFWWrapper*& slot() {
  static ContentsFWWrapper* s = nullptr;
  return s;
}

std::string trimmed(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  // The last index minus the first plus one is the length: in " ab " these are 2 and 1, so two
  // characters are kept.
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

ContentsFWWrapper::ContentsFWWrapper() {
  // Throws before the slot is written, so the first instance stays registered.
  if (slot()) throw std::logic_error("ContentsFWWrapper instance is already exists.");
  slot() = this;
}

ContentsFWWrapper::~ContentsFWWrapper() {
  // After forTest_reset a newer instance may hold the slot; the comparison keeps an older one's
  // destructor from clearing it.
  if (slot() == this) slot() = nullptr;
}

ContentsFWWrapper& ContentsFWWrapper::getInstance() {
  if (!slot()) throw std::logic_error("ContentsFWWrapper instance is not exists.");
  return *slot();
}

ContentsFWWrapper* ContentsFWWrapper::instance() { return slot(); }

void ContentsFWWrapper::forTest_reset() { slot() = nullptr; }

void ContentsFWWrapper::initialize() { platform::trace("ContentsFWWrapper is default version."); }

void ContentsFWWrapper::getSessionKey(const KeyCallback& callback) {
  // Answers at once, inside the call, with no key and code -1, so a caller never waits for a key
  // that will not come.
  if (callback) callback(std::nullopt, -1, "getSessionKey is not available.");
}

void ContentsFWWrapper::getHttpsSessionKey(const KeyCallback& callback) {
  if (callback) callback(std::nullopt, -1, "getHttpSessionKey is not available.");
}

void ContentsFWWrapper::addSleepEventListener(const platform::Listener& handler) {
  sleepHandler_ = handler;
  // One handler may serve as both sleep and home handler. It is then registered just once, by
  // whichever call comes first, so a single DEACTIVATE does not run it twice.
  if (handler && handler != homeHandler_) Runtime::instance().addEventListener(Runtime::DEACTIVATE, handler);
}

void ContentsFWWrapper::addHomeActivateEventListener(const platform::Listener& handler) {
  homeHandler_ = handler;
  if (handler && handler != sleepHandler_) Runtime::instance().addEventListener(Runtime::DEACTIVATE, handler);
}

void ContentsFWWrapper::addEnterForegroundEventListener(const platform::Listener& handler) {
  if (handler) Runtime::instance().addEventListener(Runtime::ACTIVATE, handler);
}

void ContentsFWWrapper::removeEnterForegroundEventListener(const platform::Listener& handler) {
  if (handler) Runtime::instance().removeEventListener(Runtime::ACTIVATE, handler);
}

void ContentsFWWrapper::openOnlineLessonApp(const std::optional<std::string>& entryPoint,
                                            const std::optional<std::string>& pinCode,
                                            const std::optional<std::string>& userName) {
  if (!entryPoint || !pinCode || !userName) {
    platform::trace("[ERROR] entryPoint, pinCode, userNameのいずれかがnullです");
    return;
  }
  std::vector<std::string> args = {"extra0=" + platform::escapeMultiByte(trimmed(*entryPoint)),
                                    "extra1=" + platform::escapeMultiByte(trimmed(*pinCode)),
                                    "extra2=" + platform::escapeMultiByte(trimmed(*userName))};
  // The PIN code never goes to the trace.
  platform::trace("[INFO] OnlineLesson app params : " + args[0] + "&" + args[2]);
  // The default hook does nothing; a subclass overrides it to start the lesson application with
  // these three arguments.
  _launchOnlineLesssonApp(args);
}

bool ContentsFWWrapper::openInBrowser(const std::string& address) {
  if (!platform::isBrowsableAddress(address)) {
    platform::trace("[ContentsFWWrapper] an address that is not http or https was not opened");
    return false;
  }
  return Runtime::instance().navigateToURL(address);
}

void ContentsFWWrapper::transitionOtherApk(const std::string& address, const std::vector<std::string>&) {
  // An empty address means there is nowhere to go, so the application ends instead. The extra
  // arguments are not used by this default.
  if (address.empty()) return finalize();
  openInBrowser(address);
}

void ContentsFWWrapper::launchOvraBrowser(const std::string& address) {
  if (address.empty()) return finalize();
  openInBrowser(address);
}

bool ContentsFWWrapper::shouldFinalizeOnDeactivated() const { return HardwareInfo::isTablet(HardwareInfo::getHardwareType()); }

bool ContentsFWWrapper::isFinalizable() const { return HardwareInfo::getHardwareType() != HardwareInfo::IOS; }

void ContentsFWWrapper::finalize() {
  auto& rt = Runtime::instance();
  if (sleepHandler_) {
    // When both fields hold the same handler there is one registration, and the home branch below
    // removes it.
    if (sleepHandler_ != homeHandler_) rt.removeEventListener(Runtime::DEACTIVATE, sleepHandler_);
    sleepHandler_.reset();
  }
  if (homeHandler_) {
    rt.removeEventListener(Runtime::DEACTIVATE, homeHandler_);
    homeHandler_.reset();
  }
  rt.exit(0);
}

std::string ContentsFWWrapper::getAppVersion() const { return Runtime::instance().applicationVersion(); }

std::string ContentsFWWrapper::getAppName() const { return Runtime::instance().applicationName(); }

std::optional<std::string> ContentsFWWrapper::callHomeLoading(const std::optional<std::string>&) { return std::nullopt; }

// Packs up to three dotted parts into one comparable number: "2.13.4" gives 2013004 and "3.1"
// gives 3001000. Parts that are absent count as 0, and whatever follows the third is ignored.
std::int32_t ContentsFWWrapper::getVersionNumberFromString(const std::string& version) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 3 && start <= version.size(); ++i) {
    std::size_t dot = version.find('.', start);
    std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    std::int64_t n = 0;
    std::size_t k = 0;
    bool neg = false;
    if (k < part.size() && (part[k] == '-' || part[k] == '+')) neg = part[k++] == '-';
    // Reading stops at the first character that is not a digit, so "4b" counts as 4 and "beta" as
    // 0. The limit on n keeps a part below 10^12, so even the first part times 1000000 fits 64
    // bits.
    for (; k < part.size() && part[k] >= '0' && part[k] <= '9' && n < 100000000000LL; ++k) n = n * 10 + (part[k] - '0');
    parts[i] = neg ? -n : n;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  std::int64_t v = parts[0] * 1000000 + parts[1] * 1000 + parts[2];
  // Keeps the low 32 bits as a signed number. Versions with a major part from 0 to 2146 and
  // smaller parts below 1000 fit without wrapping and keep their order.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu));
}

bool ContentsFWWrapper::is64Architecture(const std::string& version) {
  if (HardwareInfo::getHardwareType() != HardwareInfo::ANDROID) return false;
  std::size_t dot = version.find('.');
  if (dot == std::string::npos) return false;
  std::int64_t minor = 0;
  // Only the second part decides: on Android "2.113.0" gives 113 and true, "2.13.0" gives 13 and
  // false. The limit on minor prevents overflow on long digit runs.
  for (std::size_t k = dot + 1; k < version.size() && version[k] >= '0' && version[k] <= '9' && minor < 1000000; ++k)
    minor = minor * 10 + (version[k] - '0');
  return minor >= ANDROID_64_THRESHOLD;
}

void ContentsFWWrapper::checkForceUpdates(std::function<void(const std::string&, const std::string&)> onUpdateExists,
                                          std::function<void()> onNext) {
  LoadingIndicator::show(true);
  std::string running = getAppVersion();
  LXQVServerAPIClient::getInstance().getHomeVersion(
      [running, onUpdateExists, onNext](bool ok, std::uint32_t code, std::shared_ptr<HomeVersion> v) {
        LoadingIndicator::hide();
        if (!ok || !v) {
          platform::trace("[ERROR] HomeVersionを呼び出せませんでした : resultCode=" + std::to_string(code));
          // A failed version request does not stop the start: it continues as if no update were
          // needed.
          if (onNext) onNext();
          return;
        }
        platform::trace("[ContentsFWWrapper] requiredUpdate=" + std::to_string(v->requiredUpdate) + " published=" +
                        v->version + " running=" + running);
        std::int64_t published = getVersionNumberFromString(v->version);
        std::int64_t current = getVersionNumberFromString(running);
        // 64-bit builds carry a minor part raised by 100, so the published number is raised
        // likewise. Published "2.13.0" becomes 2013000 + 100000 = 2113000, which equals a running
        // "2.113.0", and no update is asked for.
        if (is64Architecture(running)) published += 100 * 1000;
        if (v->requiredUpdate == 1 && current < published) {
          if (onUpdateExists) onUpdateExists(v->version, v->url);
        } else if (onNext) {
          onNext();
        }
      });
}

}  // namespace lexoria
