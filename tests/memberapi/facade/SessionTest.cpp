// Login, logout, session renewal and the summary caches.
#include "FacadeFixture.h"

namespace facadetest {
namespace {

using Paths = std::vector<std::string>;

// The outcome string holds success flag, result code and message, with a dash where there is no
// message. One login call runs three requests in a fixed order, and the host log shows which state
// is in place before the second one goes out.
TEST_F(FacadeTest, LoginSendsLoginSummaryAndKeyInOrderAndSetsTheMemberUpFirst) {
  server_.setReply("account/login",
                   "<response><header><resultCode>0</resultCode></header><body><uniqueId>U-7F3A0001</uniqueId>"
                   "<cookie>cookie-made-up-5c1e</cookie><isTrial>1</isTrial></body></response>");
  client().login("member01", "pass", message());
  ASSERT_TRUE(waitOutcomes(1));
  // The first outcome does not prove that nothing follows, so pending work is allowed to finish
  // before exact lists are compared; an extra callback or request would otherwise go unseen.
  settle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1,0,-"}));
  EXPECT_EQ(paths(), (Paths{"account/login", "summary/get", "session/get_key"}));
  // Request 1 (the login) is the only one started when the cookie and the member's settings are
  // set, and the trial flag is already on by then.
  EXPECT_EQ(host_->log, (std::vector<std::string>{"cookie cookie-made-up-5c1e @1", "prefs U-7F3A0001 trial @1"}));
  EXPECT_TRUE(lexoria::LXQVApiUtils::isKembri());
  ASSERT_TRUE(client().summary());
  EXPECT_EQ(client().unique_id(), "U-7F3A0001");
}

// Every case starts from a member who is already logged in, fails one step of a second login and
// checks the outcome, the requests sent and what is left of the old state.
TEST_F(FacadeTest, LoginFailures) {
  struct Case {
    const char* name;
    std::function<void(FacadeTest&)> script;
    const char* id;
    const char* password;
    std::string outcome;
    Paths paths;
  };
  // The expected paths are the login chain cut after the failing request: a 500 from summary/get
  // leaves two of the three, and session/get_key is not sent. Code 100 arises in two ways that the
  // paths tell apart: an empty password or a quote in the id is refused with no request, while the
  // server's own 100 leaves account/login in the list.
  const std::vector<Case> cases = {
      {"summary fails", [](FacadeTest& t) { t.server_.scriptResultCode("summary/get", 500); }, "member01", "pass",
       "0,500,msg(500)", {"account/login", "summary/get"}},
      {"key fails", [](FacadeTest& t) { t.server_.scriptResultCode("session/get_key", 503); }, "member01", "pass",
       "0,503,-", {"account/login", "summary/get", "session/get_key"}},
      {"refused password", [](FacadeTest&) {}, "member01", "", "0,100,-", {}},
      {"refused quote", [](FacadeTest&) {}, "mem'ber", "pass", "0,100,-", {}},
      {"server 100", [](FacadeTest& t) { t.server_.scriptResultCode("account/login", 100); }, "member01", "pass",
       "0,100,-", {"account/login"}},
      // The 101 reply has cleared the unique id, so the renewal is refused before sending.
      {"101", [](FacadeTest& t) { t.server_.scriptResultCode("account/login", 101); }, "member01", "pass",
       "0,102,-", {"account/login"}},
      {"504", [](FacadeTest& t) { t.server_.scriptResultCode("account/login", 504); }, "member01", "pass", "0,504,-",
       {"account/login"}},
      {"maintenance", [](FacadeTest& t) { t.server_.scriptMaintenance("account/login", "closed till noon"); },
       "member01", "pass", "0,400,closed till noon", {"account/login"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loginOk();  // fills the caches, so that the failure can be seen to clear them
    outcomes.clear();
    server_.clearScripts();
    c.script(*this);
    client().login(c.id, c.password, message());
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.outcome}));
    EXPECT_EQ(paths(), c.paths);
    EXPECT_EQ(host_->loginScenes, 0);
    // What survives depends on how far the login got. Failures at or before account/login must
    // have dropped the summary that loginOk cached. When summary/get fails, the member is already
    // set up, so the settings stay on the new id.
    if (std::string(c.name) == "summary fails") {
      EXPECT_EQ(host_->prefs, std::optional<std::string>("U-7F3A0001"));  // stays with the member
    } else if (std::string(c.name) != "key fails") {
      EXPECT_FALSE(client().summary());
    }
  }
}

// A failed login can still set the unique id: a 504 reply that carries one leaves it readable
// afterwards, unlike the 101 reply, which clears it.
TEST_F(FacadeTest, LoginAnswered504KeepsTheReplysUniqueId) {
  server_.setReply("account/login",
                   "<response><header><resultCode>504</resultCode></header><body><uniqueId>U-504</uniqueId>"
                   "</body></response>");
  client().login("member01", "pass", message());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.back(), "0,504,-");
  EXPECT_EQ(client().unique_id(), "U-504");
}

