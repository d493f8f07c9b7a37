#include "memberapi/LXQVServerAPIClient.h"

#include <sstream>
#include <stdexcept>

#include "memberapi/LXServerAPIClientForDevice.h"
#include "memberapi/events/LexoriaResultEvent.h"
#include "memberapi/util/LogMask.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {

struct InstanceState {
  std::shared_ptr<LXQVClientHost> host;
  LXQVServerAPIClient::Factory dummyFactory;
  std::function<void()> successObserver;
};
InstanceState& state() {
  static InstanceState s;
  return s;
}

}  // namespace

// ---- instance -------------------------------------------------------------------------------

std::unique_ptr<LXQVServerAPIClient>& LXQVServerAPIClient::instanceSlot() {
  static std::unique_ptr<LXQVServerAPIClient> instance;
  return instance;
}

LXQVServerAPIClient& LXQVServerAPIClient::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    auto settings = memberApiSettings();
    if (settings->debug && settings->debugUseDummyLXServerAPIClient) {
      if (state().dummyFactory) slot = state().dummyFactory();
      else platform::trace("[LXQVServerAPIClient] no developer client registered: the device client is used");
    }
    if (!slot) slot = std::make_unique<LXServerAPIClientForDevice>();
  }
  return *slot;
}

void LXQVServerAPIClient::setHost(std::shared_ptr<LXQVClientHost> host) { state().host = std::move(host); }
std::shared_ptr<LXQVClientHost> LXQVServerAPIClient::host() { return state().host; }
void LXQVServerAPIClient::setDummyClientFactory(Factory factory) { state().dummyFactory = std::move(factory); }
void LXQVServerAPIClient::disposeInstance() { instanceSlot().reset(); }
void LXQVServerAPIClient::setSuccessObserver(std::function<void()> observer) {
  state().successObserver = std::move(observer);
}

LXQVServerAPIClient::LXQVServerAPIClient(std::shared_ptr<LXQVClientHost> host,
                                         std::shared_ptr<const MemberApiSettings> settings)
    : host_(std::move(host)), messages_(host_ ? host_->appName() : std::string()) {
  if (!host_) throw std::logic_error("LXQVServerAPIClient: no host installed");
  if (!settings) settings = memberApiSettings();
  const std::string deviceId = host_->apiDeviceId();
  // Saved-account logins prove the member with this id's digest: it is a credential, never logged.
  platform::trace(std::string("UUID-") + (deviceId.empty() ? "" : "********"));
  manager = std::make_unique<LexoriaQvManager>(static_cast<int>(getLXOSType()), deviceId, settings->accessMode,
                                               "./stub/", settings);
  std::weak_ptr<LXQVClientHost> weakHost = host_;
  manager->setBusyHandler([weakHost](bool busy) {
    if (auto h = weakHost.lock()) h->showBusy(busy);
  });
}

LXQVServerAPIClient::~LXQVServerAPIClient() = default;

// ---- state ----------------------------------------------------------------------------------

void LXQVServerAPIClient::unique_id(const std::string& id) {
  manager->uniqueId(id);
  host_->loadUserPreference(id.empty() ? std::nullopt : std::optional<std::string>(id));
}

void LXQVServerAPIClient::clearCachedSummary() {
  cachedSessionKey.reset();
  cachedSummary.reset();
  cachedShortTermSummary.reset();
}

std::uint32_t LXQVServerAPIClient::getLXOSType() const {
  const std::string kind = host_->hardwareType();
  if (kind == "Tavimo" || kind == "Tavimo_2" || kind == "Tavimo_QV") return LexoriaQvManager::OS_HALVEN_BROWSER;
  if (kind == "iOS") return LexoriaQvManager::OS_IOS;
  if (kind == "Android") return LexoriaQvManager::OS_ANDROID;
  if (kind == "Desktop" || kind == "Desktop_NoGPU") {
    const std::string os = host_->osType();
    if (os == "OS_Windows") return LexoriaQvManager::OS_WINDOWS;
    if (os == "OS_Mac") return LexoriaQvManager::OS_MAC;
  }
  return LexoriaQvManager::OS_UNKNOWN;
}

std::string LXQVServerAPIClient::getMessageFromResultCode(std::uint32_t code, const Text& messageCode) const {
  return messages_.message(code, messageCode);
}

std::string LXQVServerAPIClient::messageOrSystemError(std::uint32_t code) const {
  return messages_.messageOrSystemError(code);
}

void LXQVServerAPIClient::returnToLogin() {
  clearCachedSummary();
  host_->gotoLogin();
}

std::string LXQVServerAPIClient::replyLogText(const pugi::xml_document& doc, std::size_t maxChars) {
  // Unindented: indentation grows with depth on every line, which makes a deep reply's log
  // quadratic in its size.
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return maskForLog(out.str(), maxChars);
}

void LXQVServerAPIClient::logReply() const {
  std::string text;
  if (auto doc = manager->getResponse()) text = replyLogText(*doc, kMaxLoggedChars);
  platform::trace(std::string(80, '<'));
  platform::trace(text);
  platform::trace(std::string(80, '>'));
}

// ---- waiting for a reply --------------------------------------------------------------------

void LXQVServerAPIClient::executeAPI(const std::function<void()>& start, std::vector<ReplyPair> pairs) {
  // Later pairs of one type replace earlier ones.
  std::map<std::string, Handler> byType;
  for (auto& p : pairs) byType[p.type] = std::move(p.handler);

  // The manager owns the listeners and they share this list of each other. It refers to them
  // weakly: a call still waiting when the manager goes must not keep its callbacks alive.
  struct Waiting {
    std::vector<std::pair<std::string, std::weak_ptr<platform::Listener::element_type>>> listeners;
  };
  auto waiting = std::make_shared<Waiting>();
  LexoriaQvManager* mgr = manager.get();
  auto stopWaiting = [mgr](Waiting& w) {
    for (auto& [t, weak] : w.listeners)
      if (platform::Listener l = weak.lock()) mgr->removeEventListener(t, l);
    w.listeners.clear();
  };
  // The request that `start` is about to make; a refusal is dispatched inside `start` already.
  const std::uint64_t mine = mgr->lastRequestNumber() + 1;
  std::vector<std::pair<std::string, platform::Listener>> made;
  for (auto& [type, handler] : byType) {
    auto listener = platform::makeListener([this, mine, waiting, stopWaiting, handler = handler](platform::Event& e) {
      if (manager->dispatchingRequest() != mine) return;  // another request's event of the same type
      auto keep = waiting;  // removing the listeners drops the references they hold
      auto run = handler;
      stopWaiting(*keep);
      logReply();
      auto* result = dynamic_cast<LexoriaResultEvent*>(&e);
      const bool succeeded = result && result->resultCode == RESULTCODE_SUCCESS;
      run(e);
      if (succeeded)
        if (auto observer = state().successObserver) observer();
    });
    waiting->listeners.emplace_back(type, listener);
    made.emplace_back(type, std::move(listener));
  }
  for (auto& [t, l] : made) mgr->addEventListener(t, l);
  made.clear();
  try {
    start();
  } catch (...) {
    // The number was not taken: the next request must not find these listeners.
    if (mgr->lastRequestNumber() < mine) stopWaiting(*waiting);
    throw;
  }
  if (mgr->lastRequestNumber() < mine) stopWaiting(*waiting);  // nothing was started: nothing will answer
}

}  // namespace lexoria
