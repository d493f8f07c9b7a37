// The canned member-server client and the member-server bench, against the fake member server.
#include <gtest/gtest.h>

#include "BenchFixture.h"
#include "WyPlatform/Test.h"
#include "config/LessonResults.h"
#include "platform/core/Trace.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Runs the app against a fake member server, with a choice between the real client and the canned
// one for each test.
class MemberBench : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    // Trust in the test servers and the server itself are in place before the app starts.
    memberserver::trustTestServers();
    server.start();
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    // The app is taken down while the server still runs, so requests under way do not lose their
    // server first.
    BenchFixture::TearDown();
    server.stop();
  }
  // The facade of the run from here on talks to the fake server; the canned one with `dummy`.
  LXQVServerAPIClient& client(bool dummy) {
    // The order matters: the old client is disposed, the new settings are installed, and
    // getInstance() then builds a client from them. A reference obtained earlier is no longer
    // valid after this call.
    LXQVServerAPIClient::disposeInstance();
    auto settings = memberserver::settingsFor(server);
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = dummy;
    installMemberApiSettings(settings);
    return LXQVServerAPIClient::getInstance();
  }
  // Two separate answers: the return value says whether a reply came at all, and ok says whether
  // the login succeeded. Without a reply, ok keeps its former value.
  bool login(LXQVServerAPIClient& api, bool& ok) {
    bool done = false;
    api.login("member01", "pass", [&](bool success, std::uint32_t, const LXQVServerAPIClient::Text&) {
      ok = success;
      done = true;
    });
    return pumpUntil([&] { return done; });
  }
  // A run of the bench; false when it never reached its end.
  bool runBench(const std::shared_ptr<SceneTestLXServerAPIClient>& bench, int& checks, int& passed) {
    bool ended = false;
    // Uses the account shown in the bench's input fields. The totals are copied inside the
    // callback, because the Test object is passed by reference for that call.
    bench->run(bench->memberIdInput()->text(), bench->passwordInput()->text(), [&](const lexoria::Test& t) {
      ended = true;
      checks = t.count();
      passed = t.passed();
    });
    return pumpUntil([&] { return ended; });
  }
  // Counts matches that do not overlap, since the search goes on behind the last one: "aa" is
  // found twice in "aaaa". The part must not be empty, or the position would not advance.
  static std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  memberserver::FakeMemberServer server{memberserver::kTestCredential};
};

TEST_F(MemberBench, TheCannedClientStartsAsALoggedInMemberAndSkipsItsPosts) {
  platform::ScopedTraceCapture trace;
  // The canned client traces its greeting and the course while it is being made, so the capture
  // has to be open before this line.
  auto& api = client(true);
  ASSERT_NE(dynamic_cast<TestDummyLXQVServerAPIClient*>(&api), nullptr);
  EXPECT_TRUE(trace.contains("[TestDummyLXQVServerAPIClient] I'm dummy."));
  EXPECT_TRUE(trace.contains("初期化後のコース情報:Rookie 2016 / 3"));
  EXPECT_EQ(api.unique_id(), "UID");
  auto s = api.summary();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->nickName, "niiickname");
  EXPECT_EQ(s->contract.currentCourseId, 1u);
  EXPECT_EQ(s->contract.latestYear, 2016u);
  EXPECT_EQ(s->contract.latestMonthId, 3u);
  ASSERT_EQ(s->contract.course.size(), 1u);
  ASSERT_EQ(s->contract.course[0].year.size(), 1u);
  const auto& months = s->contract.course[0].year[0].month;
  // Two months are expected: month 3 with its theme, and an entry with id 0 whose theme is blank.
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0].monthId, 3u);
  EXPECT_EQ(months[0].theme, "test theme.");
  EXPECT_EQ(months[0].themeDetail, "test theme detail.");
  EXPECT_EQ(months[1].monthId, 0u);
  EXPECT_EQ(months[1].theme, "");
  ASSERT_EQ(s->confidence.size(), 1u);
  EXPECT_EQ(s->confidence[0].courseId, 1u);
  // Grade, lower and upper bound, best grade first. The bands join without a gap: grade 3 ends at
  // 0.7, where grade 4 begins.
  const std::vector<std::tuple<std::uint32_t, double, double>> bands = {{4, 0.7, 1}, {3, 0.5, 0.7}, {2, 0.3, 0.5}, {1, 0, 0.3}};
  ASSERT_EQ(s->confidence[0].rangeList.size(), bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(s->confidence[0].rangeList[i].grade, std::get<0>(bands[i]));
    EXPECT_EQ(s->confidence[0].rangeList[i].lower, std::get<1>(bands[i]));
    EXPECT_EQ(s->confidence[0].rangeList[i].upper, std::get<2>(bands[i]));
  }
  EXPECT_TRUE(s->contract.noticeList.empty());
  EXPECT_FALSE(api.shortTermSummary());
  // The course was also stored under the canned member's id, so code that reads it from the lesson
  // results finds the same values as in the summary.
  EXPECT_EQ(LessonResults::getCurrentCourseInfo(std::string("UID")),
            Value::object({{"courseId", 1}, {"year", 2016}, {"month", 3}}));
  EXPECT_FALSE(api.isOffline());
  EXPECT_TRUE(trace.contains("[TestDummyLXQVServerAPIClient] offline check skipped."));

  // Both posts answer before they return, and nothing is sent.
  std::vector<std::string> answers;
  auto record = [&](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& m) {
    // One string for each answer: success as 1 or 0, the code, and the message or "-" if there is
    // none. A success with code 0 and no message reads "1,0,-".
    answers.push_back(std::to_string(ok) + "," + std::to_string(code) + "," + m.value_or("-"));
  };
  api.postLessionList(1, 2016, 3, 6, std::make_shared<LessonInfo>(), record);
  // No frame has been stepped since the call, so the answer can only have come from inside it.
  EXPECT_EQ(answers, (std::vector<std::string>{"1,0,-"}));
  api.postCheckTest(1, 2016, 3, std::make_shared<CheckTest>(), record);
  EXPECT_EQ(answers, (std::vector<std::string>{"1,0,-", "1,0,-"}));
  EXPECT_TRUE(trace.contains("[TestDummyLXQVServerAPIClient] postLessionList skipped."));
  EXPECT_TRUE(trace.contains("[TestDummyLXQVServerAPIClient] postCheckTest skipped."));
  // Gives a request that was wrongly queued time to reach the server; without these frames the
  // zero counts would prove little.
  headless->stepFrames(10);
  EXPECT_EQ(server.countFor("lesson/post"), 0u);
  EXPECT_EQ(server.countFor("checktest/post"), 0u);
}

