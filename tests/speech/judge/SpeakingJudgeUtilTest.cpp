/*
 * Runs whole speaking attempts against scripted recognition replies and microphone data, with time
 * advanced frame by frame. The fixture turns the judge's callbacks into text lines with their
 * times, and keeps the latest continuation in a member. A test starts a judge, steps until an
 * expected line appears, then calls that continuation to let the judge retry or finish. The cases
 * cover time-outs, score scaling, lives, fatal errors, pausing and the indicator.
 */
#include "JudgeTestSupport.h"
#include "speech/SpeakingJudgeUtil.h"

using namespace lexoria;
using namespace judgetest;
using testsupport::recognition::ScriptedAnswer;
using J = SpeakingJudgeUtil;

namespace {

// One second is 32000 bytes here, so quiet(70) gives 2,240,000 zero bytes.
std::vector<std::uint8_t> quiet(double seconds) { return std::vector<std::uint8_t>(static_cast<std::size_t>(seconds * 32000), 0); }

class SpeakingJudgeTest : public JudgeTest {
protected:
  void SetUp() override {
    JudgeTest::SetUp();
    agent_ = std::make_shared<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *pref_);
  }
  // The judge and then the agent are released before the base fixture ends, because they were
  // built from its scene and preferences.
  void TearDown() override {
    judge_.reset();
    agent_.reset();
    JudgeTest::TearDown();
  }
  // Every callback as a line; the last continuation is kept.
  J::Callbacks recording() {
    J::Callbacks c;
    c.onStart = [this] { log("onStart"); };
    c.onStop = [this] { log("onStop"); };
    c.onResult = [this](const std::string& rank, double score, double seconds) {
      lastScore = score;
      lastSeconds = seconds;
      log("onResult " + shortRank(rank));
    };
    // Builds the handler shared by the four outcome callbacks. The continuation is stored before
    // the line is logged, so a test that sees the line can call next() at once; a later outcome
    // overwrites it.
    auto keep = [this](const char* name) {
      return [this, name](const std::string& rank, J::Continuation continuation) {
        next = std::move(continuation);
        log(std::string(name) + " " + shortRank(rank));
      };
    };
    c.onResultSuccess = keep("onResultSuccess");
    c.onResultFail = keep("onResultFail");
    c.onResultGameOver = keep("onResultGameOver");
    c.onResultFatal = keep("onResultFatal");
    c.onFinish = [this] { log("onFinish"); };
    return c;
  }
  // Keeps the part after the last dot. Without a dot, rfind gives npos, npos + 1 wraps to 0 and
  // the whole text is returned.
  static std::string shortRank(const std::string& rank) { return rank.substr(rank.rfind('.') + 1); }
  void log(const std::string& line) {
    calls.push_back(line);
    times.push_back(now());
  }
  std::shared_ptr<J> makeJudge() {
    judge_ = std::make_shared<J>(scene_, agent_);
    return judge_;
  }
  // Searches the whole history, so a line logged by an earlier attempt also ends the wait at once.
  // The default of 6000 frames is 100 s at 60 frames per second.
  bool waitFor(const std::string& line, int maxFrames = 6000) {
    return stepUntil([&] { return std::find(calls.begin(), calls.end(), line) != calls.end(); }, maxFrames);
  }

