#include "memberapi/LXQVServerAPIClient.h"

#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXServerAPIClientForDevice.h"
#include "memberapi/events/HomeVersionResultEvent.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LexoriaResultEvent.h"
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/MemberSettingResultEvents.h"
#include "memberapi/events/NoticeInfoResultEvent.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"
#include "memberapi/events/PostShortTermLessonResultEvent.h"
#include "memberapi/events/SessionKeyResultEvent.h"
#include "memberapi/events/ShortTermSummaryResultEvent.h"
#include "memberapi/events/StepClearPaceResultEvent.h"
#include "memberapi/events/StudyHistoryResultEvent.h"
#include "memberapi/events/StudyRecordResultEvent.h"
#include "memberapi/events/SummaryResultEvent.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"
#include "memberapi/events/UpdateSessionResultEvent.h"
#include "memberapi/util/LogMask.h"
#include "platform/core/Trace.h"

namespace lexoria {

namespace {

using Text = LXQVServerAPIClient::Text;
constexpr const char* ERROR_EVENT = LexoriaErrorEvent::ERROR;
constexpr std::uint32_t SYSTEM_ERROR = LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR;

std::uint32_t resultCodeOf(const platform::Event& e) {
  auto* r = dynamic_cast<const LexoriaResultEvent*>(&e);
  return r ? r->resultCode : SYSTEM_ERROR;
}

// The transport error's code and message; anything else counts as an unusable reply.
std::pair<std::uint32_t, std::string> errorOf(const platform::Event& e) {
  if (auto* r = dynamic_cast<const LexoriaErrorEvent*>(&e)) return {r->code, r->message};
  return {SYSTEM_ERROR, {}};
}

template <class E>
Text errorCodeOf(const E& e) {
  if constexpr (requires { e.errorCode; }) {
    if constexpr (std::is_same_v<std::decay_t<decltype(e.errorCode)>, std::string>) {
      return e.errorCode.empty() ? Text{} : Text{e.errorCode};
    } else {
      return e.errorCode;
    }
  } else {
    return std::nullopt;
  }
}

std::optional<std::string_view> view(const Text& t) {
  return t ? std::optional<std::string_view>(*t) : std::nullopt;
}

struct InstanceState {
  std::shared_ptr<LXQVClientHost> host;
  LXQVServerAPIClient::Factory dummyFactory;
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

LXQVServerAPIClient::LXQVServerAPIClient(std::shared_ptr<LXQVClientHost> host,
                                         std::shared_ptr<const MemberApiSettings> settings)
    : host_(std::move(host)) {
  if (!host_) throw std::logic_error("LXQVServerAPIClient: no host installed");
  if (!settings) settings = memberApiSettings();
  const std::string deviceId = host_->apiDeviceId();
  platform::trace("UUID-" + deviceId);
  manager = std::make_unique<LexoriaQvManager>(static_cast<int>(getLXOSType()), deviceId, settings->accessMode,
                                               "./stub/", settings);
  const std::string appName = host_->appName();
  resultCodeMessage = {
      {0, "正常終了"},
      {100, "会員番号もしくはパスワードがまちがっています。会員番号とパスワードを確認して、もう一度ログインしてください。\n（100）"},
      {101, "エラーが発生しました。お手数ですが、アプリを終了し、もう一度、起動してください。\n（101）"},
      {102, "エラーが発生しました。しばらくお待ちいただいてから、再度お試しください。再度お試しいただいても解決しない場合は「受講ルールBOOK」に記載されている「会員向けお問い合わせ窓口」までお問い合わせください。\n（102）"},
      {103, "エラーが発生しました。しばらくお待ちいただいてから、再度お試しください。再度お試しいただいても解決しない場合は「受講ルールBOOK」に記載されている「会員向けお問い合わせ窓口」までお問い合わせください。\n（103）"},
      {104, "パスワードを所定回数以上まちがえて入力されたため、一時的にログイン機能をロックしました。ロックはおよそ１時間後に解除されますので、ハルヴェンからお伝えしている正しい情報でログインしなおしてください。\n（104）"},
      {105, "この会員番号では<Lexoria 中学・高校4技能講座>を利用することができません。会員番号とパスワードを確認して、もう一度ログインしてください。\n（105）"},
      {106, "エラーが発生しました。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（106）"},
      {107, "エラーが発生しました。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（107）"},
      {108, "この会員番号は、ご利用期間外です。契約開始月の前月20日からご利用可能となります。\n（108）"},
      {109, "この会員番号は、現在、利用が制限されております。「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（109）"},
      {110, "エラーが発生しました。「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（110）"},
      {111, "ご利用の会員番号は退会等の理由により、＜LX中高アプリ＞の利用が制限されています。\n＜LX中高 Myページ＞は、最終受講月の翌々月末までご利用可能です。\n（111）"},
      {200, "エラーが発生しました。\n（200）"},
      {201, "このニックネームを登録いただくことはできません。"},
      {202, "APIバージョンが一致していません。"},
      {300, "エラーが発生しました。お手数ですが、再度、ログインしてください。\n（300）"},
      {400, "メンテナンス中"},
      {403, "この会員番号では<Lexoria 中学・高校4技能講座>を利用することができません。会員番号とパスワードを確認して、もう一度ログインしてください。\n（403）"},
      {500, "サーバーからの応答がありません。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（500）"},
      {501, "サーバーからの応答がありません。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（501）"},
      {502, "インターネットに接続されていません。通信環境をお確かめください。\n（502）"},
      {503, "別の端末からログインされました。もう一度、ログインしてください。\n（503）"},
      {504, "レベルチェックの受検が完了していないため、アプリを開始できません。LX中高Myページよりログインして、レベルチェックを完了してください。\n（504）"},
      {505, "プロフィール登録が完了していないため、アプリを開始できません。\nLX中高Myページよりログインして、プロフィール登録を完了してください。\n（505）"},
      {506, "デバイスエラー お使いのデバイスではご利用することができません。\nApp StoreまたはGoogle Playから「" + appName +
                "」をインストールしてご利用ください。\n(506)"},
      {600, "アプリをアップデートします。「OK」を押してください。\n（600）"},
      {1000, "エラーが発生しました。再度お試しいただいても解決しない場合は「LX中高Myページ」の「おしらせ」「よくあるご質問」をご確認ください。\n（1000）"},
  };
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
  auto it = resultCodeMessage.find(code);
  if (it == resultCodeMessage.end()) {
    throw std::out_of_range("存在しないメッセージコードが渡されました - " + std::to_string(code));
  }
  if (!messageCode) return it->second;
  return it->second + " \nメッセージコード : " + *messageCode;
}

std::string LXQVServerAPIClient::messageOrSystemError(std::uint32_t code) const {
  auto it = resultCodeMessage.find(code);
  return it != resultCodeMessage.end() ? it->second : resultCodeMessage.at(SYSTEM_ERROR);
}

void LXQVServerAPIClient::returnToLogin() {
  clearCachedSummary();
  host_->gotoLogin();
}

void LXQVServerAPIClient::logReply() const {
  std::string text;
  if (auto doc = manager->getResponse()) {
    std::ostringstream out;
    doc->save(out, "  ");
    text = maskSecrets(out.str());
  }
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
      run(e);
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

// ---- standard style -------------------------------------------------------------------------

template <class E, class T, class Extract>
void LXQVServerAPIClient::executeAPIWithStandardStyleOneResult(std::function<void()> start, const char* eventType, Extract extract,
                                                               ValueCallback<T> callback, bool renewed) {
  // The common frame with no extra rules; every failure carries only its code.
  service<E>(
      std::move(start), eventType, Rules{}, [=](E& reply) { callback(true, RESULTCODE_SUCCESS, extract(reply)); },
      [=](Failure, std::uint32_t code, const Text&, const Text&) { callback(false, code, nullptr); }, renewed);
}

// ---- services with their own reply handling ------------------------------------------------

template <class E>
void LXQVServerAPIClient::service(std::function<void()> start, const char* eventType, Rules rules,
                                  std::function<void(E&)> success, FailureHandler failure, bool renewed) {
  executeAPI(start, {
      {eventType,
       [=, this](platform::Event& e) {
         const std::uint32_t code = resultCodeOf(e);
         auto* reply = dynamic_cast<E*>(&e);
         auto renewalFailed = [=, this](std::uint32_t c, const Text& message, const Text& errorCode) {
           if (rules.clearOnRenewalFailure) clearCachedSummary();
           failure(Failure::Renewal, c, message, errorCode);
         };
         if (code == RESULTCODE_SUCCESS && reply) {
           success(*reply);
         } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
           renewOnceThen(
               renewed, rules.renewal, [=, this] { service<E>(start, eventType, rules, success, failure, true); },
               [=](bool, std::uint32_t c, const Text& message, const Text& errorCode) {
                 renewalFailed(c, message, errorCode);
               });
         } else if (code == RESULTCODE_MISSMATCH_API_VERSION && rules.loginOn202) {
           returnToLogin();
         } else {
           const std::uint32_t c = code == RESULTCODE_SUCCESS ? SYSTEM_ERROR : code;
           if (rules.clearOnResult) clearCachedSummary();
           failure(Failure::Result, c, messageOrSystemError(c), reply ? errorCodeOf(*reply) : std::nullopt);
         }
       }},
      {ERROR_EVENT,
       [=](platform::Event& e) {
         auto [code, message] = errorOf(e);
         failure(Failure::Transport, code, message, std::nullopt);
       }},
  });
}

template <class E>
void LXQVServerAPIClient::refreshCachedSummary(std::function<void()> start, const char* eventType,
                                               std::function<void(E&)> store, ErrorCodeCallback callback,
                                               bool renewed) {
  // Any failure drops both cached summaries; only a reply's own failure carries its error code.
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.clearOnResult = true;
  service<E>(
      std::move(start), eventType, rules,
      [=](E& reply) {
        store(reply);
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
      },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt);
      },
      renewed);
}

// ---- renewals -------------------------------------------------------------------------------

void LXQVServerAPIClient::renew(Renewal kind, RenewalCallback callback) {
  if (host_->homeLoadingAvailable()) sessionUpdateOvra(kind, std::move(callback));
  else sessionUpdate(kind, std::move(callback));
}

void LXQVServerAPIClient::renewOnceThen(bool renewed, Renewal kind, std::function<void()> repeat,
                                        RenewalCallback failed) {
  if (renewed) {
    failed(false, RESULTCODE_SESSIONKEY_EXPIRED, messageOrSystemError(RESULTCODE_SESSIONKEY_EXPIRED), std::nullopt);
    return;
  }
  renew(kind, [repeat = std::move(repeat), failed = std::move(failed)](bool ok, std::uint32_t c, const Text& message,
                                                                       const Text& errorCode) {
    if (ok) repeat();
    else failed(false, c, message, errorCode);
  });
}

void LXQVServerAPIClient::updateSession(MessageCallback callback) {
  renew(Renewal::Regular, [callback](bool ok, std::uint32_t code, const Text& message, const Text&) {
    callback(ok, code, message);
  });
}

void LXQVServerAPIClient::updateSessionShortTerm(ErrorCodeCallback callback) {
  renew(Renewal::ShortTerm, std::move(callback));
}

void LXQVServerAPIClient::updateSessionOvra(MessageCallback callback) {
  sessionUpdateOvra(Renewal::Regular, [callback](bool ok, std::uint32_t code, const Text& message, const Text&) {
    callback(ok, code, message);
  });
}

void LXQVServerAPIClient::updateSessionShortTermOvra(ErrorCodeCallback callback) {
  sessionUpdateOvra(Renewal::ShortTerm, std::move(callback));
}

void LXQVServerAPIClient::sessionUpdateRefused(const char* what, std::uint32_t code, const RenewalCallback& callback) {
  if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
  const std::uint32_t c = code == RESULTCODE_SUCCESS ? SYSTEM_ERROR : code;
  clearCachedSummary();
  platform::trace(std::string("[LXQVServerAPIClient] ") + what + ": " + messageOrSystemError(c));
  callback(false, c, std::nullopt, std::nullopt);
}

void LXQVServerAPIClient::sessionUpdateUnreached(platform::Event& e, const RenewalCallback& callback) {
  auto [code, message] = errorOf(e);
  clearCachedSummary();
  callback(false, code, message, std::nullopt);
}

void LXQVServerAPIClient::sessionUpdate(Renewal kind, RenewalCallback callback) {
  executeAPI([this] { manager->updateSession(); },
             {
                 {UpdateSessionResultEvent::UPDATE_SESSION,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<UpdateSessionResultEvent*>(&e);
                    if (code == RESULTCODE_SUCCESS && reply) {
                      host_->setContentCookie(reply->cookie());
                      LXQVApiUtils::setKembri(reply->isTrial() != 0);
                      // The fetches are part of this renewal: a 101 to them ends it instead of
                      // starting another renewal.
                      getSessionKey(
                          [=, this](bool ok, std::uint32_t keyCode, std::shared_ptr<SessionKey>) {
                            if (!ok) return callback(false, keyCode, std::nullopt, std::nullopt);
                            auto done = [=](bool ok2, std::uint32_t c, const Text& message, const Text& errorCode) {
                              if (ok2) callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
                              else callback(false, c, message, kind == Renewal::ShortTerm ? errorCode : std::nullopt);
                            };
                            if (kind == Renewal::Regular) updateCachedSummary(done, true);
                            else getShortTermSummary(done, true);
                          },
                          true);
                    } else {
                      sessionUpdateRefused("updateSession", code, callback);
                    }
                  }},
                 {ERROR_EVENT, [=, this](platform::Event& e) { sessionUpdateUnreached(e, callback); }},
             });
}

