// Records built by the players, posted through the member-server facade to the fake member
// server, which checks every request document against its service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"
#include "memberapi/LXQVClientHost.h"
#include "memberapi/LXServerAPIClientForDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/memberserver/MemberServerTest.h"
#include "support/memberserver/QuietClientHost.h"
#include "PlayerTestSupport.h"

using namespace lexoria;
using lessontest::json;
using platform::Value;

namespace {


// Gives each test a client wired to the fake server. A test posts with callback() and then calls
// outcome(), which waits for the reply and clears it, so posts are made and checked one at a time.
class RecordPostTest : public memberserver::MemberServerTest {
protected:
  void SetUp() override {
    MemberServerTest::SetUp();
    // The base SetUp has to run first because the client is built from settings_. TearDown goes
    // the other way and drops the client before the base environment it uses.
    client = std::make_unique<LXServerAPIClientForDevice>(std::make_shared<memberserver::QuietClientHost>(), settings_);
    client->unique_id("U-LESSON-01");
  }
  void TearDown() override {
    client.reset();
    MemberServerTest::TearDown();
  }
  LXQVServerAPIClient::MessageCallback callback() {
    return [this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text&) { outcomes.emplace_back(ok, code); };
  }
  // The one callback of a post: success flag and result code.
  std::pair<bool, std::uint32_t> outcome() {
    stepUntil([&] { return !outcomes.empty(); });
    EXPECT_EQ(outcomes.size(), 1u);
    // If the wait ends without a reply, this pair stands in for it: the comparison in the test
    // then fails, instead of front() being read from an empty vector.
    auto o = outcomes.empty() ? std::pair<bool, std::uint32_t>{false, 9999} : outcomes.front();
    outcomes.clear();
    return o;
  }

  std::unique_ptr<LXServerAPIClientForDevice> client;
  std::vector<std::pair<bool, std::uint32_t>> outcomes;
};

}  // namespace

