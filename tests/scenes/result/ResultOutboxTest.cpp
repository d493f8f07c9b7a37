// A lesson result whose post fails is kept in the member's outbox and posted again, exactly
// once, with the next successful member request once the server answers again, also after a
// restart; the learner is told that it will be sent later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/LXResult.h"
#include "platform/core/RunLoop.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/result/ResultOutbox.h"
#include "config/LessonResults.h"
#include "platform/storage/ValueFile.h"
#include "shell/MemberErrorRouting.h"
#include "support/TempAppFolders.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/memberserver/MemberServerTest.h"
#include "support/memberserver/QuietClientHost.h"

using namespace lexoria;

namespace {

constexpr const char* kMember = "U-OUTBOX-01";


// Builds the record from the inside out. push_back stores a copy, so each level has to be complete
// before it is added to the next; a later change to item would not reach the lesson.
LessonInfo sampleRecord() {
  PL_Item item;
  item.id = "R201604LRLA03001";
  item.cleared = 1;
  item.confidence = 0.75;
  PL_Lesson lesson;
  lesson.id = "R201604LRLA03";
  lesson.clearState = 1;
  lesson.questionNum = 1;
  lesson.item.push_back(item);
  PL_Content content;
  content.type = "LR";
  content.lesson.push_back(lesson);
  LessonInfo info;
  info.content.push_back(content);
  return info;
}

// Runs each test against a fake member server with temporary application folders. Error dialogs
// are not shown but collected as text, the code followed by the routing note, so a test can see
// what the learner would be told.
class ResultOutboxTest : public memberserver::MemberServerTest {
protected:
  // The base class comes first, as it provides the server and settings used here. Settings and
  // host are in place before start makes the client.
  void SetUp() override {
    MemberServerTest::SetUp();
    folders_ = std::make_unique<testsupport::TempAppFolders>("lexoria-outbox-test");
    previousSettings_ = memberApiSettings();
    installMemberApiSettings(settings_);
    LXQVServerAPIClient::setHost(std::make_shared<memberserver::QuietClientHost>());
    LXQVServerAPIClient::disposeInstance();
    ResultOutbox::forTest_reset();
    // The note is read inside the handler, at the moment the error is reported.
    LXQVApiUtils::setErrorRouting([this](std::uint32_t code, const std::optional<std::string>&,
                                         const std::optional<std::string>&) {
      dialogs.push_back(std::to_string(code) + " " + MemberErrorRouting::note());
    });
    start();
  }
  // The client goes before its host and settings are replaced. The error handler refers to this
  // fixture and must not outlive it, and the folders stay until everything that may write to them
  // has stopped.
  void TearDown() override {
    LXQVServerAPIClient::disposeInstance();
    ResultOutbox::forTest_reset();
    LXQVApiUtils::setErrorRouting(nullptr);
    LXQVServerAPIClient::setHost(nullptr);
    installMemberApiSettings(previousSettings_);
    MemberServerTest::TearDown();
    folders_.reset();
  }
  // A run of the application: a new client for the member, the outbox hooked up.
  void start() {
    // Only the state in memory is dropped; the folders stay. A result kept by an earlier run must
    // therefore come back from its file, which the restart cases rely on. The outbox is hooked up
    // before the member's client is used, so no successful request is missed.
    LXQVServerAPIClient::disposeInstance();
    ResultOutbox::forTest_reset();
    ResultOutbox::install();
    LXQVServerAPIClient::getInstance().unique_id(kMember);
  }
  // Posts the sample record and steps the run loop until the outcome arrives. If none comes, the
  // expectation fails and ErrorCode is returned, which also differs from the Failed that the
  // callers expect.
  LessonRecordPost::Outcome post() {
    std::optional<LessonRecordPost::Outcome> got;
    LessonRecordPost::post(1, {1, 2016, 4}, 8, sampleRecord(), [&](LessonRecordPost::Outcome o) { got = o; });
    EXPECT_TRUE(stepUntil([&] { return got.has_value(); }));
    return got.value_or(LessonRecordPost::Outcome::ErrorCode);
  }
  // Any member request that succeeds.
  void succeedingRequest() {
    bool done = false;
    // Only a success sets the flag, so a refused request ends in a failed wait rather than passing
    // for an answer.
    LXQVServerAPIClient::getInstance().getHomeVersion(
        [&](bool ok, std::uint32_t, std::shared_ptr<HomeVersion>) { done = ok; });
    ASSERT_TRUE(stepUntil([&] { return done; }));
  }
  void settleAll() {
    // The outbox is waited for first, since its sending may still put requests to the client. A
    // timeout is not reported here; it shows up in the counts checked afterwards.
    stepUntil([] { return !ResultOutbox::sending(); });
    settle(LXQVServerAPIClient::getInstance().getManager());
  }

