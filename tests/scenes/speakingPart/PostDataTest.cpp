// The short-term lesson records of the speaking tasks, posted to the fake member server, which
// checks every document against its service; the sent flag; and the posts that are refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVClientHost.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/shared/ScenePronouncePostData.h"
#include "speech/SpeechConfidenceBands.h"
#include "support/engine/HeadlessEngine.h"
#include "support/memberserver/MemberServerTest.h"

using namespace lexoria;
using platform::Value;

namespace {

// Item ids are this id followed by a serial that starts at 000.
constexpr const char* kId = "R201604SCSC01";

// Stands in for the application around the API client: navigation and preference calls do nothing,
// and the device and app details are fixed values for the requests.
class QuietHost : public LXQVClientHost {
public:
  void setContentCookie(const std::string&) override {}
  void loadUserPreference(const std::optional<std::string>&) override {}
  void gotoLogin() override {}
  std::string apiDeviceId() override { return memberserver::kTestDeviceUuid; }
  std::string hardwareType() override { return "Desktop"; }
  std::string osType() override { return "OS_Windows"; }
  std::string appName() override { return "Lexoria Test"; }
  // Delays go to the main run loop, so a delayed call needs that loop to be stepped before it
  // runs.
  void delayedCall(double seconds, std::function<void()> fn) override {
    platform::RunLoop::main().post(seconds, std::move(fn));
  }
};

using Chart = ScenePronounceResultChartTypeModel;
using List = ScenePronounceResultListTypeModel;

// A judged list part: one record per confidence, 1200 ms and 2 speech starts each.
std::shared_ptr<BPartResultModel> judgedPart(int partNo, const std::vector<double>& confidences) {
  auto part = std::make_shared<BPartResultModel>(partNo, 5, 0);
  auto records = std::make_shared<BPartResultModel::ListList>();
  int q = 0;
  // Questions count from 1 within their part, and the confidence is the last argument, from which
  // the grade is found.
  for (double c : confidences) records->push_back(std::make_shared<List>(partNo, ++q, nullptr, false, 50, 0, 1200, 2, c));
  part->setResultListTypeModel(records);
  return part;
}

// Builds records without a confidence, which is what makes their items count as not judged. Each
// still carries one speech start, so the tests can see that it is not posted.
std::shared_ptr<BPartResultModel> freePart(int partNo, int partType, int questions) {
  auto part = std::make_shared<BPartResultModel>(partNo, partType, 0);
  auto records = std::make_shared<BPartResultModel::ChartList>();
  for (int q = 1; q <= questions; ++q) records->push_back(std::make_shared<Chart>(partNo, q, nullptr, false, 0, 0, 0, 1));
  part->setResultChartTypeModel(records);
  return part;
}

// Queued parts with the given question counts.
struct Queued {
  // Owns the JSON that parts points into, so a Queued must outlive the post call that is given its
  // pointers.
  Value doc;
  std::vector<Value*> parts;
  explicit Queued(const std::vector<int>& counts) {
    doc = Value::array();
    for (int n : counts) {
      Value questions = Value::array();
      for (int i = 0; i < n; ++i) questions.push(Value::object({{"questionNo", i + 1}}));
      doc.push(Value::object({{"questions", questions}}));
    }
    // The pointers are taken after the last push, because growing the array could move its
    // elements and leave earlier pointers dangling.
    for (Value& p : doc.arr()) parts.push_back(&p);
  }
};

// Runs the real API client against the fake server. Error dialogs, error routing and the finish
// callback are replaced by recorders, so each test can tell which of the three ways a post ended.
class PostTest : public memberserver::MemberServerTest {
protected:
  void SetUp() override {
    MemberServerTest::SetUp();
    engine = std::make_unique<testsupport::HeadlessEngine>(320, 180);
    LXQVServerAPIClient::setHost(std::make_shared<QuietHost>());
    installMemberApiSettings(settings_);
    // Drops a client left from before, so that the next getInstance makes a new one after the host
    // and settings are in place.
    LXQVServerAPIClient::disposeInstance();
    LXQVServerAPIClient::getInstance().unique_id("U-SPEAK-01");
    // Grade 3 for (0.5, 0.7], grade 2 below.
    auto summary = std::make_shared<ShortTermSummary>();
    // Each band is grade, lower bound, upper bound, with the lower bound left out and the upper
    // one included. So 0.5 is grade 2, 0.6 is grade 3, and 0.0 falls in no band.
    summary->confidence.push_back({1, {{2, 0.0, 0.5}, {3, 0.5, 0.7}, {5, 0.7, 1.0}}});
    // The first source gives no summary, so grades can come only from the short-term one. The last
    // gives 1, the same number as the entry pushed above.
    SpeechConfidenceBands::setSource({[] { return std::shared_ptr<const Summary>(); },
                                      [summary] { return std::shared_ptr<const ShortTermSummary>(summary); },
                                      [] { return std::optional<std::uint32_t>(1); }});
    SpeakingErrorDialog::setOpener([this](const std::string& c) { codes.push_back(c); });
    LXQVApiUtils::setErrorRouting([this](std::uint32_t code, const std::optional<std::string>&,
                                         const std::optional<std::string>& back) {
      // Joins the code and the scene to return to in one string, with "-" when no scene is given.
      routed.push_back(std::to_string(code) + " " + back.value_or("-"));
    });
    // The sent flag is static and would carry over from an earlier test.
    ScenePronouncePostData::clearSendData();
  }
  void TearDown() override {
    // The callbacks set in SetUp capture this fixture, so they are cleared before it goes away.
    // The client and its settings are dropped before the base class takes down the server.
    LXQVApiUtils::setErrorRouting({});
    SpeakingErrorDialog::setOpener({});
    SpeechConfidenceBands::setSource({});
    LXQVServerAPIClient::disposeInstance();
    installMemberApiSettings(nullptr);
    LXQVServerAPIClient::setHost(nullptr);
    LoadingIndicator::forTest_reset();
    engine.reset();
    MemberServerTest::TearDown();
  }
  std::function<void()> finisher() {
    return [this] { ++finished; };
  }
  // The body of the one post sent so far, after its reply.
  std::string sentBody() {
    // A post shows the indicator at once and hides it after the reply. Call this after posting, or
    // the wait ends immediately with no request found.
    stepUntil([&] { return !LoadingIndicator::isShowing(); });
    auto posts = server_.requestsFor("short_term_lesson/post");
    // An ASSERT cannot be used in a function that returns a value, so the empty case is handled by
    // hand below.
    EXPECT_EQ(posts.size(), 1u);
    if (posts.empty()) return {};
    EXPECT_TRUE(posts.back().valid()) << posts.back().problem;
    return posts.back().body;
  }
  static bool has(const std::string& body, const std::string& text) { return body.find(text) != std::string::npos; }

