// The library against the fake member server on loopback: documents on the wire, guards,
// envelope errors, retries, unique-id rules, logging and the Stub access mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "memberapi/LXResult.h"
#include "memberapi/LexoriaQvManager.h"
#include "memberapi/components/clsIf_Base.h"
#include "memberapi/definitions/ErrorInfo.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"
#include "memberapi/events/SessionKeyResultEvent.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"
#include "memberapi/events/UpdateSessionResultEvent.h"
#include "memberapi/util/Logger.h"
#include "memberapi/util/RequestDocument.h"
#include "memberapi/util/ValueUtil.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/memberserver/MemberServerTest.h"

using namespace lexoria;

namespace {

const char* const kCredential = memberserver::kTestCredential;
const char* const kDeviceUuid = memberserver::kTestDeviceUuid;

// What a listener saw of one event.
struct Seen {
  std::string type;
  std::uint32_t resultCode = 0;  // result events
  std::uint32_t code = 0;        // error events
  std::string message;
  std::string uniqueId, cookie, onetimekey, httpsSessionKey;
  std::optional<double> serverDate;
  std::uint32_t isTrial = 0;
};

class Recorder {
public:
  explicit Recorder(platform::EventDispatcher& target) {
    for (const char* type : {"login", "result", "updatesession", "sessionkey", "LoginHalvenBrowser",
                             "UpdateSessionHalvenBrowser", "onetimekey", "error"}) {
      target.addEventListener(type, listener_);
    }
  }
  const std::vector<Seen>& events() const { return events_; }
  std::size_t size() const { return events_.size(); }
  const Seen& last() const { return events_.back(); }
  void clear() { events_.clear(); }

private:
  void record(platform::Event& e) {
    Seen s;
    s.type = e.type();
    if (auto* r = dynamic_cast<LexoriaResultEvent*>(&e)) s.resultCode = r->resultCode;
    if (auto* r = dynamic_cast<LexoriaErrorEvent*>(&e)) {
      s.code = r->code;
      s.message = r->message;
    }
    if (auto* r = dynamic_cast<LoginResultEvent*>(&e)) {
      s.uniqueId = r->uniqueId();
      s.cookie = r->cookie();
      s.serverDate = r->serverDate();
      s.isTrial = r->isTrial();
    }
    if (auto* r = dynamic_cast<LoginHalvenBrowserResultEvent*>(&e)) s.uniqueId = r->uniqueId();
    if (auto* r = dynamic_cast<UpdateSessionResultEvent*>(&e)) s.isTrial = r->isTrial();
    if (auto* r = dynamic_cast<OneTimeKeyResultEvent*>(&e)) s.onetimekey = r->onetimekey();
    if (auto* r = dynamic_cast<SessionKeyResultEvent*>(&e)) s.httpsSessionKey = r->httpsSessionKey();
    events_.push_back(s);
  }
  std::vector<Seen> events_;
  platform::Listener listener_ = platform::makeListener([this](platform::Event& e) { record(e); });
};

// A result post, to show that a failure after the body went out is not retried.
class TestResultPost : public clsIf_Base {
public:
  TestResultPost(LexoriaQvManager& m, std::shared_ptr<Variables> v) : clsIf_Base(m, std::move(v), "TestResultPost") {}
  std::uint32_t sendRequest() {
    RequestDocument doc(*vars_, HeadSet::Standard);
    doc.add("courseId", std::uint32_t{1}).add("year", std::uint32_t{2016}).add("monthId", std::uint32_t{4});
    doc.add("lessonKindId", std::uint32_t{6});
    send("lesson/post", doc.toString());
    return 0;
  }
};

class MemberApiTest : public memberserver::MemberServerTest {
protected:
  void TearDown() override {
    manager_.reset();
    MemberServerTest::TearDown();
  }