void LXQVServerAPIClient::sessionUpdateOvra(Renewal kind, RenewalCallback callback) {
  host_->callHomeLoading();
  std::weak_ptr<int> alive = alive_;
  host_->delayedCall(1.0, [=, this] {
    if (alive.expired()) return;
    host_->getHttpsSessionKey([=, this](const Text& httpsKey, std::uint32_t code, const std::string&) {
      if (alive.expired()) return;
      if (!httpsKey) return callback(false, code, messageOrSystemError(code), std::nullopt);
      host_->getSessionKey([=, this](const Text& key, std::uint32_t keyCode, const std::string&) {
        if (alive.expired()) return;
        if (!key) return callback(false, keyCode, messageOrSystemError(keyCode), std::nullopt);
        cachedSessionKey = *key;
        const std::string sessionKey = *key;
        executeAPI(
            [this, sessionKey] { manager->updateSessionHalvenBrowser(sessionKey); },
            {
                {UpdateSessionHalvenBrowserResultEvent::UPDATE_SESSION_HALVEN_BROWSER,
                 [=, this](platform::Event& e) {
                   const std::uint32_t c = resultCodeOf(e);
                   auto* reply = dynamic_cast<UpdateSessionHalvenBrowserResultEvent*>(&e);
                   if (c == RESULTCODE_SUCCESS && reply) {
                     host_->setContentCookie(reply->cookie());
                     // The tablet path loads the summary before the session key.
                     auto afterSummary = [=, this](bool ok, std::uint32_t sc, const Text& message,
                                                   const Text& errorCode) {
                       if (!ok) {
                         return callback(false, sc, message, kind == Renewal::ShortTerm ? errorCode : std::nullopt);
                       }
                       getSessionKey(
                           [=](bool ok2, std::uint32_t kc, std::shared_ptr<SessionKey>) {
                             if (ok2) callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
                             else callback(false, kc, std::nullopt, std::nullopt);
                           },
                           true);
                     };
                     if (kind == Renewal::Regular) updateCachedSummary(afterSummary, true);
                     else getShortTermSummary(afterSummary, true);
                   } else {
                     sessionUpdateRefused("updateSessionOvra", c, callback);
                   }
                 }},
                {ERROR_EVENT, [=, this](platform::Event& e) { sessionUpdateUnreached(e, callback); }},
            });
      });
    });
  });
}

