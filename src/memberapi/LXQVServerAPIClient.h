#pragma once
// The application's one entry point to the member server: owns the web API manager and turns
// its events into one method per service that ends in exactly one callback (or, for an API
// version mismatch, in a return to the login scene). Keeps the member summaries and the user
// message of every result code.
//
// Each call waits only for the events of the request it started, so overlapping calls of one
// service never complete each other. A call renews an expired session at most once: a second
// 101 ends it.
//
// This file's methods are spread by job: the instance and the reply wait here, the session
// renewals and logins in client/ClientSessions.cpp, the session key and cached summaries in
// client/ClientSummaries.cpp, the record services in client/ClientServices.cpp over the frames of
// client/ServiceFrame.h; the message table is client/ResultCodeMessages.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/LXQVClientHost.h"
#include "memberapi/LexoriaQvManager.h"
#include "memberapi/MemberApiSettings.h"
#include "memberapi/client/ResultCodeMessages.h"
#include "memberapi/definitions/CheckTest.h"
#include "memberapi/definitions/ContentInfo.h"
#include "memberapi/definitions/ErrorInfo.h"
#include "memberapi/definitions/HomeVersion.h"
#include "memberapi/definitions/LessonInfo.h"
#include "memberapi/definitions/MemberSettings.h"
#include "memberapi/definitions/SessionKey.h"
#include "memberapi/definitions/ShortTermSummary.h"
#include "memberapi/definitions/StudyHistory.h"
#include "memberapi/definitions/StudyPace.h"
#include "memberapi/definitions/StudyRecord.h"
#include "memberapi/definitions/Summary.h"
#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"

namespace lexoria {

class LXQVServerAPIClient {
public:
  static constexpr std::uint32_t RESULTCODE_SUCCESS = 0;
  static constexpr std::uint32_t RESULTCODE_ID_PASSWORD_ERROR = 100;
  static constexpr std::uint32_t RESULTCODE_SESSIONKEY_EXPIRED = 101;
  static constexpr std::uint32_t RESULTCODE_SESSIONKEY_NOT_FOUND = 102;
  static constexpr std::uint32_t RESULTCODE_AUTHENTICATIONKEY_EXPIRED = 103;
  static constexpr std::uint32_t RESULTCODE_ACCOUNT_LOCKED = 104;
  static constexpr std::uint32_t RESULTCODE_AUTHENTICATION_EXPIRED = 105;
  static constexpr std::uint32_t RESULTCODE_AUTHENTICATIONKEY_NOT_FOUND = 106;
  static constexpr std::uint32_t RESULTCODE_USER_NOT_FOUND = 107;
  static constexpr std::uint32_t RESULTCODE_OUT_OF_PERIOD = 108;
  static constexpr std::uint32_t RESULTCODE_USER_STOP = 109;
  static constexpr std::uint32_t RESULTCODE_LINEUP = 110;
  static constexpr std::uint32_t RESULTCODE_WITHDRAWAL_STUDENT = 111;
  static constexpr std::uint32_t RESULTCODE_BAD_PARAMATER = 200;
  static constexpr std::uint32_t RESULTCODE_BAD_PARAMATER_NGWORD = 201;
  static constexpr std::uint32_t RESULTCODE_MISSMATCH_API_VERSION = 202;
  static constexpr std::uint32_t RESULTCODE_UNIQUEID_NOT_FOUND = 300;
  static constexpr std::uint32_t RESULTCODE_UNDER_MAINTENANCE = 400;
  static constexpr std::uint32_t RESULTCODE_FORBIDDEN = 403;
  static constexpr std::uint32_t RESULTCODE_TIMEOUT_OTHER = 500;
  static constexpr std::uint32_t RESULTCODE_TIMEOUT_LX = 501;
  static constexpr std::uint32_t RESULTCODE_NETWORK_ERROR = 502;
  static constexpr std::uint32_t RESULTCODE_KICKOUT = 503;
  static constexpr std::uint32_t RESULTCODE_TIMEOUT_AKAMAI = 504;
  static constexpr std::uint32_t RESULTCODE_TIMEOUT_MIC = 505;
  static constexpr std::uint32_t RESULTCODE_UPDATE_VERSION = 600;
  static constexpr std::uint32_t RESULTCODE_SYSTEM_ERROR = 1000;