  LexoriaQvManager& manager(int mode = LexoriaQvManager::MODE_STAGING, std::string stubUrl = "./stub/") {
    manager_ = std::make_unique<LexoriaQvManager>(LexoriaQvManager::OS_WINDOWS, device_.getApiDeviceId(), mode,
                                                  stubUrl, settings_);
    recorder_ = std::make_unique<Recorder>(*manager_);
    return *manager_;
  }
  bool waitEvents(std::size_t n) {
    return stepUntil([&] { return recorder_->size() >= n; });
  }
  void settle() { MemberServerTest::settle(*manager_); }
  void loginOk() {
    manager_->login("member01", "pass");
    ASSERT_TRUE(waitEvents(recorder_->size() + 1));
    ASSERT_EQ(manager_->uniqueId(), "U-7F3A0001");
    server_.clearRequests();
    recorder_->clear();
  }
  std::string digest() const { return ValueUtil::getHashValue(std::string_view(kDeviceUuid)).value(); }

  memberserver::FakeApiDeviceIdRecord device_;
  std::unique_ptr<LexoriaQvManager> manager_;
  std::unique_ptr<Recorder> recorder_;
};

TEST_F(MemberApiTest, LoginAndLogoutDocumentsOnTheWire) {
  LexoriaQvManager& m = manager();
  EXPECT_EQ(m.baseUrl(), server_.origin() + "/qv-api/open/1/");
  m.login("  member&01 ", "p&ss w0rd ");
  ASSERT_TRUE(waitEvents(1));
  ASSERT_EQ(server_.requests().size(), 1u);
  memberserver::ReceivedRequest login = server_.requests()[0];
  EXPECT_EQ(login.path, "account/login");
  EXPECT_TRUE(login.valid()) << login.problem;
  EXPECT_EQ(login.body,
            "<request>\n"
            "  <apiVer>3</apiVer>\n"
            "  <deviceId>" + digest() + "</deviceId>\n"
            "  <userId>member&amp;01</userId>\n"
            "  <password>p&amp;ss w0rd</password>\n"
            "  <os>3</os>\n"
            "</request>\n");
  EXPECT_EQ(login.value("password"), "p&ss w0rd");  // arrives unchanged
  EXPECT_EQ(login.contentType, "text/xml");
  EXPECT_EQ(login.authorization, std::string("Basic ") + kCredential);

  const Seen& ev = recorder_->last();
  EXPECT_EQ(ev.type, "login");
  EXPECT_EQ(ev.resultCode, 0u);
  EXPECT_EQ(ev.uniqueId, "U-7F3A0001");
  EXPECT_EQ(ev.cookie, "cookie-made-up-5c1e");
  EXPECT_EQ(ev.serverDate, ValueUtil::convertStringToDate(std::string_view("2016/04/01 09:30:00")));
  ASSERT_TRUE(m.getResponse());
  EXPECT_STREQ(m.getResponse()->document_element().name(), "response");

  m.logout();
  ASSERT_TRUE(waitEvents(2));
  memberserver::ReceivedRequest logout = server_.requests().at(1);
  EXPECT_EQ(logout.body,
            "<request>\n"
            "  <deviceId>" + digest() + "</deviceId>\n"
            "  <uniqueId>U-7F3A0001</uniqueId>\n"
            "  <os>3</os>\n"
            "</request>\n");
  EXPECT_TRUE(logout.valid()) << logout.problem;
  EXPECT_EQ(recorder_->last().type, "result");
  EXPECT_EQ(m.uniqueId(), "");
}

TEST_F(MemberApiTest, EveryServiceDocumentMatchesItsDefinition) {
  LexoriaQvManager& m = manager();
  loginOk();
  m.updateSession();
  m.getSessionKey();
  m.getOneTimeKey();
  m.updateSessionHalvenBrowser("tablet-key");
  m.loginHalvenBrowser("");  // an empty key is sent as an empty element
  ASSERT_TRUE(waitEvents(5));
  settle();
  ASSERT_EQ(server_.requests().size(), 5u);
  for (const auto& r : server_.requests()) EXPECT_TRUE(r.valid()) << r.path << ": " << r.problem;
  auto tablet = server_.requestsFor("account/login_halven_browser");
  ASSERT_EQ(tablet.size(), 1u);
  EXPECT_EQ(tablet[0].elementNames(), (std::vector<std::string>{"apiVer", "deviceId", "sessionKey"}));
  EXPECT_EQ(tablet[0].value("sessionKey"), "");
}

TEST_F(MemberApiTest, GuardsRefuseSynchronouslyAndSendNothing) {
  LexoriaQvManager& m = manager();
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* type;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"empty password", [&] { m.login("member01", ""); }, "login", 100},
      {"missing id", [&] { m.login(std::nullopt, "pass"); }, "login", 100},
      {"apostrophe in id", [&] { m.login("o'brien", "pass"); }, "login", 100},
      {"quote in password", [&] { m.login("member01", "a\"b"); }, "login", 100},
      {"angle bracket", [&] { m.login("member01", "a<b"); }, "login", 100},
      {"logout without member", [&] { m.logout(); }, "result", 102},
      {"renewal without member", [&] { m.updateSession(); }, "updatesession", 102},
      {"keys without member", [&] { m.getSessionKey(); }, "sessionkey", 102},
      {"one-time key without member", [&] { m.getOneTimeKey(); }, "onetimekey", 102},
      {"tablet renewal without member", [&] { m.updateSessionHalvenBrowser("k"); }, "UpdateSessionHalvenBrowser", 102},
      {"tablet login without key", [&] { m.loginHalvenBrowser(std::nullopt); }, "LoginHalvenBrowser", 200},
  };
  for (const Case& c : cases) {
    recorder_->clear();
    c.call();
    ASSERT_EQ(recorder_->size(), 1u) << c.name;  // before the call returned
    EXPECT_EQ(recorder_->last().type, c.type) << c.name;
    EXPECT_EQ(recorder_->last().resultCode, c.code) << c.name;
  }
  settle();
  EXPECT_EQ(server_.requests().size(), 0u);
  EXPECT_EQ(m.pendingRequests(), 0u);
}