// ---- login and logout -----------------------------------------------------------------------

void LXQVServerAPIClient::login(const std::string& memberId, const std::string& password, MessageCallback callback) {
  login(memberId, password, std::move(callback), false);
}

void LXQVServerAPIClient::login(const std::string& memberId, const std::string& password, MessageCallback callback,
                                bool renewed) {
  executeAPI([this, memberId, password] { manager->login(memberId, password); },
             {
                 {LoginResultEvent::LOGIN,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<LoginResultEvent*>(&e);
                    if (code == RESULTCODE_SUCCESS && reply) {
                      host_->setContentCookie(reply->cookie());
                      LXQVApiUtils::setKembri(reply->isTrial() != 0);
                      const std::string& id = unique_id();
                      host_->loadUserPreference(id.empty() ? std::nullopt : std::optional<std::string>(id));
                      updateCachedSummary(
                          [=, this](bool ok, std::uint32_t c, const Text& message, const Text&) {
                            if (!ok) return callback(false, c, message);
                            getSessionKey(
                                [=](bool ok2, std::uint32_t kc, std::shared_ptr<SessionKey>) {
                                  if (ok2) callback(true, RESULTCODE_SUCCESS, std::nullopt);
                                  else callback(false, kc, std::nullopt);
                                },
                                false);
                          },
                          false);
                    } else if (code == RESULTCODE_ID_PASSWORD_ERROR) {
                      clearCachedSummary();
                      callback(false, code, std::nullopt);
                    } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
                      renewOnceThen(renewed, Renewal::Regular, [=, this] { login(memberId, password, callback, true); },
                                    [=, this](bool, std::uint32_t c, const Text& message, const Text&) {
                                      clearCachedSummary();
                                      callback(false, c, message);
                                    });
                    } else if (code == RESULTCODE_MISSMATCH_API_VERSION) {
                      returnToLogin();
                    } else {
                      const std::uint32_t c = code == RESULTCODE_SUCCESS ? SYSTEM_ERROR : code;
                      clearCachedSummary();
                      platform::trace("[LXQVServerAPIClient] login: " + messageOrSystemError(c));
                      callback(false, c, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=, this](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    clearCachedSummary();
                    callback(false, code, message);
                  }},
             });
}

