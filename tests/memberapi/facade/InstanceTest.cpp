// The instance, the message table, the os number and the unique id.
#include "FacadeFixture.h"

namespace facadetest {
namespace {

// Recognised by its type through dynamic_cast. It reports itself online because the base class
// reports offline, and the test below expects an online facade in every case.
class CannedClient : public lexoria::LXQVServerAPIClient {
public:
  using LXQVServerAPIClient::LXQVServerAPIClient;
  bool isOffline() const override { return false; }
};

// The factory is used only when debug and the dummy switch are both on: {false, true} still gives
// the ordinary facade, so the switch alone has no effect.
TEST_F(FacadeTest, GetInstanceMakesTheDeviceVariantOrTheDeveloperOne) {
  struct Case {
    bool debug, dummy, canned;
  };
  lexoria::LXQVServerAPIClient::setHost(host_);
  lexoria::LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<CannedClient>(); });
  for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                        Case{true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.debug) + std::to_string(c.dummy));
    // A copy, so that the flags of one case change neither settings_ nor the settings installed
    // for an earlier case.
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*settings_);
    settings->debug = c.debug;
    settings->debugUseDummyLXServerAPIClient = c.dummy;
    lexoria::installMemberApiSettings(settings);
    LXQVServerAPIClient& first = LXQVServerAPIClient::getInstance();
    EXPECT_EQ(&first, &LXQVServerAPIClient::getInstance());
    EXPECT_EQ(dynamic_cast<CannedClient*>(&first) != nullptr, c.canned);
    EXPECT_FALSE(first.isOffline());
    // getInstance keeps handing out the same object, so it has to be disposed of before the next
    // case can be built from newly installed settings.
    LXQVServerAPIClient::disposeInstance();
  }
  // Settings, factory and host are static state; they are put back so that later tests do not meet
  // this test's host or factory.
  lexoria::installMemberApiSettings(nullptr);
  lexoria::LXQVServerAPIClient::setDummyClientFactory({});
  lexoria::LXQVServerAPIClient::setHost(nullptr);
}

TEST_F(FacadeTest, TheDeviceIdIsTracedMaskedOnly) {
  platform::ScopedTraceCapture trace;
  // SetUp built its facade before the capture began, so a second one is made to bring the
  // construction trace into the capture.
  makeClient();
  EXPECT_TRUE(trace.contains("UUID-********"));
  EXPECT_EQ(trace.joined().find(memberserver::kTestDeviceUuid), std::string::npos);
}

TEST_F(FacadeTest, MessageTable) {
  EXPECT_EQ(client().getMessageFromResultCode(0), "正常終了");
  // The message code is added as a line of its own after the normal text, which already ends with
  // the result code.
  EXPECT_EQ(client().getMessageFromResultCode(503, std::string("M-1")),
            "別の端末からログインされました。もう一度、ログインしてください。\n（503） \nメッセージコード : M-1");
  EXPECT_EQ(client().getMessageFromResultCode(100, std::string()),
            client().getMessageFromResultCode(100) + " \nメッセージコード : ");
  EXPECT_NE(client().getMessageFromResultCode(506).find("「Lexoria Test」"), std::string::npos);
  // 9999 is not in the table; messageOrSystemError falls back to the text of 1000 where
  // getMessageFromResultCode would throw.
  EXPECT_EQ(client().messageOrSystemError(9999), client().getMessageFromResultCode(1000));
  EXPECT_EQ(client().apiVersion(), "Ver.2.0.1");
}