TEST_F(MemberBench, ALoginReplacesTheCannedSummaryAndAFailedOneClearsIt) {
  auto& api = client(true);
  bool ok = false;
  // Even with the canned client a login goes to the fake server, whose summary then takes the
  // place of the canned one.
  ASSERT_TRUE(login(api, ok));
  EXPECT_TRUE(ok);
  ASSERT_TRUE(api.summary());
  EXPECT_NE(api.summary()->nickName, "niiickname");
  // From here the server answers logins with code 100. The earlier ok is true, so the false below
  // has to come from this second reply.
  server.scriptResultCode("account/login", 100);
  ASSERT_TRUE(login(api, ok));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(api.summary());
}

TEST_F(MemberBench, TenOfTenServicesAnswerForALoggedInMember) {
  platform::ScopedTraceCapture trace;
  auto& api = client(false);
  bool ok = false;
  ASSERT_TRUE(login(api, ok));
  ASSERT_TRUE(ok);
  auto bench = enter<SceneTestLXServerAPIClient>(SceneTestLXServerAPIClient::NAME);
  ASSERT_TRUE(bench);
  // The deployment's test account, the password masked.
  EXPECT_EQ(bench->memberIdInput()->text(), "sakura01");
  EXPECT_TRUE(bench->passwordInput()->displayAsPassword());
  EXPECT_TRUE(bench->goButton()->isActive());
  EXPECT_NE(bench->notice()->text().find("実際に書き込みます"), std::string::npos);
  // The login and the entry have already sent requests; clearing them makes the counts of one
  // below apply to the run alone.
  server.clearRequests();
  int checks = 0, passed = 0;
  ASSERT_TRUE(runBench(bench, checks, passed));
  EXPECT_EQ(checks, 10);
  EXPECT_EQ(passed, 10);
  const std::string& text = bench->resultField()->text();
  // The line break is part of the text searched for, so a longer code that begins with 0 would not
  // be counted.
  EXPECT_EQ(occurrences(text, "ステータスコード: 0\n"), 10u);
  EXPECT_EQ(occurrences(text, " のテスト"), 10u);
  EXPECT_TRUE(trace.contains("LXServerAPIClient Test : all 10 tests ok."));
  EXPECT_TRUE(trace.contains("- ok: LXQVServerAPIClient::IF1108 会員選択状況送信要求テスト"));
  // One path for each of the ten checks; a count of one also rules out repeated requests.
  for (const char* path : {"summary/get", "lesson/post", "object_level_setting/get", "step_clear_pace/get",
                           "level_check/get", "member_configuration_send/post", "study_history/get",
                           "mastery_traning/get", "study_record/detail", "select_lesson/post"})
    EXPECT_EQ(server.countFor(path), 1u) << path;
  EXPECT_FALSE(trace.contains("sample-pass"));
  shot("90_02_member_server_bench");
}