void LXQVServerAPIClient::logout(MessageCallback callback) { logout(std::move(callback), false); }

void LXQVServerAPIClient::logout(MessageCallback callback, bool renewed) {
  host_->loadUserPreference(std::nullopt);
  clearCachedSummary();
  executeAPI([this] { manager->logout(); },
             {
                 {LexoriaResultEvent::RESULT,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    if (code == RESULTCODE_SUCCESS) {
                      callback(true, RESULTCODE_SUCCESS, std::nullopt);
                    } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
                      renewOnceThen(renewed, Renewal::Regular, [=, this] { logout(callback, true); },
                                    [=, this](bool, std::uint32_t c, const Text& message, const Text&) {
                                      clearCachedSummary();
                                      callback(false, c, message);
                                    });
                    } else {
                      platform::trace("[LXQVServerAPIClient] logout: " + messageOrSystemError(code));
                      callback(false, code, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, code, message);
                  }},
             });
}

void LXQVServerAPIClient::getUniqueId(const std::string& tabletSessionKey, UniqueIdCallback callback) {
  executeAPI([this, tabletSessionKey] { manager->loginHalvenBrowser(tabletSessionKey); },
             {
                 {LoginHalvenBrowserResultEvent::LOGIN_HALVEN_BROWSER,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<LoginHalvenBrowserResultEvent*>(&e);
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
                    if (!reply || unique_id().empty()) {
                      return callback(false, code, std::nullopt, std::nullopt, std::nullopt);
                    }
                    const std::string id = reply->uniqueId();
                    const std::string cookie = reply->cookie();
                    host_->setContentCookie(cookie);
                    host_->loadUserPreference(unique_id());
                    updateCachedSummary(
                        [=, this](bool ok, std::uint32_t c, const Text& message, const Text&) {
                          if (!ok) return callback(false, c, std::nullopt, std::nullopt, message);
                          cachedSessionKey = tabletSessionKey;
                          callback(true, RESULTCODE_SUCCESS, id, cookie, std::nullopt);
                        },
                        false);
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, code, std::nullopt, std::nullopt, message);
                  }},
             });
}