  std::unique_ptr<testsupport::HeadlessEngine> engine;
  std::vector<std::string> codes, routed;
  int finished = 0;
};

}  // namespace

// Seven questions in two parts become one lesson. Five of the seven grades are 3 or higher, which
// is the expected answerNum.
TEST_F(PostTest, JudgedPartsGiveOneItemPerQuestionWithSerialsThroughTheLesson) {
  Queued queued({3, 4});
  std::vector<std::shared_ptr<BPartResultModel>> parts{judgedPart(1, {0.55, 0.3, 0.0}),
                                                       judgedPart(2, {0.9, 0.6, 0.95, 0.75})};
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, queued.parts, parts, finisher());
  EXPECT_TRUE(LoadingIndicator::isShowing());
  const std::string body = sentBody();
  // Serials do not restart at part 2: its four questions take 003 to 006.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(has(body, "<id>" + std::string(kId) + "00" + std::to_string(i) + "</id>")) << i;
  EXPECT_FALSE(has(body, std::string(kId) + "007"));
  EXPECT_TRUE(has(body, "<questionNum>7</questionNum>")) << body;
  // 7 records of 1200 ms each.
  EXPECT_TRUE(has(body, "<time>8400</time>"));
  // Grades 3, 2, 1 (confidence 0 is judged, no band holds it), 5, 3, 5, 5.
  EXPECT_TRUE(has(body, "<answerNum>5</answerNum>"));
  // 7 records of 2 speech starts each.
  EXPECT_TRUE(has(body, "<talkNum>14</talkNum>"));
  // 9 marks an item that was not judged. Even the confidence of 0.0 must not produce it.
  EXPECT_FALSE(has(body, "<cleared>9</cleared>"));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(ScenePronouncePostData::isSendData());
  EXPECT_FALSE(ScenePronouncePostData::isSendData()) << "reading clears the flag";
}

