// The service operations: callback shapes, API-version mismatch, overlapping calls, result codes
// outside the message table, and the one-time key and push-setting rules.
#include "FacadeFixture.h"

#include "memberapi/events/LexoriaErrorEvent.h"

namespace facadetest {
namespace {

using Call = std::function<void(FacadeTest&)>;

// One row of the tables below: how to make the call, which server path it must reach, and the
// exact outcome line for each of three answers. The path serves both to script the fault and to
// count requests, so it must match the one the facade sends.
struct Operation {
  const char* name;
  const char* path;
  Call call;
  std::string ok;       // answered 0 from the fixture
  std::string failed;   // answered 200 with the server error code "E-9"
  std::string broken;   // an HTTP 500 page: the "error" event with 1000
};

// The rows are shared by the callback-shape test and the version-mismatch test, so a new operation
// added here is covered by both. Arguments have to be ones the facade accepts, since a refused
// call never reaches the server. The length of an expected line follows the callback maker used:
// message() gives three fields, errorCode() four and record() five.
std::vector<Operation> operations() {
  // For a broken reply the message is the library's detail text, not the table's message for 1000.
  // Calls that take a value callback have no message field and show only the missing record.
  const std::string detail = "detail(1000)";
  return {
      {"getHomeVersion", "home/get_version", [](FacadeTest& t) { t.client().getHomeVersion(t.value<lexoria::HomeVersion>()); },
       "1,0,rec", "0,200,-", "0,1000,-"},
      {"getObjectLevelSetting", "object_level_setting/get",
       [](FacadeTest& t) { t.client().getObjectLevelSetting(t.value<lexoria::ObjectLevelSetting>()); }, "1,0,rec",
       "0,200,-", "0,1000,-"},
      {"getStepClearPace", "step_clear_pace/get",
       [](FacadeTest& t) { t.client().getStepClearPace(t.value<lexoria::StepClearPace>()); }, "1,0,rec", "0,200,-",
       "0,1000,-"},
      {"getLevelCheck", "level_check/get", [](FacadeTest& t) { t.client().getLevelCheck(t.value<lexoria::LevelCheck>()); },
       "1,0,rec", "0,200,-", "0,1000,-"},
      {"getStudyHistory", "study_history/get",
       [](FacadeTest& t) { t.client().getStudyHistory(1, 2016, 4, 6, t.value<lexoria::StudyHistory>()); }, "1,0,rec",
       "0,200,-", "0,1000,-"},
      {"getMasteryTraning", "mastery_traning/get",
       [](FacadeTest& t) { t.client().getMasteryTraning(t.value<lexoria::Advice>()); }, "1,0,rec", "0,200,-",
       "0,1000,-"},
      {"getLessonList", "lesson/get",
       [](FacadeTest& t) { t.client().getLessonList(1, 2016, 4, t.value<std::vector<lexoria::ContentInfo>>()); },
       "1,0,rec", "0,200,-", "0,1000,-"},
      {"getSessionKey", "session/get_key", [](FacadeTest& t) { t.client().getSessionKey(t.value<lexoria::SessionKey>()); },
       "1,0,rec", "0,200,-", "0,1000,-"},
      {"postLessionList", "lesson/post",
       [](FacadeTest& t) { t.client().postLessionList(1, 2016, 4, 8, sampleLesson(), t.message()); }, "1,0,-",
       "0,200,msg(200)", "0,1000," + detail},
      {"postCheckTest", "checktest/post",
       [](FacadeTest& t) { t.client().postCheckTest(1, 2016, 4, sampleCheckTest(), t.message()); }, "1,0,-",
       "0,200,msg(200)", "0,1000," + detail},
      {"postErrorReport", "error_information/post",
       [](FacadeTest& t) { t.client().postErrorReport(sampleErrorInfo(), t.message()); }, "1,0,-", "0,200,-",
       "0,1000," + detail},
      {"getUpdateCheck", "contents/get_update_check",
       [](FacadeTest& t) { t.client().getUpdateCheck(1, 2016, 4, 1, "2016/04/01 00:00:00", t.updateCheck()); },
       "1,0,1,-", "0,200,0,-", "0,1000,0," + detail},
      // The key decides success, whatever the code; the key comes before the code.
      {"getOneTimeKey", "one_time_key/get", [](FacadeTest& t) { t.client().getOneTimeKey(t.oneTimeKey()); },
       "1,otk-made-up-4b5a,0,-", "1,otk-made-up-4b5a,200,-", "0,-,1000," + detail},
      // Every server answer counts as done.
      {"sendPushSettings", "push/post",
       [](FacadeTest& t) { t.client().sendPushSettings(std::string("device-token"), 1, t.message()); }, "1,0,-",
       "1,200,-", "0,1000," + detail},
      {"postObjectConfig", "member_configuration_send/post",
       [](FacadeTest& t) { t.client().postObjectConfig(7, 1, std::nullopt, t.errorCode()); }, "1,0,-,-",
       "0,200,msg(200),E-9", "0,1000," + detail + ",-"},
      {"getStudyRecord", "study_record/detail",
       [](FacadeTest& t) { t.client().getStudyRecord(1, t.record<lexoria::StudyRecord>()); }, "1,0,-,-,rec",
       "0,200,msg(200),E-9,-", "0,1000," + detail + ",-,-"},
      {"postSelectLesson", "select_lesson/post", [](FacadeTest& t) { t.client().postSelectLesson(10, 3, t.message()); },
       "1,0,-", "0,200,-", "0,1000," + detail},
      {"getModeContents", "mode_contents/get",
       [](FacadeTest& t) { t.client().getModeContents(t.record<lexoria::ModeContents>()); }, "1,0,-,-,rec",
       "0,200,msg(200),E-9,-", "0,1000," + detail + ",-,-"},
      {"postMessage", "message_read/post", [](FacadeTest& t) { t.client().postMessage(2, 5, 1, t.errorCode()); },
       "1,0,-,-", "0,200,msg(200),E-9", "0,1000," + detail + ",-"},
      {"postShortTermLessonList", "short_term_lesson/post",
       [](FacadeTest& t) { t.client().postShortTermLessonList(1, 2016, 4, 12, *sampleLesson(), t.errorCode()); },
       "1,0,-,-", "0,200,msg(200),E-9", "0,1000," + detail + ",-"},
      {"getShortTermStudyHistory", "short_term_doors/get",
       [](FacadeTest& t) {
         t.client().getShortTermStudyHistory(1, 2016, 4, 12, "S01", t.record<lexoria::ShortTermStudyHistory>());
       },
       "1,0,-,-,rec", "0,200,msg(200),E-9,-", "0,1000," + detail + ",-,-"},
      {"getNoticeInfo", "notice_list/get",
       [](FacadeTest& t) { t.client().getNoticeInfo(1, t.record<std::vector<lexoria::Notice>>()); }, "1,0,-,-,rec",
       "0,200,msg(200),E-9,-", "0,1000," + detail + ",-,-"},
      {"updateCachedSummary", "summary/get", [](FacadeTest& t) { t.client().updateCachedSummary(t.errorCode()); },
       "1,0,-,-", "0,200,msg(200),E-9", "0,1000," + detail + ",-"},
      {"getShortTermSummary", "short_term_summary/get",
       [](FacadeTest& t) { t.client().getShortTermSummary(t.errorCode()); }, "1,0,-,-", "0,200,msg(200),E-9",
       "0,1000," + detail + ",-"},
      {"logout", "account/logout", [](FacadeTest& t) { t.client().logout(t.message()); }, "1,0,-", "0,200,-",
       "0,1000," + detail},
  };
}

// Runs each operation three times, each after a fresh login, and compares the three lines
// together, so a failure shows the whole row. Besides the text it checks that one call makes one
// request and one callback, and that none of the three answers leads back to the login scene.
TEST_F(FacadeTest, CallbackShapesOfEveryOperation) {
  for (const auto& op : operations()) {
    SCOPED_TRACE(op.name);
    // The scripts are closures because they may be set only after loginOk, which clears scripts;
    // set earlier, they would be lost. The order ok, failed, broken has to match the comparison at
    // the end of the loop.
    const std::vector<std::pair<const char*, std::function<void()>>> outcomesToTry = {
        {"ok", [] {}},
        {"failed", [&] { server_.scriptResultCode(op.path, 200, "E-9"); }},
        {"broken", [&] { server_.scriptStatus(op.path, 500); }},
    };
    std::vector<std::string> got;
    for (const auto& [name, script] : outcomesToTry) {
      SCOPED_TRACE(name);
      loginOk();
      server_.clearScripts();
      script();
      op.call(*this);
      ASSERT_TRUE(waitOutcomes(1));
      // Lets a repeated request or a second callback arrive before the counts are checked;
      // waitOutcomes alone stops at the first answer.
      settle();
      EXPECT_EQ(outcomes.size(), 1u);
      EXPECT_EQ(server_.countFor(op.path), 1u);
      EXPECT_EQ(host_->loginScenes, 0);
      got.push_back(outcomes.front());
    }
    EXPECT_EQ(got, (std::vector<std::string>{op.ok, op.failed, op.broken}));
  }
}

// Code 202 normally ends the session: no callback, one return to the login scene and empty summary
// caches. The operations in the map call back with the code instead and leave the scene alone. The
// map is searched by the row's name, so renaming a row there moves it to the other branch.
TEST_F(FacadeTest, ApiVersionMismatchReturnsToLoginWithoutCallbackExceptWhereItIsAFailure) {
  // Reported as an ordinary failure by these; every other operation returns to the login scene.
  const std::map<std::string, std::string> reported = {
      {"logout", "0,202,-"},
      {"postCheckTest", "0,202,msg(202)"},
      {"postErrorReport", "0,202,-"},
      {"getUpdateCheck", "0,202,0,-"},
  };
  int hookRuns = 0;
  auto ops = operations();
  // An extra row for the overload with a hook. Its expected texts stay blank because this test
  // reads only the name, path and call.
  ops.push_back({"sendPushSettings with hook", "push/post",
                 [&hookRuns](FacadeTest& t) {
                   t.client().sendPushSettings(std::string("device-token"), 1, t.message(), [&hookRuns] { ++hookRuns; });
                 },
                 "", "", ""});
  for (const auto& op : ops) {
    SCOPED_TRACE(op.name);
    // A new login for every row, because the row before may have ended in the login scene with its
    // caches dropped; it also sets loginScenes back to zero.
    loginOk();
    server_.clearScripts();
    server_.scriptResultCode(op.path, 202);
    op.call(*this);
    // settle and not waitOutcomes, since most rows are expected to give no callback and the wait
    // would never be met.
    settle();
    auto it = reported.find(op.name);
    if (it != reported.end()) {
      EXPECT_EQ(outcomes, (std::vector<std::string>{it->second}));
      EXPECT_EQ(host_->loginScenes, 0);
    } else {
      EXPECT_TRUE(outcomes.empty());
      EXPECT_EQ(host_->loginScenes, 1);
      // The login had filled the summary, so an empty one here shows that the mismatch dropped it.
      EXPECT_FALSE(client().summary());
      EXPECT_FALSE(client().shortTermSummary());
    }
  }
  // The hook belongs to one row, and that row went through the branch without a callback: on a
  // mismatch the hook runs once while the message callback stays silent.
  EXPECT_EQ(hookRuns, 1);
}

// Three calls are open together: one held by the server, one answered and one failing. Each
// callback writes its own label, so an answer delivered to the wrong call would show in the text.
TEST_F(FacadeTest, OverlappingCallsEachGetTheirOwnReply) {
  loginOk();

  // Two posts of one service: the second one's reply leaves the first waiting.
  server_.scriptHold("select_lesson/post");
  client().postSelectLesson(10, 3, [this](bool ok, std::uint32_t c, const Text& m) {
    add("first " + flag(ok) + "," + std::to_string(c) + "," + text(m));
  });
  // The first post must have reached the server before the second is sent, so that the hold falls
  // on the first and not on the second.
  ASSERT_TRUE(waitUntil([&] { return server_.countFor("select_lesson/post") == 1; }));
  client().postSelectLesson(10, 4, [this](bool ok, std::uint32_t c, const Text& m) {
    add("second " + flag(ok) + "," + std::to_string(c) + "," + text(m));
  });
  // A third call of another service that fails with the "error" event.
  server_.scriptStatus("study_history/get", 500);
  client().getStudyHistory(1, 2016, 4, 6, [this](bool ok, std::uint32_t c, std::shared_ptr<lexoria::StudyHistory> v) {
    add("history " + flag(ok) + "," + std::to_string(c) + "," + rec(v));
  });
  ASSERT_TRUE(waitOutcomes(2));
  // The two answers may arrive in either order, so they are sorted before comparing; "history"
  // sorts before "second".
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"history 0,1000,-", "second 1,0,-"}));

  // Only the held post's own time-out ends it.
  for (int i = 0; i < 20; ++i) platform::RunLoop::main().step(0.01);
  // Neither the failure of one call nor the success of the other may end the held post, which
  // still has no answer after these short steps.
  EXPECT_EQ(outcomes.size(), 2u);
  // Milliseconds to seconds, with a floating divisor to keep fractions: 1500 would give 1.5.
  // Stepping the full time-out at once makes the held post end with 501.
  platform::RunLoop::main().step(settings_->timeoutMs / 1000.0);
  ASSERT_TRUE(waitOutcomes(3));
  EXPECT_EQ(outcomes.back(), "first 0,501,detail(501)");
  settle();
  // Still three after settling, so the post that timed out is not answered a second time.
  EXPECT_EQ(outcomes.size(), 3u);
}

