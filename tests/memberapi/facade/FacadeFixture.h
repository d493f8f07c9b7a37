/*
 * Lets a test drive the facade one call at a time and compare the results as plain text. SetUp
 * builds a recording host and a device facade on the settings of the server fixture; the callback
 * makers then turn every answer into a comma-separated line in outcomes, while the host keeps a
 * log of its own. Network answers come in while the main run loop is stepped, so a test makes a
 * call, waits with waitOutcomes or settle, and then compares. loginOk is the usual start, and the
 * sample records at the end serve the posts that need a body.
 */
#pragma once
// The facade against the fake member server on loopback, with a host that records what the
// facade hands to the application (cookie, saved-settings switches, returns to the login scene)
// together with the number of requests started by then.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/LXResult.h"
#include "memberapi/LXServerAPIClientForDevice.h"
#include "memberapi/util/Logger.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/memberserver/MemberServerTest.h"

namespace facadetest {

using lexoria::LXQVServerAPIClient;
using Text = LXQVServerAPIClient::Text;

class RecordingHost : public lexoria::LXQVClientHost {
public:
  void setContentCookie(const std::string& value) override {
    cookie = value;
    log.push_back("cookie " + value + " @" + started());
  }
  void loadUserPreference(const std::optional<std::string>& id) override {
    prefs = id;
    // The entry also keeps the trial flag as it stood during the call: "prefs U-1 trial @3" means
    // that the flag was set and that the last request number was 3.
    log.push_back("prefs " + id.value_or("-") + (lexoria::LXQVApiUtils::isKembri() ? " trial" : "") + " @" +
                  started());
  }
  void gotoLogin() override {
    // Counted as well as logged, so that a test can check the number of returns without reading
    // the log; loginOk sets it back to zero.
    ++loginScenes;
    log.push_back("login scene @" + started());
  }
  std::string apiDeviceId() override { return memberserver::kTestDeviceUuid; }
  std::string hardwareType() override { return kind; }
  std::string osType() override { return os; }
  std::string appName() override { return "Lexoria Test"; }
  void delayedCall(double seconds, std::function<void()> fn) override {
    // Delayed work waits on the main run loop until a test steps it, which keeps its timing in the
    // test's hands.
    platform::RunLoop::main().post(seconds, std::move(fn));
  }

  // Tablet integration, off unless a test gives keys.
  bool homeLoadingAvailable() override { return tablet; }
  void callHomeLoading() override { log.push_back("home loading"); }
  // Answers before returning, with the key the test has stored; by default the key is unset and
  // the code is 0.
  void getHttpsSessionKey(const KeyAnswer& answer) override { answer(httpsKey, keyCode, ""); }
  void getSessionKey(const KeyAnswer& answer) override { answer(sessionKey, keyCode, ""); }

  // Read during the host call itself, so a log entry tells whether it came before or after a given
  // request. "?" marks a call that arrives while no facade is linked, for instance before
  // makeClient has stored the first one.
  std::string started() const { return client ? std::to_string(client->getManager().lastRequestNumber()) : "?"; }

  // Not owned. A test that drops client_ and goes on stepping the loop sets this to null, because
  // started() dereferences it.
  LXQVServerAPIClient* client = nullptr;
  std::string kind = "Desktop", os = "OS_Windows";
  bool tablet = false;
  Text httpsKey, sessionKey;
  std::uint32_t keyCode = 0;
  std::string cookie;
  std::optional<std::string> prefs;
  int loginScenes = 0;
  std::vector<std::string> log;
};

class FacadeTest : public memberserver::MemberServerTest {
public:
  void SetUp() override {
    MemberServerTest::SetUp();
    // The flag is static and outlives a test, so it is cleared here and again in TearDown; a test
    // that stopped with the flag set would otherwise change the push and preference results of the
    // next one.
    lexoria::LXQVApiUtils::setKembri(false);
    host_ = std::make_shared<RecordingHost>();
    makeClient();
  }
  void TearDown() override {
    // The facade goes before the base fixture is taken down, since it was built on that fixture's
    // settings and talks to its server.
    client_.reset();
    lexoria::LXQVApiUtils::setKembri(false);
    MemberServerTest::TearDown();
  }

  void makeClient() {
    // The old facade is destroyed before the new one is built, so two never share the host. Tests
    // call makeClient again after changing the host's kind or os.
    client_.reset();
    client_ = std::make_unique<lexoria::LXServerAPIClientForDevice>(host_, settings_);
    host_->client = client_.get();
  }
  LXQVServerAPIClient& client() { return *client_; }

  bool waitUntil(const std::function<bool()>& cond) { return stepUntil(cond); }
  bool waitOutcomes(std::size_t n) {
    // The count runs from the last clear of outcomes, so the second call of a test waits for 2. A
    // surplus also ends the wait, and shows only when the test compares the list or its size.
    return waitUntil([&] { return outcomes.size() >= n; });
  }
  void settle() { MemberServerTest::settle(client_->getManager()); }
  // Leaves the facade logged in and quiet. Scripts are cleared first so that a fault left by an
  // earlier step cannot hit the login, and settle comes before the clearing so that requests which
  // follow the login do not count against the test. The host's cookie and prefs keep their values.
  void loginOk() {
    outcomes.clear();
    server_.clearScripts();
    client().login("member01", "pass", message());
    ASSERT_TRUE(waitOutcomes(1));
    ASSERT_EQ(outcomes.back(), "1,0,-");
    settle();
    outcomes.clear();
    server_.clearRequests();
    host_->log.clear();
    host_->loginScenes = 0;
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& r : server_.requests()) out.push_back(r.path);
    return out;
  }