// Checks the record builders directly, without a post, for cases that are awkward to reach through
// the server.
TEST_F(PostTest, TheRecordsOfTheTable) {
  // Free answers only: every item not judged, nothing cleared, no talk count.
  auto free = ScenePronouncePostData::timedLessonRecord(kId, {freePart(1, 9, 2), freePart(2, 10, 1)}, 3);
  const auto& lesson = free.content.at(0).lesson.at(0);
  ASSERT_EQ(lesson.item.size(), 3u);
  for (const auto& item : lesson.item) {
    EXPECT_EQ(item.cleared, 9u);
    // The models hold one speech start each, yet unjudged items report 0.
    EXPECT_EQ(item.speachNum, 0u);
  }
  // The third item comes from part 2, so the part type is set per item and not per lesson.
  EXPECT_EQ(lesson.item[2].partType, 10u);
  EXPECT_EQ(lesson.answerNum, 0u);
  // -1 stands for no talk count; the posted document then leaves the element out.
  EXPECT_EQ(lesson.talkNum, -1);

  // More than 999 items go on with four digits.
  auto many = ScenePronouncePostData::timedLessonRecord(kId, {freePart(1, 9, 1001)}, 1001);
  // Serials are padded to three digits at least, so index 999 still fits and index 1000 simply
  // grows longer.
  EXPECT_EQ(many.content[0].lesson[0].item[999].id, std::string(kId) + "999");
  EXPECT_EQ(many.content[0].lesson[0].item[1000].id, std::string(kId) + "1000");

  // An empty part record adds no item.
  auto none = ScenePronouncePostData::timedLessonRecord(kId, {freePart(1, 9, 0)}, 0);
  EXPECT_TRUE(none.content[0].lesson[0].item.empty());

  // Read-aloud: a construction part counts once, unjudged; sentence rows by their retry flag.
  auto rows = std::make_shared<ReadAloudResultModel::PronunciationList>();
  for (bool retry : {false, true, false})
    rows->push_back(std::make_shared<ReadAloudResultPronunciationModel>(nullptr, std::vector<double>{-1}, retry));
  // This part gets no pronunciation rows, and so yields a single item.
  auto construction = std::make_shared<ReadAloudResultModel>(1, 1);
  auto pronunciation = std::make_shared<ReadAloudResultModel>(2, 4);
  pronunciation->setPronunciationModel(rows);
  auto aloud = ScenePronouncePostData::readAloudLessonRecord("R201604SASA01", {construction, pronunciation});
  const auto& a = aloud.content[0].lesson[0];
  std::vector<std::uint32_t> cleared;
  for (const auto& item : a.item) cleared.push_back(item.cleared);
  // The 9 is the construction part. The retry flags false, true, false then give 1, 0, 1, so a
  // sentence marked for retry is not cleared.
  EXPECT_EQ(cleared, (std::vector<std::uint32_t>{9, 1, 0, 1}));
  EXPECT_EQ(a.questionNum, 4u);
  // Counts the two items with cleared 1; the unjudged 9 is left out.
  EXPECT_EQ(a.answerNum, 2u);
  EXPECT_EQ(a.item[3].partType, 4u);
  EXPECT_EQ(a.talkNum, -1);
}