TEST_F(FacadeTest, LogoutSwitchesBackClearsAndReports202AsFailure) {
  loginOk();
  client().logout(message());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.back(), "1,0,-");
  EXPECT_EQ(client().unique_id(), "");
  EXPECT_FALSE(client().summary());
  EXPECT_EQ(host_->prefs, std::nullopt);
  // The three requests of the preceding login give the 3; the logout would have been the fourth.
  EXPECT_EQ(host_->log.front(), "prefs - @3");  // before the logout request started

  loginOk();
  server_.scriptResultCode("account/logout", 202);
  client().logout(message());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.back(), "0,202,-");
  EXPECT_EQ(host_->loginScenes, 0);
}

// Renewal runs in three steps, session/update, session/get_key and a summary. The table fixes
// which summary is loaded, what ends the chain early and when the original call is repeated.
TEST_F(FacadeTest, RenewalOrderAndItsFailures) {
  struct Case {
    const char* name;
    std::function<void(FacadeTest&)> script;
    // The entry point differs from case to case, and so does its callback: message() gives three
    // fields, errorCode() a fourth for the error code.
    std::function<void(FacadeTest&)> call;
    std::string outcome;
    Paths paths;
  };
  // The key comes before the summary here, the reverse of a login. A 101 on a renewal request ends
  // the chain instead of starting another renewal, which keeps it from looping.
  // getShortTermSummary answered 101 makes five requests: the failed one, the three of the regular
  // renewal, which loads summary/get and not the short-term summary, and the repeat.
  const std::vector<Case> cases = {
      {"updateSession: key, then summary", [](FacadeTest&) {},
       [](FacadeTest& t) { t.client().updateSession(t.message()); }, "1,0,-",
       {"session/update", "session/get_key", "summary/get"}},
      {"updateSessionShortTerm: key, then short-term summary", [](FacadeTest&) {},
       [](FacadeTest& t) { t.client().updateSessionShortTerm(t.errorCode()); }, "1,0,-,-",
       {"session/update", "session/get_key", "short_term_summary/get"}},
      {"updateSessionShortTerm: its summary fails with an error code",
       [](FacadeTest& t) { t.server_.scriptResultCode("short_term_summary/get", 200, "E-77"); },
       [](FacadeTest& t) { t.client().updateSessionShortTerm(t.errorCode()); }, "0,200,msg(200),E-77",
       {"session/update", "session/get_key", "short_term_summary/get"}},
      {"updateSession answered 101 is not renewed",
       [](FacadeTest& t) { t.server_.scriptResultCode("session/update", 101); },
       [](FacadeTest& t) { t.client().updateSession(t.message()); }, "0,101,-", {"session/update"}},
      {"a 101 inside the renewal ends it",
       [](FacadeTest& t) { t.server_.scriptResultCode("session/get_key", 101); },
       [](FacadeTest& t) { t.client().updateSession(t.message()); }, "0,101,-",
       {"session/update", "session/get_key"}},
      {"getShortTermSummary renews with the regular renewal",
       [](FacadeTest& t) { t.server_.scriptResultCode("short_term_summary/get", 101); },
       [](FacadeTest& t) { t.client().getShortTermSummary(t.errorCode()); }, "1,0,-,-",
       {"short_term_summary/get", "session/update", "session/get_key", "summary/get", "short_term_summary/get"}},
      {"updateCachedSummary whose renewal is refused",
       [](FacadeTest& t) {
         // Two scripts work together: the 101 starts a renewal, then session/update fails with
         // 300. The caller gets 300, not the 101 that set it off, and summary/get is not repeated.
         t.server_.scriptResultCode("summary/get", 101);
         t.server_.scriptResultCode("session/update", 300);
       },
       [](FacadeTest& t) { t.client().updateCachedSummary(t.errorCode()); }, "0,300,-,-",
       {"summary/get", "session/update"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loginOk();
    server_.clearScripts();
    c.script(*this);
    c.call(*this);
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.outcome}));
    EXPECT_EQ(paths(), c.paths);
  }
}