  // Callbacks that write what they got, comma-separated: 1/0 for the flag, numbers, "-" for none,
  // "msg(N)" for the message of code N, "detail(N)" for the library's detail text of N, "rec" for
  // a record.
  std::string text(const Text& t) const {
    if (!t) return "-";
    // Codes listed here must be in the message table, because getMessageFromResultCode throws for
    // others, such as 112. The first match wins, and for one code the message is tried before the
    // detail. A text that matches nothing, such as "E-9", comes back as it is.
    for (std::uint32_t c : {0u, 100u, 101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u, 111u, 200u,
                            201u, 202u, 300u, 400u, 403u, 500u, 501u, 502u, 503u, 504u, 505u, 506u, 600u, 1000u}) {
      if (*t == client_->getMessageFromResultCode(c)) return "msg(" + std::to_string(c) + ")";
      if (lexoria::LXResult::getResultDetail(c) == *t) return "detail(" + std::to_string(c) + ")";
    }
    return *t;
  }
  static std::string flag(bool ok) { return ok ? "1" : "0"; }
  template <class P>
  static std::string rec(const P& p) {
    return p ? "rec" : "-";
  }
  void add(std::string s) { outcomes.push_back(std::move(s)); }

  LXQVServerAPIClient::MessageCallback message() {
    // The callback captures this, and text() asks client_ for its messages, so the fixture and the
    // facade must both exist when the answer comes.
    return [this](bool ok, std::uint32_t c, const Text& m) { add(flag(ok) + "," + std::to_string(c) + "," + text(m)); };
  }
  LXQVServerAPIClient::ErrorCodeCallback errorCode() {
    return [this](bool ok, std::uint32_t c, const Text& m, const Text& e) {
      add(flag(ok) + "," + std::to_string(c) + "," + text(m) + "," + text(e));
    };
  }
  // T cannot be deduced from the arguments, so callers name it, as in
  // value<lexoria::HomeVersion>(). Only the presence of the record is written, not its contents.
  template <class T>
  LXQVServerAPIClient::ValueCallback<T> value() {
    return [this](bool ok, std::uint32_t c, std::shared_ptr<T> v) { add(flag(ok) + "," + std::to_string(c) + "," + rec(v)); };
  }
  template <class T>
  LXQVServerAPIClient::RecordCallback<T> record() {
    return [this](bool ok, std::uint32_t c, const Text& m, const Text& e, std::shared_ptr<T> v) {
      add(flag(ok) + "," + std::to_string(c) + "," + text(m) + "," + text(e) + "," + rec(v));
    };
  }
  LXQVServerAPIClient::OneTimeKeyCallback oneTimeKey() {
    return [this](bool ok, const Text& key, std::uint32_t c, const Text& m) {
      add(flag(ok) + "," + text(key) + "," + std::to_string(c) + "," + text(m));
    };
  }
  LXQVServerAPIClient::UpdateCheckCallback updateCheck() {
    // The extra number is written between code and message: "1,0,1,-" is success, code 0, number 1
    // and no message.
    return [this](bool ok, std::uint32_t c, std::uint32_t f, const Text& m) {
      add(flag(ok) + "," + std::to_string(c) + "," + std::to_string(f) + "," + text(m));
    };
  }

  std::shared_ptr<RecordingHost> host_;
  std::unique_ptr<LXQVServerAPIClient> client_;
  std::vector<std::string> outcomes;
};

// Records that the services accept.
inline std::shared_ptr<const lexoria::LessonInfo> sampleLesson() {
  lexoria::PL_Item item;
  item.id = "R201604LRLA03001";
  item.cleared = 1;
  lexoria::PL_Lesson lesson;
  lesson.id = "R201604LRLA03";
  lesson.clearState = 1;
  lesson.questionNum = 1;
  // push_back copies, so each level is filled before it goes into the one above; a change to item
  // after this line would not reach the lesson.
  lesson.item.push_back(item);
  lexoria::PL_Content content;
  content.type = "LR";
  content.lesson.push_back(lesson);
  auto info = std::make_shared<lexoria::LessonInfo>();
  info->content.push_back(content);
  return info;
}

// The question id is the test id with 001 added, the same pattern as item and lesson in
// sampleLesson.
inline std::shared_ptr<const lexoria::CheckTest> sampleCheckTest() {
  lexoria::PC_Item item;
  item.questionId = "R20160400LT001";
  lexoria::PC_Content content;
  content.testId = "R20160400LT";
  content.item.push_back(item);
  auto test = std::make_shared<lexoria::CheckTest>();
  test->content.push_back(content);
  return test;
}

inline lexoria::ErrorInfo sampleErrorInfo() {
  lexoria::ErrorInfo info;
  info.happenDateTime = 1459470600000.0;
  info.version = "1.0.0";
  info.stackTrace = "at SceneDoor";
  return info;
}

}  // namespace facadetest