TEST_F(PostTest, FreeAnswerAndReadAloudPostsAreAcceptedAndReadAloudSetsNoFlag) {
  Queued queued({2});
  ScenePronouncePostData::postLessonData(kId, 15, 1, 1, 4, queued.parts, {freePart(1, 10, 2)}, finisher());
  const std::string body = sentBody();
  EXPECT_TRUE(has(body, "<cleared>9</cleared>"));
  EXPECT_FALSE(has(body, "<talkNum>"));
  // This read also clears the flag, so the check at the end of the test can show that the
  // read-aloud post did not set it again.
  EXPECT_TRUE(ScenePronouncePostData::isSendData());

  auto rows = std::make_shared<ReadAloudResultModel::PronunciationList>();
  rows->push_back(std::make_shared<ReadAloudResultPronunciationModel>(nullptr, std::vector<double>{0.8}, false));
  auto part = std::make_shared<ReadAloudResultModel>(1, 4);
  part->setPronunciationModel(rows);
  ScenePronouncePostData::postLessonDataReadAlound("R201604SASA01", 12, 1, 1, 4, {part}, finisher());
  // The counter is shared by both posts, so 2 means that the second one has finished too.
  stepUntil([&] { return finished == 2; });
  auto posts = server_.requestsFor("short_term_lesson/post");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_TRUE(posts[1].valid()) << posts[1].problem;
  EXPECT_TRUE(has(posts[1].body, "<id>R201604SASA01000</id>")) << posts[1].body;
  EXPECT_FALSE(ScenePronouncePostData::isSendData());
}

TEST_F(PostTest, RefusedAndFailedPosts) {
  // No part records: nothing is sent, the finish runs at once.
  Queued two({2});
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, two.parts, {}, finisher());
  // No loop is stepped before this check, so the finish must have run inside the call.
  EXPECT_EQ(finished, 1);

  // Items unequal to the questions: the dialog, no post, no finish.
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, two.parts, {judgedPart(1, {0.6})}, finisher());
  // One item stands against two queued questions.
  EXPECT_EQ(codes, std::vector<std::string>{"QV11E-0023-0001"});
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(LoadingIndicator::isShowing());

  // A failure with the server's error code opens it; one without goes through the routing with
  // the short-term home to return to. Neither sets the flag or finishes.
  server_.scriptResultCode("short_term_lesson/post", 200, "E-9");
  // Two items for two questions pass the count check, so this post reaches the server and fails
  // there.
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, two.parts, {judgedPart(1, {0.6, 0.6})}, finisher());
  stepUntil([&] { return !LoadingIndicator::isShowing(); });
  // The count error from above is still first in the list, hence back().
  EXPECT_EQ(codes.back(), "E-9");
  server_.scriptResultCode("short_term_lesson/post", 1000);
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, two.parts, {judgedPart(1, {0.6, 0.6})}, finisher());
  stepUntil([&] { return !routed.empty(); });
  EXPECT_EQ(routed, std::vector<std::string>{"1000 LexoriaPackage.shortTerm::SceneShortTermAppTop"});
  // Still the 1 from the call without part records.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ScenePronouncePostData::isSendData());
}

// The flag belongs to the task that is open, so a reply that arrives after clearSendData may run
// its finish callback but must not set the flag.
TEST_F(PostTest, ALateSuccessDoesNotMarkTheNextTaskFinished) {
  Queued two({2});
  ScenePronouncePostData::postLessonData(kId, 13, 1, 1, 4, two.parts, {judgedPart(1, {0.6, 0.6})}, finisher());
  // The member leaves before the reply and enters the next task.
  EXPECT_FALSE(ScenePronouncePostData::isSendData());
  // Nothing steps the loop between the post and this call. Stepping it earlier could let the reply
  // in first, and the test would no longer cover a late one.
  ScenePronouncePostData::clearSendData();
  stepUntil([&] { return finished == 1; });
  EXPECT_FALSE(ScenePronouncePostData::isSendData());
}
