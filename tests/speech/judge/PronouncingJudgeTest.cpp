/*
 * Exercises the pronunciation judge and its recording agent on a clock that the test steps by
 * frames. The fixture builds an agent and a judge sharing it, and recording() turns the judge's
 * callbacks into lines of text, so a test compares a whole attempt with one expected list.
 * Attempts run from start() through onStart to a success or a failure, and both hand over a
 * continuation. The free-recording tests skip the judge and drive the agent directly, reading its
 * dialogs and errors from the fake host. Grade, recording status and confidence bands are static
 * state shared between tests and judges.
 */
#include "JudgeTestSupport.h"
#include "speech/PronouncingJudgeUtil.h"

using namespace lexoria;
using namespace judgetest;
using testsupport::recognition::ScriptedAnswer;
using P = PronouncingJudgeUtil;

namespace {

std::shared_ptr<const ShortTermSummary> shortTermWith(std::vector<Confidence> list) {
  auto s = std::make_shared<ShortTermSummary>();
  s->confidence = std::move(list);
  return s;
}

// Each entry is grade, lower bound, upper bound. The tests below expect the lower bound to be
// outside its band and the upper one inside: 0.8 is still grade 4, while 0.8001 is grade 5.
const std::vector<SM_Range> kTaskBands{{5, 0.8, 1}, {4, 0.6, 0.8}, {3, 0.4, 0.6}, {2, 0.2, 0.4}, {1, 0, 0.2}};

// The base SetUp must run first because the agent is built on its pref_. The judge holds a second
// reference to the agent.
class PronouncingTest : public JudgeTest {
protected:
  void SetUp() override {
    JudgeTest::SetUp();
    agent_ = std::make_shared<PronouncingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *pref_);
    judge_ = std::make_shared<P>(nullptr, agent_);
  }
  void TearDown() override {
    // The judge goes before the agent, since resetting agent_ alone would leave the agent alive
    // through the judge's reference. Both are gone before the base class takes down what they use.
    judge_.reset();
    agent_.reset();
    JudgeTest::TearDown();
  }
  // Course 1 is a decoy whose single band gives grade 5 to nearly everything, so picking the wrong
  // course entry shows up at once. Passing nullopt keeps the bands but stores no current course.
  void taskBands(std::optional<std::uint32_t> course = 2) {
    SpeechConfidenceBands::setSource(
        {{}, [] { return shortTermWith({{1, {{5, 0, 1}}}, {2, kTaskBands}}); }, [course] { return course; }});
  }
  // The callbacks capture the fixture, so they must not outlive it. Success and failure both park
  // their continuation in next, and the flow goes no further until a test calls it.
  P::Callbacks recording() {
    P::Callbacks c;
    c.onStart = [this] { calls.push_back("onStart"); };
    c.onResult = [this](double score, double confidence, double seconds) {
      // The casts drop the fraction: a confidence of 0.95 is logged as 0, whereas the -100 of a
      // time-out survives intact.
      calls.push_back("onResult " + std::to_string(static_cast<int>(score)) + " " +
                      std::to_string(static_cast<int>(confidence)));
      lastSeconds = seconds;
    };
    c.onResultForTokens = [this](const std::vector<sonarik::Token>& t) {
      calls.push_back("onResultForTokens " + std::to_string(t.size()));
    };
    c.onResultSuccess = [this](std::int32_t grade, double points, P::Continuation f) {
      calls.push_back("onResultSuccess " + std::to_string(grade) + " " + std::to_string(static_cast<int>(points)));
      next = std::move(f);
    };
    c.onResultFail = [this](double code, P::Continuation r) {
      calls.push_back("onResultFail " + std::to_string(static_cast<int>(code)));
      next = std::move(r);
    };
    c.onFinish = [this] { calls.push_back("onFinish"); };
    return c;
  }
  // Searches the whole list, so a line left by an earlier attempt satisfies it immediately. Clear
  // calls before waiting for the same line again. The default of 6000 frames is 100 seconds at 60
  // frames per second.
  bool waitFor(const std::string& line, int maxFrames = 6000) {
    return stepUntil([&] { return std::find(calls.begin(), calls.end(), line) != calls.end(); }, maxFrames);
  }

