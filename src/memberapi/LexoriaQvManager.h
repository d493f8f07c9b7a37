#pragma once
// The web API library's one entry object: chooses the base URL by the access mode, holds the
// shared request state and raises every reply, refusal and transport error as an event on itself.
// A service is a request class in components/ (derived from clsIf_Base), its result event in
// events/, and one method here that calls start<RequestClass>(arguments).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "memberapi/MemberApiSettings.h"
#include "memberapi/Variables.h"
#include "memberapi/definitions/MemberSettings.h"
#include "memberapi/util/Logger.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"

namespace lexoria {

class clsIf_Base;
struct LessonInfo;
struct CheckTest;
struct ErrorInfo;

class LexoriaQvManager : public platform::EventDispatcher {
public:
  static constexpr int OS_UNKNOWN = 0;
  static constexpr int OS_IOS = 1;
  static constexpr int OS_ANDROID = 2;
  static constexpr int OS_WINDOWS = 3;
  static constexpr int OS_MAC = 4;
  static constexpr int OS_HALVEN_BROWSER = 5;

  static constexpr int MODE_RELEASE = 0;
  static constexpr int MODE_STUB = 2;
  static constexpr int MODE_STAGING = 3;
  static constexpr int MODE_11 = 11;
  static constexpr int MODE_12 = 12;
  static constexpr int MODE_13 = 13;
  static constexpr int MODE_14 = 14;
  static constexpr int MODE_15 = 15;
  static constexpr int MODE_STUB2 = 99;

  static constexpr const char* API_PATH = "/qv-api/open/1/";

  LexoriaQvManager(int osType, std::string_view deviceUuid, int accessMode = MODE_RELEASE,
                   std::string stubUrl = "./stub/",
                   std::shared_ptr<const MemberApiSettings> settings = memberApiSettings());
  ~LexoriaQvManager() override;

  // Account and session services.
  void login(std::optional<std::string_view> userId, std::optional<std::string_view> password);
  void logout();
  void updateSession();
  void getSessionKey();
  void loginHalvenBrowser(std::optional<std::string_view> sessionKey);
  void updateSessionHalvenBrowser(std::optional<std::string_view> sessionKey);
  void getOneTimeKey();

  // Version, content and push services.
  void getHomeVersion();
  void getUpdateCheck(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t lesson,
                      std::optional<std::string_view> date);
  void getContentList(std::uint32_t course, std::uint32_t year, std::uint32_t month);
  void postPushToken(std::optional<std::string_view> deviceToken, std::uint32_t pushSendFlag);
  // Summaries, notices and read receipts.
  void getSummary();
  void getShortTermSummary();
  void getNoticeInfo();
  void postMessage(std::uint32_t messageType, std::uint32_t messageId);
  // Histories, study record and paces.
  void getStudyHistory(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind);
  void getShortTermStudyHistory(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                                std::optional<std::string_view> screenId);
  void getStudyRecord();
  void getStepClearPace();
  void getMasteryTraning();
  // Target level, mode and member configuration.
  void getObjectLevelSetting();
  void getModeContents();
  void postMemberConfig(std::uint32_t levelId, std::uint32_t modeId, const std::optional<ContentFlgs>& flags);
  void postSelectLesson(std::uint32_t lessonKindId, std::uint32_t level);
  void getLevelCheck();
  // Result posts; the records are read before the call returns.
  void postLesson(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                  const LessonInfo* record);
  void postShortTermLesson(std::uint32_t course, std::uint32_t year, std::uint32_t month, std::uint32_t kind,
                           const LessonInfo& record);
  void postChecktest(std::uint32_t course, std::uint32_t year, std::uint32_t month, const CheckTest* record);
  void postErrorInfo(const ErrorInfo& report);

  // The last accepted reply, whichever request it belonged to; null before the first.
  std::shared_ptr<pugi::xml_document> getResponse() const { return vars_->getResXml(); }
  const std::string& getApiVersion() const { return vars_->getStrAPIVer(); }
  const std::string& uniqueId() const { return vars_->getUniqueId(); }
  void uniqueId(std::string id) { vars_->setUniqueId(std::move(id)); }

  const std::shared_ptr<const MemberApiSettings>& settingsPtr() const { return settings_; }
  const std::string& baseUrl() const { return vars_->getLxUrl(); }
  // Requests still waiting for their outcome.
  std::size_t pendingRequests() const { return inflight_.size(); }

  // Requests are numbered from 1 in the order they start. While a request's event is being
  // dispatched, dispatchingRequest() gives its number (0 otherwise): replies of one type from
  // overlapping requests can then be told apart.
  std::uint64_t lastRequestNumber() const { return lastRequestNumber_; }
  std::uint64_t dispatchingRequest() const { return dispatching_; }
  void dispatchRequestEvent(std::uint64_t request, platform::Event& event);

  // Starts one request of class R with the service's arguments (used by every service method).
  template <class R, class... Args>
  void start(Args&&... args) {
    auto req = std::make_shared<R>(*this, vars_);
    req->setRequestNumber(++lastRequestNumber_);
    inflight_.push_back(req);
    // Error reports go out behind the screen: nobody waits for them.
    bool background = false;
    if constexpr (requires { R::PATH; }) background = std::string_view(R::PATH) == "error_information/post";
    if (!background) {
      waited_.push_back(req.get());
      updateBusy();
    }
    req->sendRequest(std::forward<Args>(args)...);
  }

  // Called by a request once its one event has been raised.
  void requestFinished(clsIf_Base* request);

  // Told true once a request that the member waits for has taken longer than `BUSY_DELAY`
  // seconds, and false when no such request is left.
  static constexpr double BUSY_DELAY = 1.0;
  using BusyHandler = std::function<void(bool busy)>;
  void setBusyHandler(BusyHandler handler) { busyHandler_ = std::move(handler); }
  bool isBusy() const { return busy_; }

private:
  static std::string chooseBaseUrl(int accessMode, const std::string& stubUrl, const MemberApiSettings& s);

  std::shared_ptr<const MemberApiSettings> settings_;
  std::shared_ptr<Variables> vars_;
  Logger log_{"LexoriaQvManager"};
  std::vector<std::shared_ptr<clsIf_Base>> inflight_;
  std::uint64_t lastRequestNumber_ = 0;
  std::uint64_t dispatching_ = 0;

  void updateBusy();
  std::vector<const clsIf_Base*> waited_;
  BusyHandler busyHandler_;
  platform::LoopToken busyTimer_;
  bool busy_ = false;
};

}  // namespace lexoria