  std::shared_ptr<SpeakingJudgeAgent> agent_;
  std::shared_ptr<J> judge_;
  std::vector<std::string> calls;
  std::vector<double> times;
  J::Continuation next;
  double lastScore = -1;
  double lastSeconds = -1;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(SpeakingJudgeTest, SixtySecondsOfSilenceTimeOutAsTooSmallAt61) {
  // The silence must outlast the 1 s start delay plus the 60 s limit, so that the timer ends the
  // attempt and not the end of the data.
  useMicrophone(quiet(70));
  const double t0 = now();
  makeJudge()->start(0, "q.gramx", 3, 60, recording());
  ASSERT_TRUE(waitFor("onResultGameOver TooSmall", 5000));
  EXPECT_EQ(calls, (Calls{"onStart", "onStop", "onResult TooSmall", "onResultGameOver TooSmall"}));
  EXPECT_NEAR(times[0] - t0, 1, 0.02);
  EXPECT_NEAR(times[1] - t0, 61, 0.05);
  EXPECT_EQ(lastScore, 0);
  EXPECT_NEAR(lastSeconds, 60, 0.02);
  // The silent attempt is ranked locally: nothing is sent for recognition.
  EXPECT_EQ(fake_->requestCount(), 0u);
  next();
  EXPECT_EQ(calls.back(), "onFinish");
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  // No level adjustment after a time-out.
  EXPECT_EQ(pref_->saved().recordingLevelConfidence(), 0);
}

// Tags other than x count as said. Three of five gives 0.8 * 3 / 5 = 0.48; six of five is capped
// at the full 0.8; an expected count of 0 turns scaling off.
TEST_F(SpeakingJudgeTest, TheScoreIsScaledByTheShareOfExpectedWordsSaid) {
  struct Case {
    const char* tags;
    int words;
    double score;
  } cases[] = {{"1|2|x|4", 5, 0.48}, {"1|2|3|4|5", 5, 0.8}, {"1|2|3|4|5|6", 5, 0.8}, {"1|2|x|4", 0, 0.8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags + std::string(" of ") + std::to_string(c.words));
    calls.clear();
    fake_->script({ScriptedAnswer::reply(reply(0.8, c.tags))});
    makeJudge()->start(0, "q.gramx", c.words, 20, recording());
    ASSERT_TRUE(stepUntil([&] { return lastScore >= 0 && !calls.empty() && calls.back().rfind("onResult", 0) == 0 &&
                                       calls.back() != "onResult"; }));
    EXPECT_NEAR(lastScore, c.score, 1e-9);
    EXPECT_NEAR(judge_->confidence(), c.score, 1e-9);
    // Back to a value no result has, or the next case's wait could be met by this case's score.
    lastScore = -1;
    frames(5);
  }
}

TEST_F(SpeakingJudgeTest, OneLifeGivesFailThenGameOver) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.2)));  // accepted, but grade 1
  // The first failure takes the life from 1 to 0 and still allows a retry; the second finds no
  // life left and ends the game.
  makeJudge()->start(1, "q.gramx", 0, 20, recording());
  ASSERT_TRUE(waitFor("onResultFail NotGood"));
  EXPECT_EQ(judge_->life(), 0);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 4),
            (Calls{"onStart", "onStop", "onResult NotGood", "onResultFail NotGood"}));
  frames(5);  // the level is adjusted after the callbacks
  // The sum is above zero as soon as the confidence has grown or the level has moved away from
  // 0.5, in either direction.
  EXPECT_GT(pref_->saved().recordingLevelConfidence() + std::fabs(pref_->saved().recordingLevel() - 0.5), 0);
  next();
  ASSERT_TRUE(waitFor("onResultGameOver NotGood"));
  EXPECT_EQ(judge_->tried(), 2);
  EXPECT_EQ(fake_->requestCount(), 2u);
  next();
  EXPECT_EQ(calls.back(), "onFinish");
}

TEST_F(SpeakingJudgeTest, AFatalRankCostsNoLife) {
  fake_->stop();  // the only server refuses: error_network_connection
  // Started with no life left, so an ordinary failure would end in onResultGameOver. The fatal
  // rank has to take the onResultFail path instead.
  makeJudge()->start(0, "q.gramx", 0, 20, recording());
  ASSERT_TRUE(waitFor("onResultFatal Fatal"));
  EXPECT_EQ(judge_->currentError, std::optional<std::string>("error_network_connection"));
  // This continuation calls onResultFail before it returns, which puts the retry continuation into
  // next for the call below.
  next();  // the dialog's "やりなおす"
  EXPECT_EQ(calls.back(), "onResultFail Fatal");
  EXPECT_EQ(judge_->life(), 0);
  next();  // retry: a new attempt, no game over
  EXPECT_EQ(judge_->tried(), 2);
  ASSERT_TRUE(waitFor("onStart"));
  EXPECT_FALSE(judge_->isPaused());
}

TEST_F(SpeakingJudgeTest, FinishedWhilePausedReportsOnFinishAtResumeOnce) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.9)));
  makeJudge()->start(0, "q.gramx", 0, 20, recording());
  ASSERT_TRUE(waitFor("onResultSuccess Super"));
  EXPECT_TRUE(judge_->isPaused());  // waiting for the continuation
  // An explicit pause on top of the wait for the continuation: next() alone must then not finish
  // the judge, and onFinish is held back until resume().
  judge_->pause();
  next();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onFinish"), 0);
  judge_->resume();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onFinish"), 1);
  // Neither another resume nor a repeated continuation may report the finish again or send a
  // second request.
  judge_->resume();
  next();
  frames(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onFinish"), 1);
  EXPECT_EQ(fake_->requestCount(), 1u);
}