// ---- session key and summaries --------------------------------------------------------------

void LXQVServerAPIClient::getSessionKey(ValueCallback<SessionKey> callback) { getSessionKey(std::move(callback), false); }

void LXQVServerAPIClient::getSessionKey(ValueCallback<SessionKey> callback, bool renewed) {
  executeAPIWithStandardStyleOneResult<SessionKeyResultEvent, SessionKey>(
      [this] { manager->getSessionKey(); }, SessionKeyResultEvent::SESSIONKEY,
      [](SessionKeyResultEvent& r) { return std::make_shared<SessionKey>(r.sessionKey()); }, std::move(callback),
      renewed);
}

void LXQVServerAPIClient::updateCachedSummary(ErrorCodeCallback callback) {
  updateCachedSummary(std::move(callback), false);
}

void LXQVServerAPIClient::updateCachedSummary(ErrorCodeCallback callback, bool renewed) {
  refreshCachedSummary<SummaryResultEvent>(
      [this] { manager->getSummary(); }, SummaryResultEvent::SUMMARY,
      [this](SummaryResultEvent& r) { cachedSummary = std::make_shared<const Summary>(r.summary); },
      std::move(callback), renewed);
}

void LXQVServerAPIClient::getShortTermSummary(ErrorCodeCallback callback) {
  getShortTermSummary(std::move(callback), false);
}