  // Absent texts (message, error code, key, id) are none; absent records are null.
  using Text = std::optional<std::string>;
  // (success, code, message)
  using MessageCallback = std::function<void(bool, std::uint32_t, const Text&)>;
  // (success, code, message, the server's error code)
  using ErrorCodeCallback = std::function<void(bool, std::uint32_t, const Text&, const Text&)>;
  // (success, code, value)
  template <class T>
  using ValueCallback = std::function<void(bool, std::uint32_t, std::shared_ptr<T>)>;
  // (success, code, message, the server's error code, record)
  template <class T>
  using RecordCallback = std::function<void(bool, std::uint32_t, const Text&, const Text&, std::shared_ptr<T>)>;
  // (success, code, unique id, cookie, message)
  using UniqueIdCallback = std::function<void(bool, std::uint32_t, const Text&, const Text&, const Text&)>;
  // (success, one-time key, code, message): the key comes before the code.
  using OneTimeKeyCallback = std::function<void(bool, const Text&, std::uint32_t, const Text&)>;
  // (success, code, update flag, message)
  using UpdateCheckCallback = std::function<void(bool, std::uint32_t, std::uint32_t, const Text&)>;

  // The one facade of the process. With `debug` and `debugUseDummyLXServerAPIClient` both on it
  // is made by the developer factory (when one is registered), else it is the device variant.
  static LXQVServerAPIClient& getInstance();
  // What the instance calls around it; installed by start-up before the first getInstance.
  static void setHost(std::shared_ptr<LXQVClientHost> host);
  static std::shared_ptr<LXQVClientHost> host();
  using Factory = std::function<std::unique_ptr<LXQVServerAPIClient>()>;
  static void setDummyClientFactory(Factory factory);
  // Drops the instance (tests, and the end of the process).
  static void disposeInstance();
  // Runs after the callback of every request that the server answered with success (result 0).
  static void setSuccessObserver(std::function<void()> observer);

  explicit LXQVServerAPIClient(std::shared_ptr<LXQVClientHost> host = LXQVServerAPIClient::host(),
                               std::shared_ptr<const MemberApiSettings> settings = memberApiSettings());
  virtual ~LXQVServerAPIClient();
  LXQVServerAPIClient(const LXQVServerAPIClient&) = delete;
  LXQVServerAPIClient& operator=(const LXQVServerAPIClient&) = delete;

  std::shared_ptr<const Summary> summary() const { return cachedSummary; }
  std::shared_ptr<const ShortTermSummary> shortTermSummary() const { return cachedShortTermSummary; }
  const std::string& apiVersion() const { return manager->getApiVersion(); }
  const std::string& unique_id() const { return manager->uniqueId(); }
  void unique_id(const std::string& id);
  virtual bool isOffline() const { return true; }
  LexoriaQvManager& getManager() { return *manager; }

  // A reply as the trace shows it: unindented, secrets masked, at most `maxChars` bytes of it
  // (cut on a character boundary, with the count of the bytes left out).
  static std::string replyLogText(const pugi::xml_document& doc, std::size_t maxChars);

  // The code's message, with " \nメッセージコード : " and the message code after it when one is
  // given. Throws std::out_of_range for a code outside the table.
  std::string getMessageFromResultCode(std::uint32_t code, const Text& messageCode = std::nullopt) const;
  // The same without throwing: a code outside the table gives the message of 1000.
  std::string messageOrSystemError(std::uint32_t code) const;