  std::shared_ptr<PronouncingJudgeAgent> agent_;
  std::shared_ptr<P> judge_;
  std::vector<std::string> calls;
  P::Continuation next;
  // Stays -1 until onResult has delivered a duration.
  double lastSeconds = -1;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(PronouncingTest, GradesOfTheCurrentCourseBands) {
  taskBands();
  struct Case {
    double confidence;
    // Points follow the grade in steps of 25 from grade 1: (4 - 1) * 25 = 75 for a confidence of
    // 0.8.
    int grade;
    int points;
  } cases[] = {{0.8, 4, 75}, {0.8001, 5, 100}, {0.4, 2, 25}, {0.2, 1, 0}, {0, 1, 0}, {1, 5, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confidence);
    EXPECT_EQ(P::getAPIConfedenceGrade(c.confidence), c.grade);
    EXPECT_EQ(P::getPointFromScore(c.confidence), c.points);
    // Grading also leaves its result in this static, so it reflects the latest call, whichever
    // judge or test made it.
    EXPECT_EQ(P::_grade, c.grade);
  }
  // Grade 3 is the lowest that clears.
  EXPECT_FALSE(P::judgeGradeClear(2));
  EXPECT_TRUE(P::judgeGradeClear(3));
  taskBands(std::nullopt);  // no stored course: no entry
  EXPECT_EQ(P::getAPIConfedenceGrade(0.9), 1);

  struct Err {
    const char* id;
    int code;
  } errors[] = {{"reject_reason_inputtimeout", -1}, {"reject_reason_no_segment", -1},
                {"reject_reason_server_reject", -3}, {"reject_reason_grammar_wildcard_only", -3},
                {"error_network_connection", -4},   {"error_server_400", -4}};
  for (const auto& e : errors) EXPECT_EQ(P::getRankFromError(e.id, nullptr), e.code) << e.id;
}

TEST_F(PronouncingTest, WithoutASummaryEveryAnswerIsGradeOneAndStillASuccess) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.95)));
  const double t0 = now();
  judge_->start(0, "q.gramx", 0, 20, recording());
  ASSERT_TRUE(waitFor("onStart", 100));
  // onStart comes one second after start(), and the limit counts from there.
  EXPECT_NEAR(now() - t0, 1, 0.05);
  EXPECT_TRUE(P::_RecognitionStatus);
  ASSERT_TRUE(waitFor("onResultSuccess 1 0"));
  EXPECT_EQ(calls, (Calls{"onStart", "onResultForTokens 2", "onResult 0 0", "onResultSuccess 1 0"}));
  EXPECT_FALSE(P::_RecognitionStatus);
  frames(5);
  // An accepted answer adjusts the level after the callbacks.
  EXPECT_NE(pref_->saved().recordingLevelConfidence() + pref_->saved().recordingLevel(), 0.5);
  next();
  EXPECT_EQ(calls.back(), "onFinish");
}

TEST_F(PronouncingTest, SilenceForTheWholeLimitIsATimeOut) {
  // 32000 bytes are one second of 16-bit mono sound at 16 kHz. The 30 seconds outlast the start
  // delay plus the limit, so the timer ends the attempt and not the end of the data.
  useMicrophone(std::vector<std::uint8_t>(32000 * 30, 0));
  judge_->start(0, "q.gramx", 0, 5, recording());
  ASSERT_TRUE(waitFor("onResultFail -100", 1000));
  EXPECT_EQ(calls, (Calls{"onStart", "onResult -100 -100", "onResultFail -100"}));
  EXPECT_NEAR(lastSeconds, 5, 0.05);
  EXPECT_FALSE(P::_RecognitionStatus);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  EXPECT_EQ(pref_->saved().recordingLevelConfidence(), 0);  // no adjustment
}

TEST_F(PronouncingTest, StartCancelStartGivesTwoAttemptsAndResumeAFullTimer) {
  useMicrophone(std::vector<std::uint8_t>(32000 * 60, 0));
  judge_->start(0, "q.gramx", 0, 5, recording());
  // 90 frames are 1.5 seconds: past the one-second start delay and half a second into the attempt.
  frames(90);
  judge_->cancelRecordingOrProcessingAndLessonTimer();
  EXPECT_FALSE(P::_RecognitionStatus);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  // Without this the wait below would find the cancelled attempt's onStart. It also means that a
  // late callback from that attempt would spoil the exact list checked later.
  calls.clear();
  judge_->start(0, "q.gramx", 0, 5, recording());
  EXPECT_TRUE(agent_->getSonaActivateStatus());
  ASSERT_TRUE(waitFor("onStart", 100));

  // A pause 3 s into the attempt, then a resume: a new attempt with the whole 5 s.
  frames(180);
  judge_->pause();
  // Ten seconds, twice the limit, so a timer that kept running would have reported by now.
  frames(600);  // no time-out while paused
  EXPECT_EQ(calls, (Calls{"onStart"}));
  const double resumedAt = now();
  judge_->resume();
  ASSERT_TRUE(waitFor("onResultFail -100", 1000));
  EXPECT_NEAR(now() - resumedAt, 1 + 5, 0.1);
  EXPECT_NEAR(lastSeconds, 5, 0.05);
}