TEST_F(FacadeTest, UpdateSessionWithoutMemberIsRefusedBeforeSending) {
  client().updateSession(message());
  ASSERT_EQ(outcomes, (std::vector<std::string>{"0,102,-"}));  // before the call returned
  // The outcome came at once, but a request started by mistake might show up later, so the empty
  // list is checked after pending work is done.
  settle();
  EXPECT_TRUE(paths().empty());
}

// The script holds a single 101, so the repeated study_history/get succeeds. The caller sees one
// outcome, that of the repeat; the 101 and the renewal stay hidden from it.
TEST_F(FacadeTest, StudyHistoryAnswered101RenewsRepeatsAndCallsBackOnce) {
  loginOk();
  server_.scriptResultCode("study_history/get", 101);
  client().getStudyHistory(1, 2016, 4, 6, value<lexoria::StudyHistory>());
  ASSERT_TRUE(waitOutcomes(1));
  settle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1,0,rec"}));
  EXPECT_EQ(paths(), (Paths{"study_history/get", "session/update", "session/get_key", "summary/get",
                            "study_history/get"}));
}

// A call is renewed and repeated once at most, in both callback styles tried here; the second 101
// goes to the caller as a failure.
TEST_F(FacadeTest, ASecond101AfterARenewalEndsTheCall) {
  struct Case {
    const char* name;
    const char* path;
    std::function<void(FacadeTest&)> call;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"standard style", "study_history/get",
       [](FacadeTest& t) { t.client().getStudyHistory(1, 2016, 4, 6, t.value<lexoria::StudyHistory>()); }, "0,101,-"},
      {"with a message", "message_read/post", [](FacadeTest& t) { t.client().postMessage(2, 5, 1, t.errorCode()); },
       "0,101,msg(101),-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loginOk();
    server_.clearScripts();
    // A scripted code answers one request, so two are queued: one for the first attempt and one
    // for the repeat after the renewal.
    server_.scriptResultCode(c.path, 101);
    server_.scriptResultCode(c.path, 101);
    c.call(*this);
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.outcome}));
    EXPECT_EQ(server_.countFor(c.path), 2u);
    EXPECT_EQ(server_.countFor("session/update"), 1u);
  }
}

// With 2 as the first argument the renewal takes the short-term path: short_term_summary/get
// stands where the study history's renewal has summary/get, and it fills the short-term cache as a
// side effect.
TEST_F(FacadeTest, RenewalByModeId) {
  loginOk();
  server_.scriptResultCode("study_record/detail", 101);
  client().getStudyRecord(2, record<lexoria::StudyRecord>());
  ASSERT_TRUE(waitOutcomes(1));
  settle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1,0,-,-,rec"}));
  EXPECT_EQ(paths(), (Paths{"study_record/detail", "session/update", "session/get_key", "short_term_summary/get",
                            "study_record/detail"}));
  EXPECT_TRUE(client().shortTermSummary());
}