// Asked directly, the table throws for 112. In a reply the same code must not stop the callback:
// the code is passed on as 112, while the message falls back to that of 1000. logout shows no
// message for it, as with its other failed result codes.
TEST_F(FacadeTest, CodeOutsideTheMessageTableStillCallsBack) {
  EXPECT_THROW(client().getMessageFromResultCode(112), std::out_of_range);
  // EXPECT_THROW checks the type but gives no access to the exception, so the call is made again
  // to read its text. Should nothing be thrown here, the check above has already failed.
  try {
    client().getMessageFromResultCode(112);
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(std::string(e.what()), "存在しないメッセージコードが渡されました - 112");
  }
  struct Case {
    const char* path;
    Call call;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"message_read/post", [](FacadeTest& t) { t.client().postMessage(2, 5, 1, t.errorCode()); }, "0,112,msg(1000),-"},
      {"lesson/post", [](FacadeTest& t) { t.client().postLessionList(1, 2016, 4, 8, sampleLesson(), t.message()); },
       "0,112,msg(1000)"},
      {"summary/get", [](FacadeTest& t) { t.client().updateCachedSummary(t.errorCode()); }, "0,112,msg(1000),-"},
      {"account/logout", [](FacadeTest& t) { t.client().logout(t.message()); }, "0,112,-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    loginOk();
    server_.clearScripts();
    server_.scriptResultCode(c.path, 112);
    c.call(*this);
    // An exception escaping from the message lookup would leave outcomes empty, and this wait
    // would fail.
    ASSERT_TRUE(waitOutcomes(1));
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.outcome}));
  }
}