  // Login, logout, session renewal and the summaries.
  virtual void login(const std::string& memberId, const std::string& password, MessageCallback callback);
  virtual void logout(MessageCallback callback);
  virtual void updateSession(MessageCallback callback);
  virtual void updateSessionShortTerm(ErrorCodeCallback callback);
  virtual void updateSessionOvra(MessageCallback callback);
  virtual void updateSessionShortTermOvra(ErrorCodeCallback callback);
  virtual void getUniqueId(const std::string& tabletSessionKey, UniqueIdCallback callback);
  virtual void getSessionKey(ValueCallback<SessionKey> callback);
  virtual void updateCachedSummary(ErrorCodeCallback callback);
  virtual void getShortTermSummary(ErrorCodeCallback callback);

  // Services in the standard style with one value.
  virtual void getHomeVersion(ValueCallback<HomeVersion> callback);
  virtual void getObjectLevelSetting(ValueCallback<ObjectLevelSetting> callback);
  virtual void getStepClearPace(ValueCallback<StepClearPace> callback);
  virtual void getLevelCheck(ValueCallback<LevelCheck> callback);
  virtual void getStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                               std::uint32_t lessonKind, ValueCallback<StudyHistory> callback);
  virtual void getMasteryTraning(ValueCallback<Advice> callback);
  virtual void getLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                             ValueCallback<std::vector<ContentInfo>> callback);

  // Services with their own reply handling.
  virtual void postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                               std::uint32_t lessonKind, std::shared_ptr<const LessonInfo> record,
                               MessageCallback callback);
  virtual void postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                             std::shared_ptr<const CheckTest> record, MessageCallback callback);
  virtual void postErrorReport(const ErrorInfo& report, MessageCallback callback);
  virtual void getUpdateCheck(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lesson,
                              const Text& date, UpdateCheckCallback callback);
  virtual void getOneTimeKey(OneTimeKeyCallback callback);
  virtual void sendPushSettings(const Text& pushToken, std::uint32_t sendFlag, MessageCallback callback,
                                std::function<void()> onApiMismatch = {});
  virtual void postObjectConfig(std::uint32_t targetLevelId, std::uint32_t modeId,
                                const std::optional<ContentFlgs>& flags, ErrorCodeCallback callback);
  virtual void getStudyRecord(std::uint32_t modeId, RecordCallback<StudyRecord> callback);
  virtual void postSelectLesson(std::uint32_t lessonKind, std::uint32_t level, MessageCallback callback);
  virtual void getModeContents(RecordCallback<ModeContents> callback);
  virtual void postMessage(std::uint32_t messageType, std::uint32_t messageId, std::uint32_t modeId,
                           ErrorCodeCallback callback);
  virtual void postShortTermLessonList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                       std::uint32_t lessonKind, const LessonInfo& record,
                                       ErrorCodeCallback callback);
  virtual void getShortTermStudyHistory(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                                        std::uint32_t lessonKind, const std::string& screenId,
                                        RecordCallback<ShortTermStudyHistory> callback);
  virtual void getNoticeInfo(std::uint32_t modeId, RecordCallback<std::vector<Notice>> callback);