  std::unique_ptr<testsupport::TempAppFolders> folders_;
  std::shared_ptr<const MemberApiSettings> previousSettings_;
  std::vector<std::string> dialogs;
};

}  // namespace

TEST_F(ResultOutboxTest, AFailedPostIsKeptAndPostedExactlyOnceWhenTheServerIsBack) {
  struct Case {
    const char* name;
    std::function<void(memberserver::FakeMemberServer&)> fault;
    bool restart;  // the server comes back in a later run
  };
  // Whether the connection drops, the reply cannot be read or the server reports its own failure,
  // the record itself was not refused, so each of these cases has to keep it.
  const Case cases[] = {
      {"dropped", [](auto& s) { s.scriptDrop("lesson/post", 4); }, false},
      {"5xx", [](auto& s) { s.scriptStatus("lesson/post", 503); }, true},
      {"unreadable result code", [](auto& s) { s.setReply("lesson/post", "<response><header><resultCode>abc</resultCode></header></response>"); }, false},
      {"maintenance", [](auto& s) { s.scriptMaintenance("lesson/post", std::string("back soon")); }, true},
      {"the server could not store it", [](auto& s) { s.scriptResultCode("lesson/post", LXResult::RESULT_SYSTEM_ERROR); }, false},
  };
  // All cases share one member and one outbox file, so each has to leave the outbox empty for the
  // next to find exactly one entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    dialogs.clear();
    server_.clearRequests();
    c.fault(server_);
    EXPECT_EQ(post(), LessonRecordPost::Outcome::Failed);
    ASSERT_EQ(ResultOutbox::pending(kMember).size(), 1u);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find(MemberErrorRouting::RESULT_KEPT_NOTE), std::string::npos) << dialogs[0];

    server_.clearScripts();
    // The unreadable case replaced the reply itself, so a good one is put back besides clearing
    // the scripts.
    server_.setReply("lesson/post", memberserver::successReply());
    if (c.restart) start();
    // The failed attempts are forgotten here; the count of 1 below is for the resend alone.
    server_.clearRequests();
    // Two successful requests at once still make one post.
    bool first = false, second = false;
    // Both requests are started before the loop is stepped, so their successes can overlap and
    // each could set off a send.
    LXQVServerAPIClient::getInstance().getHomeVersion([&](bool ok, std::uint32_t, std::shared_ptr<HomeVersion>) { first = ok; });
    LXQVServerAPIClient::getInstance().getHomeVersion([&](bool ok, std::uint32_t, std::shared_ptr<HomeVersion>) { second = ok; });
    ASSERT_TRUE(stepUntil([&] { return first && second; }));
    // The two answers only trigger the resend, so its own reply still has to be waited for.
    settleAll();
    EXPECT_EQ(server_.countFor("lesson/post"), 1u);
    EXPECT_TRUE(ResultOutbox::pending(kMember).empty());
    const auto sent = server_.requestsFor("lesson/post");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].valid()) << sent[0].problem;
    EXPECT_EQ(sent[0].value("courseId"), "1");

    // A further success would send whatever was left over, so an unchanged count proves that the
    // entry is gone for good.
    succeedingRequest();
    settleAll();
    EXPECT_EQ(server_.countFor("lesson/post"), 1u) << "nothing is posted twice";
  }
}