// For the Tavimo kinds, iOS and Android the kind alone decides: iOS with OS_Mac still sends 1. For
// the Desktop kinds the os decides, with 3 for Windows, 4 for Mac and 0 for unknown. A kind
// outside these, such as WebPlayer, sends 0 even on Windows.
TEST_F(FacadeTest, OsNumberFromTheDeviceKind) {
  struct Case {
    const char* kind;
    const char* os;
    const char* sent;
  };
  for (const Case& c : {Case{"Tavimo", "OS_Unknown", "5"}, Case{"Tavimo_2", "OS_Unknown", "5"},
                        Case{"Tavimo_QV", "OS_Unknown", "5"}, Case{"iOS", "OS_Mac", "1"},
                        Case{"Android", "OS_Unknown", "2"}, Case{"Desktop", "OS_Windows", "3"},
                        Case{"Desktop_NoGPU", "OS_Mac", "4"}, Case{"Desktop", "OS_Unknown", "0"},
                        Case{"WebPlayer", "OS_Windows", "0"}}) {
    SCOPED_TRACE(c.kind);
    host_->kind = c.kind;
    host_->os = c.os;
    makeClient();
    server_.clearRequests();
    client().login("member01", "pass", message());
    ASSERT_TRUE(waitUntil([&] { return server_.countFor("account/login") == 1; }));
    EXPECT_EQ(server_.requestsFor("account/login").at(0).value("os"), std::optional<std::string>(c.sent));
    // Lets the login finish before the next case replaces the facade; its result is not checked
    // here.
    settle();
  }
}

TEST_F(FacadeTest, WritingTheUniqueIdSwitchesTheSavedSettings) {
  EXPECT_EQ(client().unique_id(), "");
  client().unique_id("U-1");
  // No loop step lies between the write and this check, so the host must be told within the setter
  // itself.
  EXPECT_EQ(host_->prefs, std::optional<std::string>("U-1"));
  EXPECT_EQ(client().unique_id(), "U-1");
  client().unique_id("");
  EXPECT_EQ(host_->prefs, std::nullopt);
}

}  // namespace
}  // namespace facadetest

namespace facadetest {
namespace {

TEST_F(FacadeTest, TheBaseClassIsOfflineAndAnswersTheVersionCheckWithoutSending) {
  LXQVServerAPIClient base(host_, settings_);
  EXPECT_TRUE(base.isOffline());
  base.getHomeVersion(value<lexoria::HomeVersion>());
  // The answer is there before the call returns. The settle that follows gives a late request the
  // chance to show up before the paths are checked.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"0,502,-"}));
  settle();
  EXPECT_TRUE(paths().empty());
}

TEST_F(FacadeTest, ATabletRenewalWaitingWhenTheFacadeGoesNeverCallsBack) {
  host_->tablet = true;
  host_->httpsKey = "k1";
  host_->sessionKey = "k2";
  client().updateSession(message());
  // The facade goes while the renewal is still open; the host's pointer is cleared too, so that a
  // late host call would not reach a dead facade.
  client_.reset();
  host_->client = nullptr;
  // 200 steps of 0.01 give two seconds of loop time in which a leftover task could still call back
  // or send.
  for (int i = 0; i < 200; ++i) platform::RunLoop::main().step(0.01);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(paths().empty());
}

}  // namespace
}  // namespace facadetest

namespace facadetest {
namespace {

TEST_F(FacadeTest, ACallWaitingWhenTheFacadeGoesReleasesItsCallback) {
  loginOk();
  server_.scriptHold("study_history/get");
  // The callback holds a copy of this pointer, so the weak pointer shows whether the callback
  // itself still exists, even though it never runs.
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  client().getStudyHistory(1, 2016, 4, 6, [held](bool, std::uint32_t, std::shared_ptr<lexoria::StudyHistory>) {});
  // Drops the test's own reference; from here on only the callback keeps the value alive.
  held.reset();
  ASSERT_TRUE(waitUntil([&] { return server_.countFor("study_history/get") == 1; }));
  // Without this check the test would also pass if the callback had been dropped before the facade
  // went.
  ASSERT_FALSE(watch.expired());
  client_.reset();
  host_->client = nullptr;
  for (int i = 0; i < 5; ++i) platform::RunLoop::main().step(0.01);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace facadetest