TEST_F(RecordPostTest, ListeningAndRolePlayRecordsAreAcceptedByTheLessonPost) {
  lessontest::FakeListeningScene listening;
  // Declared before the hook, which captures it by reference; it is assigned by create and first
  // used when start asks a question.
  std::shared_ptr<LessonDataPlayerListening> lp;
  int n = 0;
  listening.onQuestion = [&](const lexoria::LessonQuestion&) {
    clock_->advance(2.5);
    ++n;
    // The second of three answers is wrong, leaving 2 of 3, or about 67 %. That is above the clear
    // condition of 50, hence the clear state of 1 in the posted body.
    lp->addResult(n == 2 ? LessonDataPlayer::RESULT_INCORRECT : LessonDataPlayer::RESULT_CORRECT, n);
  };
  lp = LessonDataPlayerListening::create(&listening, json(R"({"lessonMeta": {"lessonId": "R201604LRLA03",
      "clearCondition": 50}, "lessonData": {"parts": [{"questions": [{"questionNo": 1}, {"questionNo": 2}]},
      {"questions": [{"questionNo": 1}]}]}})"),
                                         "R201604LRLA03");
  // The fake scene continues at once, so all three questions are answered when start returns and
  // the record can be built on the next line.
  lp->start();
  client->postLessionList(1, 2016, 4, 6, std::make_shared<LessonInfo>(lp->getResultAsLessonInfo()), callback());
  EXPECT_EQ(outcome(), std::make_pair(true, 0u));

  lessontest::FakeRoleplayScene roleplay;
  std::shared_ptr<LessonDataPlayerRoleplay> rp;
  // One speech result with two attempts: the attempts become the talkNum of 2 and the confidence
  // is posted as given.
  roleplay.onMemberTurn = [&](const lexoria::LessonTurn&) { rp->addResultForSpeech(0.85, 2); };
  rp = LessonDataPlayerRoleplay::create(&roleplay, json(R"({"lessonMeta": {"lessonId": "P201612RPZA01"},
      "lessonData": {"parts": [{"turns": [{"turnNo": 1, "speakerType": 1}, {"turnNo": 2, "speakerType": 0}]}]}})"),
                                        "P201612RPZA01");
  rp->start();
  client->postLessionList(2, 2016, 12, 1, std::make_shared<LessonInfo>(rp->getResultAsLessonInfo()), callback());
  EXPECT_EQ(outcome(), std::make_pair(true, 0u));

  auto posts = server_.requestsFor("lesson/post");
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& p : posts) EXPECT_TRUE(p.valid()) << p.problem;
  // The item id is the lesson id plus a three-digit running number. The third question has
  // questionNo 1 in its own part, but its serial is 3, which gives 003.
  EXPECT_NE(posts[0].body.find("<id>R201604LRLA03003</id>"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find("<clearState>1</clearState>"), std::string::npos);
  EXPECT_NE(posts[0].body.find("<time>7</time>"), std::string::npos);  // three answers of 2.5 s
  // A listening lesson has no speech attempts, so the element is left out of the request
  // altogether.
  EXPECT_EQ(posts[0].body.find("<talkNum>"), std::string::npos);
  // Role-play items are numbered by turn: the member's turn is number 2, so the id ends in 002
  // although it is the first answer.
  EXPECT_NE(posts[1].body.find("<id>P201612RPZA01002</id>"), std::string::npos) << posts[1].body;
  EXPECT_NE(posts[1].body.find("<talkNum>2</talkNum>"), std::string::npos);
  EXPECT_NE(posts[1].body.find("<confidence>0.85</confidence>"), std::string::npos);

  // A lesson left without answers is refused before anything is sent.
  auto empty = LessonDataPlayerListening::create(nullptr, json(R"({"lessonMeta": {"lessonId": "R201604LRLA03"}})"),
                                                 "R201604LRLA03");
  empty->start();
  client->postLessionList(1, 2016, 4, 6, std::make_shared<LessonInfo>(empty->getResultAsLessonInfo()), callback());
  EXPECT_EQ(outcome(), std::make_pair(false, 200u));
  // The count is still the two earlier posts, which shows that the refusal came from the client
  // and not from the server.
  EXPECT_EQ(server_.requestsFor("lesson/post").size(), 2u);
}

TEST_F(RecordPostTest, ListeningTestRecordIsAcceptedByTheCheckTestPost) {
  lessontest::FakeListeningTestScene scene;
  std::shared_ptr<LessonDataPlayerListeningTest> player;
  scene.onQuestion = [&](bool actual, const lexoria::LessonQuestion&) {
    // Practice questions pass through the same hook but get no answer, so the record is built from
    // the actual part's results.
    if (actual) player->addResult(LessonDataPlayer::RESULT_CORRECT, 2);
  };
  player = LessonDataPlayerListeningTest::create(&scene, json(R"({"lessonMeta": {"testId": "R201600AC",
      "okCondition": 30, "goodCondition": 60, "greatCondition": 90}, "lessonData": {"parts": [
      {"productFlag": 1, "questions": [{"questionNo": 1}]},
      {"productFlag": 2, "partInitial": "B", "questions": [{"questionNo": 1}, {"questionNo": 2}]}]}})"),
                                                 "R201600AC");
  // Runs the practice question and both actual ones before returning, as the scene holds nothing
  // back.
  player->start();
  client->postCheckTest(1, 2016, 4, std::make_shared<CheckTest>(player->getResultAsCheckTest()), callback());
  EXPECT_EQ(outcome(), std::make_pair(true, 0u));
  auto posts = server_.requestsFor("checktest/post");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_TRUE(posts[0].valid()) << posts[0].problem;
  EXPECT_NE(posts[0].body.find("<questionId>R201600AC002</questionId>"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find("<partId>2</partId>"), std::string::npos);
  // Both actual answers are correct, a rate of 100 %, which passes the highest condition of 90 and
  // gives state 3.
  EXPECT_NE(posts[0].body.find("<clearState>3</clearState>"), std::string::npos);
}