TEST_F(MemberApiTest, AListenerThatThrowsStillEndsItsRequest) {
  LexoriaQvManager& m = manager();
  platform::Listener thrower = platform::makeListener([](platform::Event&) { throw std::runtime_error("listener"); });
  m.addEventListener("login", thrower);
  m.addEventListener("error", thrower);

  // A refusal throws out of the call itself.
  EXPECT_THROW(m.login("member01", ""), std::runtime_error);
  EXPECT_EQ(m.pendingRequests(), 0u);

  // A reply and a transport error throw into the loop, which reports them.
  int reported = 0;
  platform::RunLoop::main().setErrorHandler([&](std::exception_ptr) { ++reported; });
  server_.scriptStatus("account/login", 500);
  m.login("member01", "pass");
  m.login("member01", "pass");
  for (int i = 0; i < 20000 && reported < 2; ++i) platform::RunLoop::main().step(0.01);
  platform::RunLoop::main().setErrorHandler(nullptr);
  EXPECT_EQ(reported, 2);
  EXPECT_EQ(recorder_->size(), 3u);
  EXPECT_EQ(m.pendingRequests(), 0u);
}

TEST_F(MemberApiTest, EnvelopeFailuresAndServerCodes) {
  LexoriaQvManager& m = manager();
  struct Case {
    const char* name;
    std::function<void()> script;
    const char* type;
    std::uint32_t code;
    std::string message;
  };
  const Case cases[] = {
      {"HTTP 500", [&] { server_.scriptStatus("account/login", 500); }, "error", 1000, "システムエラー"},
      {"HTTP 404", [&] { server_.scriptStatus("account/login", 404); }, "error", 1000, "システムエラー"},
      {"HTML page", [&] { server_.scriptHtml("account/login"); }, "error", 1000, "システムエラー"},
      {"not a response", [&] { server_.setReply("account/login", "<html><header><resultCode>0</resultCode></header></html>"); },
       "error", 1000, "システムエラー"},
      {"no resultCode", [&] { server_.setReply("account/login", "<response><header/></response>"); }, "error", 1000,
       "システムエラー"},
      {"reply too large to read",
       [&] {
         server_.setReply("account/login", "<response><header><resultCode>0</resultCode></header><body>" +
                                               std::string(17u << 20, 'a') + "</body></response>");
       },
       "error", 1000, "システムエラー"},
      {"maintenance", [&] { server_.scriptMaintenance("account/login", "Back at 10:00 & later"); }, "error", 400,
       "Back at 10:00 & later"},
      {"maintenance without text", [&] { server_.scriptMaintenance("account/login", std::nullopt); }, "error", 400, ""},
      {"empty resultCode", [&] { server_.setReply("account/login", "<response><header><resultCode/></header></response>"); },
       "login", 0, ""},
      {"session expired", [&] { server_.scriptResultCode("account/login", 101); }, "login", 101, ""},
      {"API version", [&] { server_.scriptResultCode("account/login", 202); }, "login", 202, ""},
      {"other device", [&] { server_.scriptResultCode("account/login", 503); }, "login", 503, ""},
      {"server error", [&] { server_.scriptResultCode("account/login", 1000, "E123"); }, "login", 1000, ""},
  };
  for (const Case& c : cases) {
    server_.clearScripts();
    server_.clearRequests();
    recorder_->clear();
    server_.setReply("account/login", memberserver::successReply());
    c.script();
    auto before = m.getResponse();
    m.login("member01", "pass");
    ASSERT_TRUE(waitEvents(1)) << c.name;
    settle();
    ASSERT_EQ(recorder_->size(), 1u) << c.name;
    EXPECT_EQ(recorder_->last().type, c.type) << c.name;
    EXPECT_EQ(c.type == std::string("error") ? recorder_->last().code : recorder_->last().resultCode, c.code) << c.name;
    if (c.type == std::string("error")) {
      EXPECT_EQ(recorder_->last().message, c.message) << c.name;
      EXPECT_EQ(m.getResponse(), before) << c.name;  // not stored
    }
    EXPECT_EQ(server_.requests().size(), 1u) << c.name << ": no retry";
  }
}