// The tablet path has its own update request and swaps the last two steps of the renewal. The
// session key it sends comes from the host, so the renewal depends on the host having one.
TEST_F(FacadeTest, TabletRenewalLoadsTheSummaryBeforeTheKey) {
  loginOk();
  host_->tablet = true;
  host_->httpsKey = "tablet-https-key";
  host_->sessionKey = "tablet-session-key";
  client().updateSession(message());
  ASSERT_TRUE(waitOutcomes(1));
  settle();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1,0,-"}));
  EXPECT_EQ(paths(), (Paths{"session/update_halven_browser", "summary/get", "session/get_key"}));
  EXPECT_EQ(host_->log.front(), "home loading");
  EXPECT_EQ(server_.requestsFor("session/update_halven_browser").at(0).value("sessionKey"),
            std::optional<std::string>("tablet-session-key"));

  // No key from the integration: its code and that code's message, nothing sent.
  outcomes.clear();
  server_.clearRequests();
  host_->sessionKey.reset();
  host_->keyCode = 103;
  client().updateSession(message());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"0,103,msg(103)"}));
  EXPECT_TRUE(paths().empty());
}

// Sign-on with a tablet key makes two requests, with no session/get_key, and passes the id and
// cookie on to the caller along with the usual fields.
TEST_F(FacadeTest, TabletSignOn) {
  client().getUniqueId("tablet-key", [this](bool ok, std::uint32_t c, const Text& id, const Text& cookie, const Text& m) {
    add(flag(ok) + "," + std::to_string(c) + "," + text(id) + "," + text(cookie) + "," + text(m));
  });
  ASSERT_TRUE(waitOutcomes(1));
  settle();
  EXPECT_EQ(paths(), (Paths{"account/login_halven_browser", "summary/get"}));
  EXPECT_EQ(host_->prefs, std::optional<std::string>(client().unique_id()));
  EXPECT_EQ(outcomes.back().substr(0, 4), "1,0,");
  ASSERT_TRUE(client().summary());

  server_.clearRequests();
  // A 101 to the sign-on itself is final: no renewal and no repeat, so a single path remains.
  server_.scriptResultCode("account/login_halven_browser", 101);
  client().getUniqueId("tablet-key", [this](bool ok, std::uint32_t c, const Text& id, const Text& cookie, const Text& m) {
    add(flag(ok) + "," + std::to_string(c) + "," + text(id) + "," + text(cookie) + "," + text(m));
  });
  // Two, because the outcome of the first sign-on is still in the list.
  ASSERT_TRUE(waitOutcomes(2));
  settle();
  EXPECT_EQ(outcomes.back(), "0,101,-,-,-");
  EXPECT_EQ(paths(), (Paths{"account/login_halven_browser"}));
}

TEST_F(FacadeTest, RepliesAreLoggedWithSecretsMasked) {
  platform::ScopedTraceCapture capture;
  client().login("member01", "pass", message());
  ASSERT_TRUE(waitOutcomes(1));
  const std::string lines = capture.joined();
  // The rows of 80 brackets show that replies really were written to the trace; without them the
  // three absence checks below would also pass on an empty trace.
  EXPECT_NE(lines.find(std::string(80, '<')), std::string::npos);
  EXPECT_NE(lines.find(std::string(80, '>')), std::string::npos);
  EXPECT_EQ(lines.find("cookie-made-up-5c1e"), std::string::npos);
  EXPECT_EQ(lines.find("https-key-made-up-3c4d"), std::string::npos);
  // The password as it would stand in front of a closing tag; the bare word could match unrelated
  // text.
  EXPECT_EQ(lines.find("pass<"), std::string::npos);
}

}  // namespace
}  // namespace facadetest
