// The Stub member's replies, read by the member-server client as the fake server hands them out:
// every reply parses into its record, every request the client sends for it passes the
// server's document checks, and what the replies name (lessons, pictures) exists in the sample
// content.
#include <filesystem>
#include <set>

#include "SampleContentPaths.h"
#include "lesson/LessonID.h"
#include "memberapi/facade/FacadeFixture.h"
#include "memberapi/util/ServicePaths.h"

namespace {

using namespace facadetest;
namespace fs = std::filesystem;
using samplecontent::contentRoot;

// Serves the stub folder's files as fixed replies of the fake server, so these tests check the
// files themselves and the client's requests, without a peer that keeps state. A call's callback
// puts the value in a slot of the test and adds an outcome, and `expectOk` waits for that outcome.
class StubMemberTest : public FacadeTest {
public:
  // The base fixture comes first because it provides `server_`. Each service path is both the
  // request path and the file's place in the stub folder, so a service without a reply file stops
  // the setup and names the path.
  void SetUp() override {
    FacadeTest::SetUp();
    for (std::string_view path : lexoria::kServicePaths) {
      fs::path file = samplecontent::stubFolder() / std::string(path);
      ASSERT_TRUE(fs::is_regular_file(file)) << path;
      server_.setReply(path, samplecontent::readFile(file));
    }
  }
  // The callback holds the slot by reference, so the slot has to outlive the call. The tests
  // manage this by declaring it first and passing the call to `expectOk`, which waits.
  template <class T>
  LXQVServerAPIClient::ValueCallback<T> keep(std::shared_ptr<T>& slot) {
    return [this, &slot](bool ok, std::uint32_t c, std::shared_ptr<T> v) {
      slot = v;
      add(flag(ok) + "," + std::to_string(c));
    };
  }
  // The same for callbacks that also bring two texts; these are dropped and only the flag and code
  // go into the outcome.
  template <class T>
  LXQVServerAPIClient::RecordCallback<T> keepRecord(std::shared_ptr<T>& slot) {
    return [this, &slot](bool ok, std::uint32_t c, const Text&, const Text&, std::shared_ptr<T> v) {
      slot = v;
      add(flag(ok) + "," + std::to_string(c));
    };
  }
  // Runs one call and expects a success.
  void expectOk(const std::function<void()>& call) {
    // Old outcomes are cleared first, so the one examined belongs to this call. A timeout leaves
    // only this helper, which is why the tests check their slots for null before using them.
    outcomes.clear();
    call();
    ASSERT_TRUE(waitOutcomes(1));
    settle();
    EXPECT_EQ(outcomes.front().substr(0, 3), "1,0");
  }
  static fs::path lessonDocument(const std::string& lessonId) {
    lexoria::LessonID id(lessonId);
    return contentRoot() / id.pathToJSON();
  }
};

TEST_F(StubMemberTest, EveryServiceAnswersTheDemoMemberAndEveryRequestMatchesItsService) {
  // The login also brings the summary that the next lines read.
  loginOk();
  auto summary = client().summary();
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->nickName, "さくら");
  EXPECT_EQ(summary->contract.currentCourseId, 1u);
  EXPECT_EQ(summary->contract.latestYear, 2016u);
  EXPECT_EQ(summary->contract.latestMonthId, 4u);
  ASSERT_FALSE(summary->contract.course.empty());
  ASSERT_FALSE(summary->contract.course.front().year.empty());
  for (const auto& m : summary->contract.course.front().year.front().month) EXPECT_FALSE(m.theme.empty());

  std::shared_ptr<lexoria::ObjectLevelSetting> level;
  expectOk([&] { client().getObjectLevelSetting(keep(level)); });
  ASSERT_TRUE(level);
  // Level ids count from 1, so the list needs at least as many entries as the chosen id: level 3
  // needs three.
  ASSERT_GE(level->objectLevelList.size(), level->levelId);
  EXPECT_NE(level->levelId, 0u);  // a level is set: the login goes to a home