TEST_F(MemberApiTest, WrongCredentialIsRefusedByTheServer) {
  settings_->basicCredential = "b3RoZXI6bWFkZS11cA==";
  LexoriaQvManager& m = manager();
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().type, "error");
  EXPECT_EQ(recorder_->last().code, 1000u);
  settle();
  ASSERT_EQ(server_.requests().size(), 1u);  // a 401 is not retried
  EXPECT_EQ(server_.requests()[0].authorization, "Basic b3RoZXI6bWFkZS11cA==");
}

TEST_F(MemberApiTest, DroppedConnectionsAreRetried) {
  LexoriaQvManager& m = manager();
  platform::ScopedTraceCapture trace;
  server_.scriptDrop("account/login", 2);
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().type, "login");
  EXPECT_EQ(recorder_->last().resultCode, 0u);
  EXPECT_EQ(server_.countFor("account/login"), 3u);
  EXPECT_TRUE(trace.contains(":RETRY [2]"));

  // Six failures: five retries, then 501.
  recorder_->clear();
  server_.clearRequests();
  trace.clear();
  server_.scriptDrop("account/logout", 6);
  m.logout();
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().type, "error");
  EXPECT_EQ(recorder_->last().code, 501u);
  EXPECT_EQ(server_.countFor("account/logout"), 6u);
  EXPECT_TRUE(trace.contains(":RETRY [5]"));
  EXPECT_FALSE(trace.contains(":RETRY [6]"));
  EXPECT_EQ(m.uniqueId(), "U-7F3A0001");  // a transport failure leaves the member logged in
}

TEST_F(MemberApiTest, ConnectionRefusedIsRetriedThen501) {
  settings_->stagingServer = "http://127.0.0.1:1";  // nothing listens there
  LexoriaQvManager& m = manager();
  platform::ScopedTraceCapture trace;
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().code, 501u);
  EXPECT_TRUE(trace.contains(":RETRY [5]"));
}

TEST_F(MemberApiTest, HttpsVerifiesTheServer) {
  memberserver::FakeMemberServer tls(kCredential, memberserver::FakeMemberServer::Scheme::Https);
  tls.start();
  settings_->stagingServer = tls.origin();
  LexoriaQvManager& m = manager();
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().type, "login");
  ASSERT_EQ(tls.countFor("account/login"), 1u);
  EXPECT_EQ(tls.requests()[0].authorization, std::string("Basic ") + kCredential);

  // The certificate names 127.0.0.1, not "localhost": the host check refuses the connection
  // before anything is sent.
  tls.clearRequests();
  settings_->stagingServer = "https://localhost:" + std::to_string(tls.server().port());
  LexoriaQvManager& mismatch = manager();
  platform::ScopedTraceCapture trace;
  mismatch.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().code, 501u);
  EXPECT_EQ(tls.requests().size(), 0u);
  EXPECT_TRUE(trace.contains(":IOERROR SSL")) << trace.joined();
  tls.stop();
}