void LXQVServerAPIClient::getShortTermSummary(ErrorCodeCallback callback, bool renewed) {
  refreshCachedSummary<ShortTermSummaryResultEvent>(
      [this] { manager->getShortTermSummary(); }, ShortTermSummaryResultEvent::SHORT_TERM_SUMMARY,
      [this](ShortTermSummaryResultEvent& r) {
        cachedShortTermSummary = std::make_shared<const ShortTermSummary>(r.shortTermSummary);
      },
      std::move(callback), renewed);
}

// ---- standard-style services ----------------------------------------------------------------

void LXQVServerAPIClient::getHomeVersion(ValueCallback<HomeVersion> callback) {
  // Only the unused base class is offline; it answers without a connection rather than never.
  if (isOffline()) return callback(false, RESULTCODE_NETWORK_ERROR, nullptr);
  executeAPIWithStandardStyleOneResult<HomeVersionResultEvent, HomeVersion>(
      [this] { manager->getHomeVersion(); }, HomeVersionResultEvent::HOME,
      [](HomeVersionResultEvent& r) { return std::make_shared<HomeVersion>(r.home); }, std::move(callback), false);
}

void LXQVServerAPIClient::getObjectLevelSetting(ValueCallback<ObjectLevelSetting> callback) {
  executeAPIWithStandardStyleOneResult<ObjectLevelSettingResultEvent, ObjectLevelSetting>(
      [this] { manager->getObjectLevelSetting(); }, ObjectLevelSettingResultEvent::OBJECT_LEVEL,
      [](ObjectLevelSettingResultEvent& r) { return std::make_shared<ObjectLevelSetting>(r.objectLevelSetting); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getStepClearPace(ValueCallback<StepClearPace> callback) {
  executeAPIWithStandardStyleOneResult<StepClearPaceResultEvent, StepClearPace>(
      [this] { manager->getStepClearPace(); }, StepClearPaceResultEvent::STEP_CLEAR_PACE,
      [](StepClearPaceResultEvent& r) { return std::make_shared<StepClearPace>(r.stepClearPace); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getLevelCheck(ValueCallback<LevelCheck> callback) {
  executeAPIWithStandardStyleOneResult<LevelCheckResultEvent, LevelCheck>(
      [this] { manager->getLevelCheck(); }, LevelCheckResultEvent::LEVEL_CHECK,
      [](LevelCheckResultEvent& r) { return std::make_shared<LevelCheck>(r.levelCheck); }, std::move(callback),
      false);
}

void LXQVServerAPIClient::getStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                          std::uint32_t lessonKind, ValueCallback<StudyHistory> callback) {
  executeAPIWithStandardStyleOneResult<StudyHistoryResultEvent, StudyHistory>(
      [=, this] { manager->getStudyHistory(courseId, year, month, lessonKind); },
      StudyHistoryResultEvent::STUDY_HISTORY, [](StudyHistoryResultEvent& r) { return r.studyHistoryList(); },
      std::move(callback), false);
}

void LXQVServerAPIClient::getMasteryTraning(ValueCallback<Advice> callback) {
  executeAPIWithStandardStyleOneResult<MasteryTraningResultEvent, Advice>(
      [this] { manager->getMasteryTraning(); }, MasteryTraningResultEvent::MASTERY_TRANING,
      [](MasteryTraningResultEvent& r) { return std::make_shared<Advice>(r.advice); }, std::move(callback), false);
}

void LXQVServerAPIClient::getLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                        ValueCallback<std::vector<ContentInfo>> callback) {
  executeAPIWithStandardStyleOneResult<ContentInfoListResultEvent, std::vector<ContentInfo>>(
      [=, this] { manager->getContentList(courseId, year, month); }, ContentInfoListResultEvent::CONTENTINFO,
      [](ContentInfoListResultEvent& r) { return std::make_shared<std::vector<ContentInfo>>(r.contentInfo); },
      std::move(callback), false);
}

// ---- services with their own reply handling ------------------------------------------------

void LXQVServerAPIClient::postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                          std::uint32_t lessonKind, std::shared_ptr<const LessonInfo> record,
                                          MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  service<LexoriaResultEvent>(
      [=, this] { manager->postLesson(courseId, year, month, lessonKind, record.get()); }, LexoriaResultEvent::RESULT,
      rules, [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text&) { callback(false, code, message); },
      false);
}

void LXQVServerAPIClient::postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                        std::shared_ptr<const CheckTest> record, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.loginOn202 = false;
  service<LexoriaResultEvent>(
      [=, this] { manager->postChecktest(courseId, year, month, record.get()); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text&) { callback(false, code, message); },
      false);
}

void LXQVServerAPIClient::postErrorReport(const ErrorInfo& report, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.loginOn202 = false;
  auto copy = std::make_shared<const ErrorInfo>(report);
  service<LexoriaResultEvent>(
      [=, this] { manager->postErrorInfo(*copy); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        callback(false, code, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getUpdateCheck(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                         std::uint32_t lesson, const Text& date, UpdateCheckCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  rules.loginOn202 = false;
  service<UpdateCheckResultEvent>(
      [=, this] { manager->getUpdateCheck(courseId, year, month, lesson, view(date)); }, UpdateCheckResultEvent::FLAG,
      rules, [=](UpdateCheckResultEvent& r) { callback(true, RESULTCODE_SUCCESS, r.flag, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        callback(false, code, 0, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getOneTimeKey(OneTimeKeyCallback callback) {
  // No renewal: every answer but 202 is reported with its own code.
  executeAPI([this] { manager->getOneTimeKey(); },
             {
                 {OneTimeKeyResultEvent::ONETIMEKEY,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
                    auto* reply = dynamic_cast<OneTimeKeyResultEvent*>(&e);
                    if (reply && !reply->onetimekey().empty()) {
                      callback(true, reply->onetimekey(), code, std::nullopt);
                    } else {
                      callback(false, std::nullopt, code, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, std::nullopt, code, message);
                  }},
             });
}

void LXQVServerAPIClient::sendPushSettings(const Text& pushToken, std::uint32_t sendFlag, MessageCallback callback,
                                           std::function<void()> onApiMismatch) {
  if (LXQVApiUtils::isKembri()) return callback(true, RESULTCODE_SUCCESS, std::nullopt);
  // The homes treat every server answer but 202 as done: no renewal, and the code is passed on.
  executeAPI([this, pushToken, sendFlag] { manager->postPushToken(view(pushToken), sendFlag); },
             {
                 {LexoriaResultEvent::RESULT,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) {
                      if (onApiMismatch) onApiMismatch();
                      return returnToLogin();
                    }
                    callback(true, code, std::nullopt);
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, code, message);
                  }},
             });
}

void LXQVServerAPIClient::postObjectConfig(std::uint32_t targetLevelId, std::uint32_t modeId,
                                           const std::optional<ContentFlgs>& flags, ErrorCodeCallback callback) {
  service<PostMemberConfigResultEvent>(
      [=, this] { manager->postMemberConfig(targetLevelId, modeId, flags); }, PostMemberConfigResultEvent::MEMBER_CONFIG,
      Rules{}, [=](PostMemberConfigResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt);
      },
      false);
}

void LXQVServerAPIClient::getStudyRecord(std::uint32_t modeId, RecordCallback<StudyRecord> callback) {
  Rules rules;
  rules.renewal = renewalForMode(modeId);
  service<StudyRecordResultEvent>(
      [this] { manager->getStudyRecord(); }, StudyRecordResultEvent::STUDY_RECORD, rules,
      [=](StudyRecordResultEvent& r) {
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, std::make_shared<StudyRecord>(r.studyRecode));
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

void LXQVServerAPIClient::postSelectLesson(std::uint32_t lessonKind, std::uint32_t level, MessageCallback callback) {
  Rules rules;
  rules.clearOnRenewalFailure = true;
  service<LexoriaResultEvent>(
      [=, this] { manager->postSelectLesson(lessonKind, level); }, LexoriaResultEvent::RESULT, rules,
      [=](LexoriaResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt); },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text&) {
        callback(false, code, kind == Failure::Result ? std::nullopt : message);
      },
      false);
}

void LXQVServerAPIClient::getModeContents(RecordCallback<ModeContents> callback) {
  service<ModeContentsResultEvent>(
      [this] { manager->getModeContents(); }, ModeContentsResultEvent::MODE_CONTENTS, Rules{},
      [=](ModeContentsResultEvent& r) {
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, std::make_shared<ModeContents>(r.modeContents));
      },
      [=](Failure kind, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, kind == Failure::Result ? errorCode : std::nullopt, nullptr);
      },
      false);
}

void LXQVServerAPIClient::postMessage(std::uint32_t messageType, std::uint32_t messageId, std::uint32_t modeId,
                                      ErrorCodeCallback callback) {
  Rules rules;
  rules.renewal = renewalForMode(modeId);
  service<MessageResultEvent>(
      [=, this] { manager->postMessage(messageType, messageId); }, MessageResultEvent::MESSAGE, rules,
      [=](MessageResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode);
      },
      false);
}

void LXQVServerAPIClient::postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                                  std::uint32_t lessonKind, const LessonInfo& record,
                                                  ErrorCodeCallback callback) {
  Rules rules;
  rules.renewal = Renewal::ShortTerm;
  auto copy = std::make_shared<const LessonInfo>(record);
  service<PostShortTermLessonResultEvent>(
      [=, this] { manager->postShortTermLesson(courseId, year, month, lessonKind, *copy); },
      PostShortTermLessonResultEvent::SHORTTERM_LESSON, rules,
      [=](PostShortTermLessonResultEvent&) { callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt); },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode);
      },
      false);
}