TEST_F(FacadeTest, OneTimeKeyAndPushSettingRules) {
  loginOk();
  // A reply without a key fails whatever its code; 101 renews nothing.
  server_.setReply("one_time_key/get", memberserver::successReply());
  client().getOneTimeKey(oneTimeKey());
  ASSERT_TRUE(waitOutcomes(1));
  // Only the code changes. 101 is reported as it is, and the count below shows that no
  // session/update request follows.
  server_.scriptResultCode("one_time_key/get", 101);
  client().getOneTimeKey(oneTimeKey());
  ASSERT_TRUE(waitOutcomes(2));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"0,-,0,-", "0,-,101,-"}));
  EXPECT_EQ(server_.countFor("session/update"), 0u);

  // A mock-exam member sends nothing and is answered at once.
  outcomes.clear();
  server_.clearRequests();
  lexoria::LXQVApiUtils::setKembri(true);
  // The answer is compared straight after the call with no loop step between, so it has to come
  // before the call returns.
  client().sendPushSettings(std::string("device-token"), 1, message());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1,0,-"}));
  lexoria::LXQVApiUtils::setKembri(false);
  server_.scriptResultCode("push/post", 101);
  client().sendPushSettings(std::string("device-token"), 0, message());
  // Waits for two because the answer of the mock-exam call is still in the list.
  ASSERT_TRUE(waitOutcomes(2));
  settle();
  EXPECT_EQ(outcomes.back(), "1,101,-");
  // The requests were cleared before the mock-exam call, so one post in total also proves that the
  // first call sent nothing.
  EXPECT_EQ(server_.countFor("push/post"), 1u);
  // For push settings 101 counts as done, "1,101,-", and neither renews the session nor repeats
  // the post.
  EXPECT_EQ(server_.countFor("session/update"), 0u);
}