TEST_F(MemberApiTest, NoReplyTimesOutWithoutRetry) {
  settings_->timeoutMs = 500;
  LexoriaQvManager& m = manager();
  server_.scriptHold("account/login");
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  settle();
  EXPECT_EQ(recorder_->last().type, "error");
  EXPECT_EQ(recorder_->last().code, 501u);
  EXPECT_EQ(recorder_->last().message, "タイムアウト(LXサーバ)");
  EXPECT_EQ(server_.countFor("account/login"), 1u);
}

TEST_F(MemberApiTest, ResultPostIsNotSentTwiceAfterItsBodyWentOut) {
  LexoriaQvManager& m = manager();
  loginOk();
  server_.scriptDrop("lesson/post", 1);
  m.start<TestResultPost>();
  ASSERT_TRUE(waitEvents(1));
  settle();
  EXPECT_EQ(recorder_->last().type, "error");
  EXPECT_EQ(recorder_->last().code, 501u);
  ASSERT_EQ(server_.countFor("lesson/post"), 1u);
  EXPECT_TRUE(server_.requestsFor("lesson/post")[0].valid()) << server_.requestsFor("lesson/post")[0].problem;

  // Refused before it went out: retried, then answered.
  settings_->stagingServer = "http://127.0.0.1:1";
  LexoriaQvManager& unreachable = manager();
  unreachable.uniqueId("U-7F3A0001");
  platform::ScopedTraceCapture trace;
  unreachable.start<TestResultPost>();
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().code, 501u);
  EXPECT_TRUE(trace.contains(":RETRY [5]"));
}

TEST_F(MemberApiTest, UniqueIdRules) {
  struct Case {
    const char* name;
    std::string before;
    const char* path;
    std::optional<std::uint32_t> code;  // none: the fixture's 0
    std::function<void(LexoriaQvManager&)> call;
    std::string after;
  };
  auto login = [](LexoriaQvManager& m) { m.login("member01", "pass"); };
  auto tablet = [](LexoriaQvManager& m) { m.loginHalvenBrowser("key"); };
  auto renew = [](LexoriaQvManager& m) { m.updateSession(); };
  auto logout = [](LexoriaQvManager& m) { m.logout(); };
  auto keys = [](LexoriaQvManager& m) { m.getSessionKey(); };
  auto tabletRenew = [](LexoriaQvManager& m) { m.updateSessionHalvenBrowser("key"); };
  auto otk = [](LexoriaQvManager& m) { m.getOneTimeKey(); };
  const Case cases[] = {
      {"login 0", "", "account/login", std::nullopt, login, "U-7F3A0001"},
      {"login 504", "", "account/login", 504u, login, "U-7F3A0001"},
      {"login 505", "OLD", "account/login", 505u, login, "U-7F3A0001"},
      {"login 104", "OLD", "account/login", 104u, login, ""},
      {"login 101", "OLD", "account/login", 101u, login, ""},
      {"tablet login 0", "", "account/login_halven_browser", std::nullopt, tablet, "U-7F3A0003"},
      {"tablet login 504", "OLD", "account/login_halven_browser", 504u, tablet, ""},
      {"renewal 0", "OLD", "session/update", std::nullopt, renew, "OLD"},
      {"renewal 504", "OLD", "session/update", 504u, renew, "U-7F3A0002"},
      {"renewal 101", "OLD", "session/update", 101u, renew, "OLD"},
      {"logout 0", "OLD", "account/logout", std::nullopt, logout, ""},
      {"logout 101", "OLD", "account/logout", 101u, logout, "OLD"},
      {"logout 504", "OLD", "account/logout", 504u, logout, "OLD"},
      {"session keys 0", "OLD", "session/get_key", std::nullopt, keys, "OLD"},
      {"tablet renewal 0", "OLD", "session/update_halven_browser", std::nullopt, tabletRenew, "OLD"},
      {"one-time key 0", "OLD", "one_time_key/get", std::nullopt, otk, "OLD"},
  };
  LexoriaQvManager& m = manager();
  for (const Case& c : cases) {
    recorder_->clear();
    server_.clearScripts();
    m.uniqueId(c.before);
    if (c.code) server_.scriptResultCode(c.path, *c.code);
    c.call(m);
    ASSERT_TRUE(waitEvents(1)) << c.name;
    EXPECT_NE(recorder_->last().type, "error") << c.name;
    EXPECT_EQ(m.uniqueId(), c.after) << c.name;
  }

  // Kept after 504, the id goes out with the one-time key request.
  server_.clearRequests();
  recorder_->clear();
  m.uniqueId("");
  server_.scriptResultCode("account/login", 504);
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  m.getOneTimeKey();
  ASSERT_TRUE(waitEvents(2));
  EXPECT_EQ(recorder_->last().onetimekey, "otk-made-up-4b5a");
  EXPECT_EQ(server_.requestsFor("one_time_key/get").at(0).value("uniqueId"), "U-7F3A0001");

  // A login answered 0 without a unique id leaves none, so member requests are refused.
  recorder_->clear();
  server_.setReply("account/login", memberserver::successReply());
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(m.uniqueId(), "");
  m.getSessionKey();
  ASSERT_EQ(recorder_->size(), 2u);
  EXPECT_EQ(recorder_->last().resultCode, 102u);

  // Transport failures leave the id alone.
  recorder_->clear();
  m.uniqueId("OLD");
  server_.scriptStatus("account/login", 500);
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(m.uniqueId(), "OLD");
}