  std::shared_ptr<lexoria::ModeContents> mode;
  expectOk([&] { client().getModeContents(keepRecord(mode)); });
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->selectedModeId, 1u);  // the regular course
  EXPECT_EQ(mode->modeList.size(), 2u);

  // For this and the next three replies it is enough that they parse and report success; their
  // contents are not looked at.
  std::shared_ptr<lexoria::HomeVersion> version;
  expectOk([&] { client().getHomeVersion(keep(version)); });
  std::shared_ptr<lexoria::StepClearPace> pace;
  expectOk([&] { client().getStepClearPace(keep(pace)); });
  std::shared_ptr<lexoria::LevelCheck> check;
  expectOk([&] { client().getLevelCheck(keep(check)); });
  std::shared_ptr<lexoria::Advice> advice;
  expectOk([&] { client().getMasteryTraning(keep(advice)); });
  std::shared_ptr<std::vector<lexoria::ContentInfo>> lessons;
  expectOk([&] { client().getLessonList(1, 2016, 4, keep(lessons)); });
  ASSERT_TRUE(lessons);
  EXPECT_FALSE(lessons->empty());
  std::shared_ptr<lexoria::StudyRecord> record;
  expectOk([&] { client().getStudyRecord(1, keepRecord(record)); });
  std::shared_ptr<std::vector<lexoria::Notice>> notices;
  expectOk([&] { client().getNoticeInfo(1, keepRecord(notices)); });
  ASSERT_TRUE(notices);
  EXPECT_EQ(notices->size(), 2u);
  expectOk([&] { client().getShortTermSummary(errorCode()); });
  ASSERT_TRUE(client().shortTermSummary());
  // A fixed number in the reply file, not worked out from today's date, so it does not change from
  // day to day.
  EXPECT_EQ(client().shortTermSummary()->daysLeftDate, 24u);

  expectOk([&] { client().getUpdateCheck(1, 2016, 4, 3, "2016/03/01 09:00:00", updateCheck()); });
  // The replies to the posts are fixed and nothing is stored. What counts is that the client
  // builds a request the server's checks accept, which the loop at the end looks at.
  expectOk([&] { client().postLessionList(1, 2016, 4, 6, sampleLesson(), message()); });
  expectOk([&] { client().postCheckTest(1, 2016, 4, sampleCheckTest(), message()); });
  expectOk([&] { client().postErrorReport(sampleErrorInfo(), message()); });
  expectOk([&] { client().sendPushSettings(std::string("token"), 1, message()); });
  expectOk([&] { client().postObjectConfig(2, 1, std::nullopt, errorCode()); });
  expectOk([&] { client().postSelectLesson(10, 1, message()); });
  expectOk([&] { client().postMessage(1, 101, 1, errorCode()); });
  expectOk([&] { client().postShortTermLessonList(1, 2016, 4, 6, *sampleLesson(), errorCode()); });
  // Done by hand, because this outcome has the key in second place and `expectOk` looks for "1,0"
  // at the start.
  outcomes.clear();
  client().getOneTimeKey(oneTimeKey());
  ASSERT_TRUE(waitOutcomes(1));
  EXPECT_EQ(outcomes.front(), "1,demo-one-time-key,0,-");
  // Comes last, so that every other call is made while the member is logged in.
  expectOk([&] { client().logout(message()); });

  // The fake server has recorded each request with its verdict. Checking them together at the end
  // names every service whose request was wrong, not just the first.
  for (const auto& r : server_.requests()) EXPECT_TRUE(r.valid()) << r.path << ": " << r.problem;
}

TEST_F(StubMemberTest, LessonsNoticesAndPraiseMessagesNameSampleContent) {
  loginOk();
  std::shared_ptr<lexoria::StudyHistory> history;
  expectOk([&] { client().getStudyHistory(1, 2016, 4, 6, keep(history)); });
  ASSERT_TRUE(history);
  std::shared_ptr<lexoria::ShortTermStudyHistory> shortTerm;
  // Asks for one speaking part, but the fixed reply holds the rows of every short-term kind, which
  // is what the check of the kinds below relies on.
  expectOk([&] { client().getShortTermStudyHistory(1, 2016, 4, 12, "QV_APP_N222", keepRecord(shortTerm)); });
  ASSERT_TRUE(shortTerm);

  // A set, so a lesson named by both lists counts once towards the 17 distinct ones.
  std::set<std::string> ids;
  for (const auto& row : history->lessonHistoryList) ids.insert(row->id);
  std::set<std::uint32_t> shortTermKinds;
  for (const auto& row : shortTerm->lessonHistoryList) {
    ids.insert(row->id);
    shortTermKinds.insert(row->lessonKind);
  }
  EXPECT_GE(ids.size(), 17u);
  for (const std::string& id : ids) EXPECT_TRUE(fs::is_regular_file(lessonDocument(id))) << id;
  // Every short-term door has rows: listening, reading, writing, grammar and the four speaking parts.
  for (std::uint32_t kind : {6u, 8u, 9u, 11u, 12u, 13u, 14u, 15u}) EXPECT_TRUE(shortTermKinds.count(kind)) << kind;

  auto summary = client().summary();
  ASSERT_TRUE(summary);
  ASSERT_EQ(summary->contract.homehageList.size(), 1u);
  // The image id names both a folder and the files in it: an id x needs x/x.atf and x/x.xml under
  // `images/qv_pela`.
  const std::string praise = summary->contract.homehageList.front().imageId;
  for (const char* ext : {".atf", ".xml"})
    EXPECT_TRUE(fs::exists(contentRoot() / "images/qv_pela" / praise / (praise + ext))) << praise << ext;
  ASSERT_EQ(summary->contract.noticeList.size(), 1u);
  // The picture is optional in a notice, so its presence is checked before the path is read.
  ASSERT_TRUE(summary->contract.noticeList.front().imgUrl);
  EXPECT_TRUE(fs::is_regular_file(contentRoot() / *summary->contract.noticeList.front().imgUrl));
}

}  // namespace