protected:
  using Handler = std::function<void(platform::Event&)>;
  struct ReplyPair {
    std::string type;
    Handler handler;
  };
  // Registers one-shot listeners for the pairs, then runs `start`, which must start exactly one
  // request (or none). Only the events of that request reach the handlers.
  void executeAPI(const std::function<void()>& start, std::vector<ReplyPair> pairs);

  // One call in the standard style with a value: (true, 0, value) or (false, code, null); 101
  // renews and repeats once, 202 returns to the login scene. `start` sends the request of E.
  template <class E, class T, class Extract>
  void executeAPIWithStandardStyleOneResult(std::function<void()> start, const char* eventType, Extract extract,
                                            ValueCallback<T> callback, bool renewed = false);

  void clearCachedSummary();
  void clearCachedSessionKey() { cachedSessionKey.reset(); }
  std::uint32_t getLXOSType() const;

  // A renewal's outcome: (success, code, message, error code).
  using RenewalCallback = std::function<void(bool, std::uint32_t, const Text&, const Text&)>;
  enum class Renewal { Regular, ShortTerm };
  static Renewal renewalForMode(std::uint32_t modeId) { return modeId == 2 ? Renewal::ShortTerm : Renewal::Regular; }
  void renew(Renewal kind, RenewalCallback callback);
  // The one renewal a call may make after a 101: a call that was already repeated fails with
  // the 101; otherwise the session is renewed and `repeat` runs, or `failed` gets the
  // renewal's failure.
  void renewOnceThen(bool renewed, Renewal kind, std::function<void()> repeat, RenewalCallback failed);
  // The return for an API version mismatch: caches cleared, login scene, no callback.
  void returnToLogin();
  void logReply() const;

  std::shared_ptr<LXQVClientHost> host_;
  std::unique_ptr<LexoriaQvManager> manager;
  std::shared_ptr<const Summary> cachedSummary;
  std::shared_ptr<const ShortTermSummary> cachedShortTermSummary;
  std::optional<std::string> cachedSessionKey;
  ResultCodeMessages messages_;
  // Guards the steps that the tablet integration or the frame scheduler call later.
  platform::Lifetime life_;

private:
  // `renewed`: this call is already the repetition after a renewal, so a 101 ends it.
  void login(const std::string& memberId, const std::string& password, MessageCallback callback, bool renewed);
  void logout(MessageCallback callback, bool renewed);
  void sessionUpdate(Renewal kind, RenewalCallback callback);
  void sessionUpdateOvra(Renewal kind, RenewalCallback callback);
  // The steps of the tablet's renewal, in order.
  void ovraFetchHttpsKey(Renewal kind, const RenewalCallback& callback);
  void ovraHttpsKeyAnswered(Renewal kind, const RenewalCallback& callback, const Text& httpsKey, std::uint32_t code,
                            const std::string& message);
  void ovraSessionKeyAnswered(Renewal kind, const RenewalCallback& callback, const Text& key, std::uint32_t code,
                              const std::string& message);
  void ovraSessionUpdated(Renewal kind, const RenewalCallback& callback, platform::Event& e);
  void ovraSummaryLoaded(Renewal kind, const RenewalCallback& callback, bool ok, std::uint32_t code,
                         const Text& message, const Text& errorCode);
  // The endings of a session update other than success: a reply's refusal (202 returns to the
  // login scene without a callback) and no reply at all. Both drop the cached summaries.
  void sessionUpdateRefused(const char* what, std::uint32_t code, const RenewalCallback& callback);
  void sessionUpdateUnreached(platform::Event& e, const RenewalCallback& callback);
  void getSessionKey(ValueCallback<SessionKey> callback, bool renewed);
  void updateCachedSummary(ErrorCodeCallback callback, bool renewed);
  void getShortTermSummary(ErrorCodeCallback callback, bool renewed);

  // The frame of the services with their own reply handling.
  enum class Failure { Renewal, Result, Transport };
  using FailureHandler = std::function<void(Failure, std::uint32_t code, const Text& message, const Text& errorCode)>;
  struct Rules {
    Renewal renewal = Renewal::Regular;
    bool clearOnRenewalFailure = false;
    bool clearOnResult = false;
    bool loginOn202 = true;
  };
  template <class E>
  void service(std::function<void()> start, const char* eventType, Rules rules, std::function<void(E&)> success,
               FailureHandler failure, bool renewed);
  // A summary fetch: `store` caches the reply's summary before the callback hears of success.
  template <class E>
  void refreshCachedSummary(std::function<void()> start, const char* eventType, std::function<void(E&)> store,
                            ErrorCodeCallback callback, bool renewed);

  static std::unique_ptr<LXQVServerAPIClient>& instanceSlot();
};

}  // namespace lexoria