TEST_F(MemberBench, UnderTheCannedClientTheLessonPostIsSkippedWithCode0AndAFailedSummaryDropsIt) {
  platform::ScopedTraceCapture trace;
  auto& api = client(true);
  // The summary is the one service made to fail. The run has to go on after it, which the count of
  // ten checks below shows.
  server.scriptResultCode("summary/get", 1000);
  auto bench = enter<SceneTestLXServerAPIClient>(SceneTestLXServerAPIClient::NAME);
  ASSERT_TRUE(bench);
  int checks = 0, passed = 0;
  ASSERT_TRUE(runBench(bench, checks, passed));
  EXPECT_EQ(checks, 10);
  EXPECT_TRUE(trace.contains("! NG: LXQVServerAPIClient::IF1002 サマリ取得要求テスト"));
  EXPECT_TRUE(trace.contains("- ok: LXQVServerAPIClient::IF1007 レッスン取り組み状況送信要求"));
  EXPECT_EQ(server.countFor("lesson/post"), 0u);
  // The skipped post still has to appear in the result field with code 0 directly under its own
  // heading, though no request reached the server.
  EXPECT_NE(bench->resultField()->text().find("IF1007 レッスン取り組み状況送信要求 のテスト---------------\n\nステータスコード: 0\n"),
            std::string::npos);
  EXPECT_FALSE(api.summary()) << "a failed summary request leaves none";
}

TEST_F(MemberBench, LeavingTheBenchEndsARunThatIsStillWaiting) {
  platform::ScopedTraceCapture trace;
  client(true);
  auto bench = enter<SceneTestLXServerAPIClient>(SceneTestLXServerAPIClient::NAME);
  ASSERT_TRUE(bench);
  server.clearRequests();
  bool ended = false;
  // The scene is left straight after the run begins, with no frame stepped in between, so the
  // first check is still waiting for its answer.
  bench->run("", "", [&](const lexoria::Test&) { ended = true; });
  StoryBoard::gotoScene(Value(SceneNames::TEST_HOME));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TEST_HOME && stackIdle(); }));
  headless->stepFrames(60);
  // Leaving drops the run's final callback as well; it must not arrive late, even after the frames
  // stepped above.
  EXPECT_FALSE(ended);
  EXPECT_LE(server.requests().size(), 1u) << "no check after the one under way";
  EXPECT_FALSE(trace.contains("- ok: LXQVServerAPIClient::"));
}

}  // namespace
}  // namespace benchtest

namespace benchtest {
namespace {

// A learning tablet's integration: a session key is there to be had.
class TabletIntegration : public ContentsFWWrapper {
public:
  // Saying that a session key is available is all the bench needs to take the device for a
  // learning tablet.
  bool sessionKeyAvailable() const override { return true; }
};

TEST_F(BenchFixture, OnTheLearningTabletEveryCheckIsSkippedAndTheRunStillEnds) {
  LXMainOptions options;
  // The integration is handed over as a factory, and the options are moved into start(), so they
  // have to be complete before that call.
  options.contentsFWClass = [] { return std::make_unique<TabletIntegration>(); };
  start(2208, 1242, std::move(options));
  ASSERT_TRUE(reachLogin());
  auto bench = enter<SceneTestLXServerAPIClient>(SceneTestLXServerAPIClient::NAME);
  ASSERT_TRUE(bench);
  bool ended = false;
  // Starts at -1, so the 0 expected below can only have been written by the callback.
  int checks = -1;
  bench->run("", "", [&](const lexoria::Test& t) {
    ended = true;
    checks = t.count();
  });
  // Checked with no waiting at all: the callback has to run before run() returns.
  EXPECT_TRUE(ended) << "nothing is sent, so the run ends at once";
  EXPECT_EQ(checks, 0);
  const std::string& text = bench->resultField()->text();
  std::size_t skips = 0;
  // Moving on by a single byte is enough here, because the phrase cannot overlap itself.
  for (auto at = text.find("学習タブレットではスキップします"); at != std::string::npos;
       at = text.find("学習タブレットではスキップします", at + 1))
    ++skips;
  // Ten skips for ten checks: each one is named as skipped and none is silently left out. The
  // missing status code below confirms that no answer was reported.
  EXPECT_EQ(skips, 10u);
  EXPECT_EQ(text.find("ステータスコード"), std::string::npos);
}

}  // namespace
}  // namespace benchtest