TEST_F(MemberApiTest, LogsMaskSecretsAndNeverShowCredentials) {
  platform::ScopedTraceCapture trace;
  LexoriaQvManager& m = manager();
  m.login("member01", "s3cr3t-pass");
  ASSERT_TRUE(waitEvents(1));
  m.getSessionKey();
  m.getOneTimeKey();
  m.updateSession();
  ASSERT_TRUE(waitEvents(4));
  settle();
  std::string log = trace.joined();
  EXPECT_NE(log.find("[LXAPI][D][clsIf_Login]"), std::string::npos);
  EXPECT_NE(log.find("<password>********</password>"), std::string::npos);
  EXPECT_NE(log.find("<cookie>********</cookie>"), std::string::npos);
  EXPECT_NE(log.find("<httpsSessionKey>********</httpsSessionKey>"), std::string::npos);
  EXPECT_NE(log.find("<onetimekey>********</onetimekey>"), std::string::npos);
  EXPECT_NE(log.find("<userId>member01</userId>"), std::string::npos);  // only secrets are masked
  for (const char* secret : {"s3cr3t-pass", "cookie-made-up", "http-key-made-up", "https-key-made-up",
                             "otk-made-up", kCredential, kDeviceUuid}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // Each line: date, library tag, level mark, class tag.
  for (const std::string& line : trace.lines()) {
    if (line.find("[LXAPI]") == std::string::npos) continue;
    EXPECT_EQ(line.find("[LXAPI]"), 19u) << line;
    EXPECT_EQ(line[4], '/') << line;
  }
}

TEST_F(MemberApiTest, ReleaseModeWritesNoLibraryLines) {
  settings_->releaseServer = server_.origin();
  platform::ScopedTraceCapture trace;
  LexoriaQvManager& m = manager(LexoriaQvManager::MODE_RELEASE);
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().resultCode, 0u);
  EXPECT_FALSE(trace.contains("[LXAPI]"));
}

TEST_F(MemberApiTest, BaseUrlByAccessMode) {
  settings_->releaseServer = "https://release.example.test";
  settings_->stagingServer = "https://staging.example.test/";
  for (std::size_t i = 0; i < 5; ++i) settings_->testServers[i] = "https://test" + std::to_string(11 + i) + ".example.test";
  settings_->applicationFolder = "/opt/app";
  settings_->desktopFolder = "/home/member/Desktop";
  const std::pair<int, std::string> cases[] = {
      {0, "https://release.example.test/qv-api/open/1/"},  {3, "https://staging.example.test/qv-api/open/1/"},
      {11, "https://test11.example.test/qv-api/open/1/"},  {15, "https://test15.example.test/qv-api/open/1/"},
      {2, "/opt/app/stub/"},                               {99, "/home/member/Desktop/stub/"},
      {7, ""},
  };
  for (const auto& [mode, url] : cases) EXPECT_EQ(manager(mode).baseUrl(), url) << mode;
  EXPECT_EQ(manager(2, "/srv/stub").baseUrl(), "/srv/stub/");
}