TEST_F(ResultOutboxTest, TheServersRefusalOfTheRecordIsFinal) {
  // An invalid parameter is a verdict on the record, and sending it again would get the same
  // answer. The learner still sees one dialog, but without the note that the result is kept.
  server_.scriptResultCode("lesson/post", LXResult::RESULT_ERR_INVALID_PARAMETER);
  EXPECT_EQ(post(), LessonRecordPost::Outcome::Failed);
  EXPECT_TRUE(ResultOutbox::pending(kMember).empty());
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].find(MemberErrorRouting::RESULT_KEPT_NOTE), std::string::npos);
}

TEST_F(ResultOutboxTest, KeptResultsReadBackAsTheyWereAndWaitWhileTheServerStaysAway) {
  ResultOutbox::Entry e;
  e.mode = 2;
  e.course = 7;
  e.year = 2016;
  e.month = 5;
  e.kind = 11;
  e.record = sampleRecord();
  ASSERT_TRUE(ResultOutbox::keep(kMember, e));
  auto back = ResultOutbox::pending(kMember);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_FALSE(back[0].id.empty());
  // Only the record is compared through its stored form; the id belongs to the kept entry and is
  // checked separately.
  EXPECT_EQ(ResultOutbox::toValue(back[0])["record"], ResultOutbox::toValue(e)["record"]);
  EXPECT_EQ(back[0].mode, 2u);
  EXPECT_EQ(back[0].kind, 11u);

  // An entry of mode 2 is posted to this path, unlike the mode 1 results above. The successful
  // request starts the resend, which then fails.
  server_.scriptDrop("short_term_lesson/post", 4);
  succeedingRequest();
  settleAll();
  EXPECT_EQ(ResultOutbox::pending(kMember).size(), 1u) << "a post that fails again keeps it";
}

TEST_F(ResultOutboxTest, ADamagedOutboxIsReadFromItsLastGoodGenerationAndTheLossIsTold) {
  struct Case {
    const char* name;
    bool damagePrevious;
    std::size_t kept;
  };
  for (const Case& c : {Case{"newest damaged", false, 1}, Case{"both damaged", true, 0}}) {
    SCOPED_TRACE(c.name);
    ResultOutbox::Entry e;
    e.mode = 1;
    e.kind = 8;
    e.record = sampleRecord();
    ASSERT_TRUE(ResultOutbox::keep(kMember, e));
    // Keeping twice leaves two generations of the file: the previous one with one entry, the
    // newest with two. With the newest damaged, one entry is therefore still readable.
    ASSERT_TRUE(ResultOutbox::keep(kMember, e));
    const auto file = LessonResults(ResultOutbox::OUTBOX_FILE, std::string(kMember)).filePath();
    // Cutting the file short leaves an incomplete value, as an interrupted write might.
    ASSERT_EQ(::truncate(file.c_str(), 150), 0);
    if (c.damagePrevious) {
      ASSERT_EQ(::truncate(platform::previousGenerationOf(file).c_str(), 10), 0);
    }
    std::vector<platform::UnreadableValue> told;
    platform::setUnreadableValueNotice([&](const platform::UnreadableValue& u) { told.push_back(u); });
    EXPECT_EQ(ResultOutbox::pending(kMember).size(), c.kept);
    // The second read must give the same entries without another notice, hence a single one in
    // told.
    EXPECT_EQ(ResultOutbox::pending(kMember).size(), c.kept);
    // The notice refers to the local list, so it is removed before that list goes out of scope.
    platform::setUnreadableValueNotice({});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].restored, c.kept > 0);
    // Clears the outbox, so the next case starts its two generations afresh.
    platform::deleteValueFile(file);
  }
}