void LXQVServerAPIClient::getShortTermStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                                   std::uint32_t lessonKind, const std::string& screenId,
                                                   RecordCallback<ShortTermStudyHistory> callback) {
  Rules rules;
  rules.renewal = Renewal::ShortTerm;
  rules.clearOnRenewalFailure = true;
  rules.clearOnResult = true;
  service<ShortTermStudyHistoryResultEvent>(
      [=, this] { manager->getShortTermStudyHistory(courseId, year, month, lessonKind, screenId); },
      ShortTermStudyHistoryResultEvent::SHORT_TERM_STUDY_HISTORY, rules,
      [=](ShortTermStudyHistoryResultEvent& r) {
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt, r.shortTermStudyHistoryList());
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

void LXQVServerAPIClient::getNoticeInfo(std::uint32_t modeId, RecordCallback<std::vector<Notice>> callback) {
  Rules rules;
  rules.renewal = renewalForMode(modeId);
  service<NoticeInfoResultEvent>(
      [this] { manager->getNoticeInfo(); }, NoticeInfoResultEvent::NOTICE_HISTORY, rules,
      [=](NoticeInfoResultEvent& r) {
        callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt,
                 std::make_shared<std::vector<Notice>>(r.noticeList));
      },
      [=](Failure, std::uint32_t code, const Text& message, const Text& errorCode) {
        callback(false, code, message, errorCode, nullptr);
      },
      false);
}

}  // namespace lexoria