TEST_F(PronouncingTest, FreeRecordingTogglesAndPlaysBackTheWholeRecording) {
  int limitReached = 0;
  agent_->recordVoice(10, [&] { ++limitReached; });
  EXPECT_TRUE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 1);
  frames(60);
  // The same call stops a running recording, and its new limit and callback start nothing.
  agent_->recordVoice(10, [&] { ++limitReached; });
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  // More than 11 seconds, beyond the 10-second limit of the stopped recording.
  frames(700);
  EXPECT_EQ(limitReached, 0);  // the limit timer went with the recording
  auto sound = agent_->getLastRecording();
  ASSERT_TRUE(sound);
  EXPECT_NEAR(agent_->getLastRecordingLength(), 1.0, 0.02);

  // The limit ends a recording through the screen's callback.
  agent_->recordVoice(2, [&] {
    ++limitReached;
    // Reaching the limit merely calls back; the screen has to stop the recording itself.
    agent_->stopRecordVoice();
  });
  frames(130);
  EXPECT_EQ(limitReached, 1);
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());

  int completed = 0;
  agent_->voiceSpeech(std::nullopt, [&](bool) { ++completed; });
  // Checked without stepping a frame: with no voice to play, completion is reported within the
  // call.
  EXPECT_EQ(completed, 1);

  // A recording of no length cannot be played: the task error code, and none.
  agent_->recordVoice();
  // Start and stop with no frame between them leave a recording without a single sample.
  agent_->recordVoice();
  EXPECT_FALSE(agent_->getLastRecording());
  EXPECT_EQ(host_->steps, (std::vector<std::string>{"error QV01E-0018-0002"}));
  agent_->playRecordedVoice([&](bool) { ++completed; });
  // The count still stands at 1 from voiceSpeech, because a refused playback does not call its
  // completion.
  EXPECT_EQ(completed, 1);
}

TEST_F(PronouncingTest, ALostMicrophoneOffersTheReCheck) {
  // No capture device at all.
  struct NoDevice : platform::CaptureBackend {
    // Capture counts as supported but lists no device, which separates a missing microphone from a
    // platform that has none.
    bool supported() const override { return true; }
    std::vector<std::string> deviceNames() const override { return {}; }
    std::unique_ptr<platform::CaptureSource> open(int, std::string&) override { return nullptr; }
  };
  platform::Microphone::setBackend(std::make_shared<NoDevice>());
  int limit = 0;
  agent_->recordVoice(5, [&] { ++limit; });
  // The limit callback runs at once, so a screen waiting for the recording to end is not left
  // hanging.
  EXPECT_EQ(limit, 1);
  EXPECT_EQ(host_->steps, (std::vector<std::string>{"micPauseScene", "micEnable false"}));
  ASSERT_EQ(host_->dialogs.size(), 1u);
  EXPECT_EQ(host_->dialogs[0].text.rfind("マイクが\u3000接続されていません。", 0), 0u);
  host_->dialogs[0].buttons(0);
  EXPECT_EQ(host_->steps, (std::vector<std::string>{"micPauseScene", "micEnable false", "micEnable true", "reenter"}));
  // The handler outlives the first press, so the same dialog can be used to try the second button.
  host_->dialogs[0].buttons(1);
  EXPECT_EQ(host_->steps.back(), "home");
}

TEST_F(PronouncingTest, AMicrophoneThatStallsDuringARecordingOffersTheReCheck) {
  platform::Microphone::setBackend(std::make_shared<StalledCapture>());
  int limit = 0;
  agent_->recordVoice(30, [&] { ++limit; });
  EXPECT_TRUE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 1);
  // Stops half a second short of the stall limit. The 60 frames after the next check carry the
  // clock half a second past it.
  frames(static_cast<int>(platform::Microphone::kStallSeconds * 60) - 30);
  EXPECT_TRUE(host_->dialogs.empty());
  frames(60);
  EXPECT_EQ(host_->steps, (std::vector<std::string>{"micPauseScene", "micEnable false"}));
  ASSERT_EQ(host_->dialogs.size(), 1u);
  EXPECT_EQ(host_->dialogs[0].text.rfind("マイクが\u3000接続されていません。", 0), 0u);
  // The recording is over and the stalled device returned, so a re-check opens it afresh.
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  EXPECT_FALSE(SpeakingJudgeAgent::microphoneInstance());
  // Runs past the 30-second limit to show that the stall also removed the timer and that the
  // dialog is not raised again.
  frames(60 * 30);
  EXPECT_EQ(limit, 0);
  EXPECT_EQ(host_->dialogs.size(), 1u);
}