// The last argument of the first call and the first argument of the second are 0, where the table
// above passes 6 and 7. The facade answers 200 by itself, so this code does not prove that the
// server was asked.
TEST_F(FacadeTest, RefusedArgumentsCallBackBeforeReturning) {
  loginOk();
  client().getStudyHistory(1, 2016, 4, 0, value<lexoria::StudyHistory>());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"0,200,-"}));
  client().postObjectConfig(0, 1, std::nullopt, errorCode());
  // The last field is "-" because no server reply exists that could carry an error code.
  EXPECT_EQ(outcomes.back(), "0,200,msg(200),-");
  // Gives a request queued by mistake time to go out before the paths are checked.
  settle();
  EXPECT_TRUE(paths().empty());
}

// An ordinary failure, code 200 with "E-3", reaches the callback in full and also drops the cached
// summary, although the call was for another service.
TEST_F(FacadeTest, ShortTermHistoryFailureClearsTheCaches) {
  loginOk();
  // The summary must be there after the login; otherwise the last check would pass without
  // anything having been cleared.
  ASSERT_TRUE(client().summary());
  server_.scriptResultCode("short_term_doors/get", 200, "E-3");
  client().getShortTermStudyHistory(1, 2016, 4, 12, "S01", record<lexoria::ShortTermStudyHistory>());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.back(), "0,200,msg(200),E-3,-");
  EXPECT_FALSE(client().summary());
}

}  // namespace
}  // namespace facadetest