TEST_F(MemberApiTest, ModesWithoutServerEndAtOnceWith1000) {
  for (int mode : {1, 7, 16, 98}) {
    LexoriaQvManager& m = manager(mode);
    EXPECT_EQ(m.baseUrl(), "") << mode;
    m.login("member01", "pass");
    ASSERT_EQ(recorder_->size(), 1u) << mode;
    EXPECT_EQ(recorder_->last().type, "error");
    EXPECT_EQ(recorder_->last().code, 1000u);
  }
  // A server mode whose address the deployment leaves empty is refused the same way, and plain
  // HTTP is never used beyond loopback.
  settings_->testServers[4] = "http://member.example.net";
  settings_->testServers[3] = "";
  LexoriaQvManager& plain = manager(LexoriaQvManager::MODE_15);
  plain.login("member01", "pass");
  ASSERT_EQ(recorder_->size(), 1u);
  EXPECT_EQ(recorder_->last().code, 1000u);
  LexoriaQvManager& unset = manager(LexoriaQvManager::MODE_14);
  unset.login("member01", "pass");
  ASSERT_EQ(recorder_->size(), 1u);
  EXPECT_EQ(recorder_->last().code, 1000u);
  settle();
  EXPECT_EQ(server_.requests().size(), 0u);
}

TEST_F(MemberApiTest, StubModeAnswersFromItsFolder) {
  LexoriaQvManager& m = manager(LexoriaQvManager::MODE_STUB, memberserver::FakeMemberServer::defaultFixtureFolder());
  m.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().type, "login");
  EXPECT_EQ(recorder_->last().uniqueId, "U-7F3A0001");
  m.getOneTimeKey();
  ASSERT_TRUE(waitEvents(2));
  EXPECT_EQ(recorder_->last().onetimekey, "otk-made-up-4b5a");
  settle();
  EXPECT_EQ(server_.requests().size(), 0u);

  // A folder without the file: an input/output failure, retried, then 501.
  LexoriaQvManager& empty = manager(LexoriaQvManager::MODE_STUB, std::string(LEXORIA_TEST_DATA) + "/no-such-stub/");
  empty.login("member01", "pass");
  ASSERT_TRUE(waitEvents(1));
  EXPECT_EQ(recorder_->last().code, 501u);
}

}  // namespace

// The busy indicator's hook: told once a request has waited a second, and again when it ends;
// a quick request, and an error report that nobody waits for, tell nothing.
TEST_F(MemberApiTest, ARequestThatTakesLongerThanASecondIsBusyUntilItEnds) {
  settings_->retryIntervalMs = 400;
  LexoriaQvManager& m = manager();
  std::vector<std::pair<bool, double>> busy;
  m.setBusyHandler([&](bool b) { busy.push_back({b, clock_->now()}); });
  loginOk();
  EXPECT_TRUE(busy.empty());

  server_.scriptDrop("account/logout", 6);
  const double start = clock_->now();
  m.logout();
  ASSERT_TRUE(waitEvents(1));
  const double end = clock_->now();
  ASSERT_EQ(busy.size(), 2u);
  EXPECT_TRUE(busy[0].first);
  EXPECT_NEAR(busy[0].second - start, LexoriaQvManager::BUSY_DELAY, 0.02);
  EXPECT_FALSE(busy[1].first);
  EXPECT_NEAR(busy[1].second, end, 0.02) << "until the request's outcome";
  EXPECT_FALSE(m.isBusy());

  busy.clear();
  server_.scriptDrop("error_information/post", 6);
  ErrorInfo report;
  report.happenDateTime = 1.0;
  report.stackTrace = "trace";
  report.version = "1.0.0";
  m.postErrorInfo(report);
  stepUntil([&] { return m.pendingRequests() == 0; });
  EXPECT_TRUE(busy.empty());
}
