// Records built by the players, posted with the member-server library to the fake member server,
// which checks every request document against its service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"
#include "memberapi/LexoriaQvManager.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LexoriaResultEvent.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "PlayerTestSupport.h"

using namespace lexoria;
using lessontest::json;
using platform::Value;

namespace {

class RecordPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::net::HttpClientConfig cfg = platform::net::HttpClient::main().config();
    cfg.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    cfg.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(cfg);
    clock = platform::useManualClock(1000);
    server.start();
    manager = std::make_unique<LexoriaQvManager>(LexoriaQvManager::OS_WINDOWS, memberserver::kTestDeviceUuid,
                                                 LexoriaQvManager::MODE_STAGING, "./stub/",
                                                 memberserver::settingsFor(server));
    manager->uniqueId("U-LESSON-01");
    manager->addEventListener("result", onResult);
    manager->addEventListener("error", onResult);
  }
  void TearDown() override {
    manager.reset();
    server.stop();
    platform::setMonotonicClock(nullptr);
  }
  // The one event of a post: its result code (or the error code).
  std::uint32_t waitCode() {
    for (int i = 0; i < 20000 && codes.empty(); ++i) platform::RunLoop::main().step(0.01);
    EXPECT_EQ(codes.size(), 1u);
    auto c = codes.empty() ? 9999u : codes.front();
    codes.clear();
    return c;
  }

  memberserver::FakeMemberServer server{memberserver::kTestCredential};
  std::shared_ptr<platform::ManualClock> clock;
  std::unique_ptr<LexoriaQvManager> manager;
  std::vector<std::uint32_t> codes;
  platform::Listener onResult = platform::makeListener([this](platform::Event& e) {
    if (auto* r = dynamic_cast<LexoriaResultEvent*>(&e)) {
      codes.push_back(r->resultCode);
    } else if (auto* err = dynamic_cast<LexoriaErrorEvent*>(&e)) {
      codes.push_back(err->code);
    }
  });
  platform::ScopedTraceCapture quiet;
};

}  // namespace

TEST_F(RecordPostTest, ListeningAndRolePlayRecordsAreAcceptedByTheLessonPost) {
  lessontest::FakeListeningScene listening;
  std::shared_ptr<LessonDataPlayerListening> lp;
  int n = 0;
  listening.onQuestion = [&](Value&) {
    clock->advance(2.5);
    ++n;
    lp->addResult(n == 2 ? LessonDataPlayer::RESULT_INCORRECT : LessonDataPlayer::RESULT_CORRECT, n);
  };
  lp = LessonDataPlayerListening::create(&listening, json(R"({"lessonMeta": {"lessonId": "R201604LRLA03",
      "clearCondition": 50}, "lessonData": {"parts": [{"questions": [{"questionNo": 1}, {"questionNo": 2}]},
      {"questions": [{"questionNo": 1}]}]}})"),
                                         "R201604LRLA03");
  lp->start();
  const LessonInfo info = lp->getResultAsLessonInfo();
  manager->postLesson(1, 2016, 4, 6, &info);
  EXPECT_EQ(waitCode(), 0u);

  lessontest::FakeRoleplayScene roleplay;
  std::shared_ptr<LessonDataPlayerRoleplay> rp;
  roleplay.onMemberTurn = [&](Value&) { rp->addResultForSpeech(0.85, 2); };
  rp = LessonDataPlayerRoleplay::create(&roleplay, json(R"({"lessonMeta": {"lessonId": "P201612RPZA01"},
      "lessonData": {"parts": [{"turns": [{"turnNo": 1, "speakerType": 1}, {"turnNo": 2, "speakerType": 0}]}]}})"),
                                        "P201612RPZA01");
  rp->start();
  const LessonInfo spoken = rp->getResultAsLessonInfo();
  manager->postLesson(2, 2016, 12, 1, &spoken);
  EXPECT_EQ(waitCode(), 0u);

  auto posts = server.requestsFor("lesson/post");
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& p : posts) EXPECT_TRUE(p.valid()) << p.problem;
  EXPECT_NE(posts[0].body.find("<id>R201604LRLA03003</id>"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find("<clearState>1</clearState>"), std::string::npos);
  EXPECT_NE(posts[0].body.find("<time>7</time>"), std::string::npos);  // three answers of 2.5 s
  EXPECT_EQ(posts[0].body.find("<talkNum>"), std::string::npos);
  EXPECT_NE(posts[1].body.find("<id>P201612RPZA01002</id>"), std::string::npos) << posts[1].body;
  EXPECT_NE(posts[1].body.find("<talkNum>2</talkNum>"), std::string::npos);
  EXPECT_NE(posts[1].body.find("<confidence>0.85</confidence>"), std::string::npos);

  // A lesson left without answers is refused before anything is sent.
  auto empty = LessonDataPlayerListening::create(nullptr, json(R"({"lessonMeta": {"lessonId": "R201604LRLA03"}})"),
                                                 "R201604LRLA03");
  empty->start();
  const LessonInfo none = empty->getResultAsLessonInfo();
  manager->postLesson(1, 2016, 4, 6, &none);
  EXPECT_EQ(waitCode(), 200u);
  EXPECT_EQ(server.requestsFor("lesson/post").size(), 2u);
}

TEST_F(RecordPostTest, ListeningTestRecordIsAcceptedByTheCheckTestPost) {
  lessontest::FakeListeningTestScene scene;
  std::shared_ptr<LessonDataPlayerListeningTest> player;
  scene.onQuestion = [&](bool actual, Value&) {
    if (actual) player->addResult(LessonDataPlayer::RESULT_CORRECT, 2);
  };
  player = LessonDataPlayerListeningTest::create(&scene, json(R"({"lessonMeta": {"testId": "R201600AC",
      "okCondition": 30, "goodCondition": 60, "greatCondition": 90}, "lessonData": {"parts": [
      {"productFlag": 1, "questions": [{"questionNo": 1}]},
      {"productFlag": 2, "partInitial": "B", "questions": [{"questionNo": 1}, {"questionNo": 2}]}]}})"),
                                                 "R201600AC");
  player->start();
  const CheckTest record = player->getResultAsCheckTest();
  manager->postChecktest(1, 2016, 4, &record);
  EXPECT_EQ(waitCode(), 0u);
  auto posts = server.requestsFor("checktest/post");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_TRUE(posts[0].valid()) << posts[0].problem;
  EXPECT_NE(posts[0].body.find("<questionId>R201600AC002</questionId>"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find("<partId>2</partId>"), std::string::npos);
  EXPECT_NE(posts[0].body.find("<clearState>3</clearState>"), std::string::npos);
}