TEST_F(SpeakingJudgeTest, PauseAndResumeMidAttemptKeepTheTimeLeft) {
  useMicrophone(quiet(40));
  const double t0 = now();
  makeJudge()->start(0, "q.gramx", 0, 10, recording());
  // A pause in the first second runs onStart at once, then onStop.
  frames(30);
  judge_->pause();
  EXPECT_EQ(calls, (Calls{"onStart", "onStop"}));
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  frames(120);  // the delayed start finds nothing pending
  EXPECT_EQ(calls.size(), 2u);
  judge_->resume();
  // Resuming continues the same attempt, so the count of tries stays at 1.
  EXPECT_EQ(judge_->tried(), 1);
  ASSERT_TRUE(waitFor("onResult TooSmall", 2000));
  // 0.5 s before the pause, 2 s paused, a new 1 s start delay, then the full 10 s.
  EXPECT_NEAR(times.back() - t0, 0.5 + 2 + 1 + 10, 0.1);
  EXPECT_NEAR(judge_->timeElapsed(), 10, 0.05);
}

TEST_F(SpeakingJudgeTest, ReplayPauseWaitsOnIosOnly) {
  useMicrophone(quiet(40));
  host_->hardware = "iOS";
  makeJudge()->start(0, "q.gramx", 0, 10, recording());
  // 70 frames are about 1.17 s, past the 1 s start delay, so the pause meets a running attempt.
  frames(70);
  int called = 0;
  const double t = now();
  double at = 0;
  judge_->pauseAndWaitMicrophoneDeactivation([&] {
    ++called;
    at = now();
  });
  EXPECT_TRUE(judge_->isPaused());
  ASSERT_TRUE(stepUntil([&] { return called == 1; }, 200));
  EXPECT_NEAR(at - t, 1.35, 0.05);
  // retry() lifts the pause itself and counts as a new attempt; no resume() is needed.
  judge_->retry();
  EXPECT_EQ(judge_->tried(), 2);
  EXPECT_FALSE(judge_->isPaused());
}

namespace {
// Writes status, time limit and result into one list, so a test can compare their order exactly.
// Time and frame updates are left out of that list, and the level keeps only its peak.
class RecordingIndicator : public ISpeakingMicIndicator {
public:
  std::vector<std::string> lines;
  double level = 0;
  void setTimeMax(double s) override { lines.push_back("max " + std::to_string(static_cast<int>(s))); }
  void setTime(double) override {}
  void setStatus(const std::string& s) override { lines.push_back(s.substr(s.rfind('_') + 1)); }
  void setResult(const std::string& rank) override { lines.push_back("result " + rank.substr(rank.rfind('.') + 1)); }
  void microphoneLevel(double l) override { level = std::max(level, l); }
  void enterFrame(double) override {}
};
}  // namespace

TEST_F(SpeakingJudgeTest, TheIndicatorFollowsTheAttemptAndWarnsOnceBeforeTheEnd) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.2)));
  auto indicator = std::make_shared<RecordingIndicator>();
  judge_ = std::make_shared<J>(scene_, agent_, indicator);
  auto callbacks = recording();
  int warned = 0;
  callbacks.onWillFinishTimer = [&] { ++warned; };
  // Two lives allow two failures with retry, one NotGood and one TooSmall; the third failure is
  // the game over.
  judge_->start(2, "q.gramx", 0, 10, callbacks);
  ASSERT_TRUE(waitFor("onResultFail NotGood"));
  EXPECT_EQ(indicator->lines, (std::vector<std::string>{"max 10", "STARTED", "LISTENING", "PROCESSING", "result NotGood"}));
  EXPECT_GT(indicator->level, 0);  // the level of the captured speech
  EXPECT_EQ(warned, 0);  // the timer stopped at the end of the utterance
  // Two silent attempts run out: the warning comes once per judge, not once per attempt.
  useMicrophone(std::vector<std::uint8_t>(32000 * 40, 0));
  // From here the attempts hear only silence and run to the 10 s limit, which is what brings the
  // warning.
  next();
  ASSERT_TRUE(waitFor("onResultFail TooSmall"));
  EXPECT_EQ(warned, 1);
  next();
  ASSERT_TRUE(waitFor("onResultGameOver TooSmall"));
  EXPECT_EQ(warned, 1);
  EXPECT_EQ(indicator->lines.back(), "result TooSmall");
}
