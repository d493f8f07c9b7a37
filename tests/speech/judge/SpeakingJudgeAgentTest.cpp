/*
 * Tests the agent that lends out the shared microphone, feeds its sound to the recognizer and
 * reports each attempt through callbacks. The microphone is counted by loans: the first one opens
 * it and the last return closes it, so the tests check the loan count after every way an attempt
 * can end. attempt() plays the part of a judge by calling enterFrame() before each clock step and
 * logging the callbacks in order. Most tests use scripted capture and a fake recognition service;
 * one sends a file through SDL's disk driver. The last test checks the microphone flag in error
 * reports.
 */
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "JudgeTestSupport.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/core/Trace.h"
#include "shell/GlobalErrorHandler.h"
#include "speech/microphoneapi/LXMicrophoneDummy.h"
#include "speech/microphoneapi/MicrophoneManager.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "support/speech/ScriptedCapture.h"

using namespace lexoria;
using namespace judgetest;
using testsupport::recognition::FakeRecognitionService;
using testsupport::recognition::ScriptedAnswer;
using Ids = sonarik::SonarikDSRClientIds;

namespace {

class AgentTest : public JudgeTest {
protected:
  // One attempt driven frame by frame as a judge would; the calls in order. A paced attempt keeps
  // the manual clock from running ahead of the audio recorded so far (a capture thread reads at
  // its own pace): it steps without advancing time until the microphone has caught up, so the
  // agent's timers see the same audio time a real device gives.
  std::vector<std::string> attempt(SpeakingJudgeAgent& agent, double timeout = 20, int maxFrames = 6000,
                                   bool paced = false) {
    std::vector<std::string> calls;
    agent.startRecording(
        timeout, "q1.gramx", false, std::nullopt, [&] { calls.push_back("listenStarted"); },
        [&] { calls.push_back("listenEnded"); },
        [&](bool ok, const std::shared_ptr<sonarik::Utterance>& u, const std::string& id) {
          // The loan count is read inside the callback, so the log proves whether the microphone
          // was already back when the result was delivered.
          calls.push_back(std::string(ok ? "result " : "failure ") + (u ? "utterance" : id) +
                          (SpeakingJudgeAgent::microphonesOnLoan() == 0 ? " (loan back)" : " (loan out)"));
        },
        [&] { calls.push_back("ready"); });
    // Either outcome counts as reported. listenStarted, listenEnded and ready do not.
    auto reported = [&] {
      for (const auto& c : calls)
        if (c.rfind("result", 0) == 0 || c.rfind("failure", 0) == 0) return true;
      return false;
    };
    const double start = now();
    const auto& recorded = *agent.getLastRecordingBuffer();
    for (int i = 0; i < maxFrames; ++i) {
      agent.enterFrame();
      // Waiting for ready alone would stop too early, because a network failure logs ready, then
      // the failure, then ready again. The attempt is over when an outcome exists and ready is the
      // latest call.
      if (reported() && calls.back() == "ready") break;
      // Two bytes per sample, so 32000 recorded bytes at 16 kHz are one second heard.
      const double heard = static_cast<double>(recorded.length()) / (2.0 * SpeakingJudgeAgent::MICROPHONE_SAMPLERATE_OUTPUT);
      // A step of 0 lets pending work run with the clock held still; -1 asks for the ordinary
      // frame step.
      engine_->step(paced && now() - start > heard ? 0.0 : -1.0);
    }
    // Half a second more, so that a callback arriving late or twice would appear in the list.
    for (int i = 0; i < 30; ++i) {
      agent.enterFrame();
      frames(1);
    }
    return calls;
  }
};

using Calls = std::vector<std::string>;

// Collects the texts of the errors that escape to the main loop, until stop() or the end.
struct UncaughtErrors {
  UncaughtErrors() {
    platform::RunLoop::main().setErrorHandler([this](std::exception_ptr p) {
      try {
        std::rethrow_exception(p);
      } catch (const std::exception& e) {
        texts.push_back(e.what());
      }
    });
  }
  // The handler points at this object, so it must be removed before the object goes.
  ~UncaughtErrors() { stop(); }
  void stop() { platform::RunLoop::main().setErrorHandler(nullptr); }
  std::vector<std::string> texts;
};

}  // namespace

TEST_F(AgentTest, LoansOpenTheSharedMicrophoneOnceAndTheLastReturnClosesIt) {
  auto capture = std::make_shared<testsupport::speech::ScriptedCapture>();
  platform::Microphone::setBackend(capture);
  SpeakingJudgeAgent::MicrophonePtr first, second;
  SpeakingJudgeAgent::getMicrophone([&](const auto& m, const auto&) { first = m; });
  SpeakingJudgeAgent::getMicrophone([&](const auto& m, const auto&) { second = m; });
  ASSERT_TRUE(first);
  // Both borrowers get the same object, and the device is opened once for the two of them.
  EXPECT_EQ(first, second);
  EXPECT_EQ(capture->opened(), 1);
  std::string status;
  SpeakingJudgeAgent::getMicrophoneStatus([&](const std::string& r) { status = r; });
  EXPECT_EQ(status, "Microphone ok.");
  // Asking for the status while the microphone is lent out leaves the count where it was.
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 2);

  // A replay file set while the microphone is open applies from the next opening only.
  SpeakingJudgeAgent::dummyAudioSource(std::string("dev/replay.f32"));
  SpeakingJudgeAgent::MicrophonePtr third;
  SpeakingJudgeAgent::getMicrophone([&](const auto& m, const auto&) { third = m; });
  EXPECT_EQ(third, first);
  // Goes back at once, so that the count is again the two loans the next steps rely on.
  SpeakingJudgeAgent::releaseMicrophone(third);

  SpeakingJudgeAgent::releaseMicrophone(first);
  EXPECT_EQ(capture->openNow(), 1);  // 2 loans, 1 return: still open
  EXPECT_TRUE(SpeakingJudgeAgent::microphoneInstance());
  SpeakingJudgeAgent::releaseMicrophone(second);
  EXPECT_EQ(capture->openNow(), 0);
  EXPECT_FALSE(SpeakingJudgeAgent::microphoneInstance());
  SpeakingJudgeAgent::releaseMicrophone(second);  // a third return changes nothing
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);

  SpeakingJudgeAgent::getMicrophone([&](const auto& m, const auto&) { third = m; });
  // The replay file takes effect here because the last return closed the real microphone and this
  // loan had to open a new one.
  EXPECT_TRUE(std::dynamic_pointer_cast<LXMicrophoneDummy>(third));
  SpeakingJudgeAgent::releaseMicrophone(third);
  SpeakingJudgeAgent::dummyAudioSource(std::nullopt);

  // With no loan out the check opens the microphone and closes it again.
  SpeakingJudgeAgent::getMicrophoneStatus([&](const std::string& r) { status = r; });
  EXPECT_EQ(status, "Microphone ok.");
  EXPECT_EQ(capture->opened(), 3);
  EXPECT_EQ(capture->openNow(), 0);

  platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>(
      std::vector<testsupport::speech::ScriptedCapture::Device>{{"a", true}, {"b", true}}));
  SpeakingJudgeAgent::getMicrophoneStatus([&](const std::string& r) { status = r; });
  // Both listed devices are muted. The check reports that and leaves no microphone open behind it.
  EXPECT_EQ(status, "Microphone muted.");
  EXPECT_FALSE(SpeakingJudgeAgent::microphoneInstance());

  // Listed but not openable (taken, unplugged): the check fails instead of lending a silent one.
  platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>(
      std::vector<testsupport::speech::ScriptedCapture::Device>{{"a", false, false}}));
  SpeakingJudgeAgent::getMicrophoneStatus([&](const std::string& r) { status = r; });
  EXPECT_EQ(status, "MicrophoneManager::openMicrophone failed.");
  EXPECT_FALSE(SpeakingJudgeAgent::microphoneInstance());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

TEST(AgentDeviceTest, DeviceNumbersOfThePresets) {
  struct Case {
    const char* hw;
    const char* os;
    // The operating system matters for Desktop alone, where it separates 2, 1 and 0. Android and
    // iOS have fixed numbers, and unknown hardware is 0 even on Windows.
    std::uint32_t n;
  } cases[] = {{"Tavimo_QV", "OS_Unknown", 5}, {"Android", "OS_Unknown", 3}, {"iOS", "OS_Mac", 4},
               {"Desktop", "OS_Mac", 2},       {"Desktop", "OS_Windows", 1}, {"Desktop", "OS_Unknown", 0},
               {"Foo", "OS_Windows", 0}};
  for (const auto& c : cases) EXPECT_EQ(SpeakingJudgeAgent::deviceNumber(c.hw, c.os), c.n) << c.hw << " " << c.os;
}

TEST_F(AgentTest, AnAcceptedAttemptInOrderWithTheLoanBackFirst) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.8)));
  SpeakingJudgeAgent agent({}, *pref_);
  agent.startRecording(10, "q1.gramx", false, std::nullopt, {}, {}, {}, {});
  // The client gets the limit plus 3 seconds, in milliseconds: (10 + 3) * 1000.
  EXPECT_EQ(agent.sonarikClient().recog_inputTimeout(), 13000);
  // The common word grammar goes ahead of the question's own.
  EXPECT_EQ(agent.sonarikClient().recog_grammars(), (std::vector<std::string>{"lx_words.gramx", "q1.gramx"}));
  // The saved level runs from 0 to 1 and the gain from 0 to 100.
  EXPECT_EQ(SpeakingJudgeAgent::microphoneInstance()->getGain(), 50);  // saved level 0.5
  // Fewer than 1600 unread bytes: nothing is fed.
  frames(2);
  agent.enterFrame();
  const auto& rec = *agent.getLastRecordingBuffer();
  // Two frames at 60 per second hold 533 whole samples of 16 kHz sound, which is 1066 bytes.
  EXPECT_EQ(rec.length(), 1066u);
  EXPECT_EQ(rec.bytesAvailableForPlay(), 1066u);
  frames(1);
  agent.enterFrame();
  // The third frame brings 800 samples, exactly the 1600 bytes of one chunk, so the unread count
  // falls to zero.
  EXPECT_EQ(rec.length(), 1600u);
  EXPECT_EQ(rec.bytesAvailableForPlay(), 0u);  // one chunk fed
  agent.cancelRecordingOrProcessing();
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);

  // Reuses the agent after a cancel, which must leave nothing behind that would alter the next
  // attempt.
  const auto calls = attempt(agent);
  EXPECT_EQ(calls, (Calls{"listenStarted", "listenEnded", "result utterance (loan back)", "ready"}));
  EXPECT_GT(agent.getLastRecordingLength(), 3.0);
  EXPECT_TRUE(agent.getLastRecording());
  // One request for two starts: the cancelled attempt had sent nothing to the service.
  EXPECT_EQ(fake_->requestCount(), 1u);
  EXPECT_EQ(fake_->requests()[0].problem, "");
}

TEST_F(AgentTest, TheInputTimeOutStaysWithinTheClientsField) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.8)));
  SpeakingJudgeAgent agent({}, *pref_);
  const std::pair<double, std::int32_t> cases[] = {
      {2.5, 5500}, {1e300, 2147483647}, {-1e300, -2147483647 - 1}, {std::nan(""), 3000}};
  for (const auto& [timeout, ms] : cases) {
    agent.startRecording(timeout, "q.gramx", false, std::nullopt, {}, {}, {}, {});
    EXPECT_EQ(agent.sonarikClient().recog_inputTimeout(), ms) << timeout;
    agent.cancelRecordingOrProcessing();
  }
}

TEST_F(AgentTest, ANetworkFailureReportsAfterTheFirstReady) {
  lexoria::DeploymentSettings d;
  d.sonarik_serviceKeyword = lexoria::Secret(kKey);
  const std::string closed = FakeRecognitionService::closedPortAddress();  // "http://127.0.0.1:port/"
  // The setting takes host and port alone: 7 characters of scheme are cut from the front and the
  // closing slash from the end, hence size minus 8.
  d.hosts.recognition = closed.substr(7, closed.size() - 8);
  Preference pref(d);
  // Set up before the agent so that it sees the trace of the whole attempt. The check at the end
  // makes sure the service key is never written there.
  platform::ScopedTraceCapture log;
  SpeakingJudgeAgent agent({}, pref);
  const auto calls = attempt(agent);
  // The agent reports ready when the recording is over, before the connection failure is known. A
  // caller therefore must not take the first ready as the end of the attempt.
  EXPECT_EQ(calls, (Calls{"listenStarted", "listenEnded", "ready", "failure error_network_connection (loan back)", "ready"}));
  EXPECT_FALSE(log.contains(kKey));
}

TEST_F(AgentTest, ASilentAttemptCancelledHasNoResultAndNoPlayableRecording) {
  useMicrophone(std::vector<std::uint8_t>(32000 * 4, 0));
  SpeakingJudgeAgent agent({}, *pref_);
  Calls calls;
  agent.startRecording(10, "q.gramx", false, std::nullopt, {}, {},
                       [&](bool, const auto&, const auto&) { calls.push_back("result"); }, [&] { calls.push_back("ready"); });
  // One second of the four, so the cancel comes while sound is still arriving.
  for (int i = 0; i < 60; ++i) {
    agent.enterFrame();
    frames(1);
  }
  agent.cancelRecordingOrProcessing();
  EXPECT_EQ(calls, (Calls{"ready"}));
  // The raw buffer keeps its bytes, about 32000 for the second recorded, yet there is no recording
  // to play. Callers have to handle the null and cannot infer a playable recording from the
  // buffer's length.
  EXPECT_FALSE(agent.getLastRecording());
  EXPECT_GT(agent.getLastRecordingBuffer()->length(), 30000u);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

TEST_F(AgentTest, AThrowingScreenStillGetsReadyAndTheLoanComesBack) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.8)));
  UncaughtErrors uncaught;
  SpeakingJudgeAgent agent({}, *pref_);
  int results = 0, ready = 0;
  agent.startRecording(20, "q.gramx", false, std::nullopt, {}, {},
                       [&](bool, const auto&, const auto&) {
                         ++results;
                         // Thrown out of the result callback, between the outcome and ready. The
                         // agent has to finish its own clean-up and still let the error reach the
                         // main loop's handler.
                         throw std::runtime_error("screen bug");
                       },
                       [&] { ++ready; });
  stepUntil([&] {
    agent.enterFrame();
    return ready > 0;
  });
  // Extra frames would expose a second ready or a repeated result.
  frames(30);
  uncaught.stop();
  EXPECT_EQ(results, 1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(uncaught.texts, (std::vector<std::string>{"screen bug"}));
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  // The client is parked again, so the failed callback does not leave recognition running.
  EXPECT_EQ(agent.sonarikClient().getStatus(), Ids::STATUS_SUSPENDED);
}

TEST_F(AgentTest, AMicrophoneThatStallsMidAttemptEndsItAndRaisesTheReason) {
  platform::Microphone::setBackend(std::make_shared<StalledCapture>());
  UncaughtErrors uncaught;
  SpeakingJudgeAgent agent({}, *pref_);
  int ready = 0;
  agent.startRecording(20, "q.gramx", false, std::nullopt, {}, {}, {}, [&] { ++ready; });
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 1);
  // Half a second beyond the stall limit, and well before the attempt's own time-out could end it.
  for (int i = 0; i < static_cast<int>(platform::Microphone::kStallSeconds * 60) + 30; ++i) {
    agent.enterFrame();
    frames(1);
  }
  uncaught.stop();
  // The stall surfaces as an error on the main loop that carries the manager's open-failure text,
  // while ready still arrives once through the normal callback.
  EXPECT_EQ(uncaught.texts, (std::vector<std::string>{LXMicrophoneManager::ERROR_OPENFAILED}));
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  EXPECT_EQ(agent.sonarikClient().getStatus(), Ids::STATUS_SUSPENDED);
}

TEST_F(AgentTest, DisposingMidAttemptReturnsTheLoan) {
  auto agent = std::make_unique<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *pref_);
  agent->startRecording(10, "q.gramx", false, std::nullopt, {}, {}, {}, {});
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 1);
  agent.reset();  // the scene left
  // Destroying the agent is enough to return its loan. As this was the last one, the shared
  // microphone closes as well.
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  EXPECT_FALSE(SpeakingJudgeAgent::microphoneInstance());
}

TEST(AgentTextTest, DeveloperTextsAndThePlainCopyOfAnUtterance) {
  // Known ids get a fixed explanation followed by the id; an unknown one is marked as undefined
  // but still shown.
  EXPECT_EQ(SpeakingJudgeAgent::debugMessageFromErrorId("reject_reason_no_segment"),
            "ユーザへ注意: 音声データ中に発話が見つからなかった: reject_reason_no_segment");
  EXPECT_EQ(SpeakingJudgeAgent::debugMessageFromErrorId("what"), "未定義のエラー: what");
  sonarik::Utterance u;
  u.confidence(0.5);
  u.tags(std::vector<std::string>{"1", "x"});
  sonarik::Token t;
  t.written("I");
  u.tokens(std::vector<sonarik::Token>{t});
  // The copy is a plain value tree, read by field name and index. Fields that were set come
  // through, including those of nested tokens.
  const auto v = SpeakingJudgeAgent::objectFromUtterance(u);
  EXPECT_EQ(v["confidence"].asNumber(), 0.5);
  EXPECT_EQ(v["tokens"][0]["written"].toString(), "I");
  EXPECT_TRUE(v["tokens"][0]["syllables"].isUndefined());  // a missing list stays missing
  EXPECT_TRUE(v["syllables"].isUndefined());
  EXPECT_EQ(v["tags"][1].toString(), "x");
}

// One capture through SDL's disk driver: a speech fixture file as the microphone, through the
// agent and the segmenter, to one recognition request.
TEST_F(AgentTest, SdlDiskDriverCaptureReachesTheRecognitionService) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.8)));
  // The disk driver hands over the file's bytes as they are, so the fixture's samples are first
  // stored as raw 32-bit floats.
  const auto floats = toFloats(speechBytes(1.0, 2.0));
  const std::string in = (root_ / "speech-f32le.raw").string();
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(floats.data()), static_cast<std::streamsize>(floats.size() * sizeof(float)));
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string previous = old ? old : "";
  // A destructor does the restoring because GTEST_SKIP and failed assertions return early. The
  // agent is declared later and so is destroyed first, before the microphone state and the
  // variables are reset.
  struct Restore {
    const std::string& previous;
    ~Restore() {
      SpeakingJudgeAgent::forTest_reset();
      platform::Microphone::setBackend(nullptr);
      if (previous.empty()) unsetenv("SDL_AUDIODRIVER");
      else setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
      unsetenv("SDL_DISKAUDIOFILEIN");
      unsetenv("SDL_DISKAUDIOFILE");
      unsetenv("SDL_DISKAUDIODELAY");
    }
  } restore{previous};
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (root_ / "disk-out.raw").c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // one 512-sample buffer per millisecond
  // Created after the variables are set, since the driver takes its choice and its files from the
  // environment.
  platform::Microphone::setBackend(platform::makeSystemCaptureBackend());
  if (!platform::Microphone::isSupported() || platform::Microphone::names().empty())
    GTEST_SKIP() << "disk driver unavailable";
  // SDL chooses its driver once: a test before this one may have started the shared mixer.
  if (const char* d = SDL_GetCurrentAudioDriver(); !d || std::string(d) != "disk")
    GTEST_SKIP() << "SDL audio already runs the " << (d ? d : "no") << " driver in this process";
  SpeakingJudgeAgent agent({}, *pref_);
  // The driver reads the file at its own pace, not the manual clock's: the clock follows the audio,
  // with as many steps as the file takes to arrive.
  const auto calls = attempt(agent, 20, 2000000, true);
  EXPECT_EQ(calls, (Calls{"listenStarted", "listenEnded", "result utterance (loan back)", "ready"}));
  ASSERT_EQ(fake_->requestCount(), 1u);
  const auto audio = fake_->requests()[0].audio;
  // More than one second of sound.
  EXPECT_GT(audio.size(), 32000u);
  // The utterance's audio is a piece of the file, sample for sample.
  std::string stored;
  // Rebuilds the file as the service should receive it: each float goes through the same 16-bit
  // conversion as the live path, then is written high byte first. A changed or dropped sample
  // would make the search below fail.
  for (float x : floats) {
    const auto v = MicrophoneManager::toSample16(x);
    stored += static_cast<char>(v >> 8);
    stored += static_cast<char>(v & 0xFF);
  }
  EXPECT_NE(stored.find(audio), std::string::npos);
  EXPECT_EQ(fake_->requests()[0].fields.at("u"), kKey);
}

namespace {

// Keeps the error reports it is asked to post.
class ReportClient : public LXQVServerAPIClient {
public:
  class Host : public LXQVClientHost {
  public:
    void setContentCookie(const std::string&) override {}
    void loadUserPreference(const std::optional<std::string>&) override {}
    void gotoLogin() override {}
    std::string apiDeviceId() override { return "device"; }
    std::string hardwareType() override { return "Desktop"; }
    std::string osType() override { return "OS_Linux"; }
    std::string appName() override { return "Lexoria Test"; }
    // Drops the function, so nothing delayed runs during the test.
    void delayedCall(double, std::function<void()>) override {}
  };
  ReportClient() : LXQVServerAPIClient(std::make_shared<Host>()) {}
  void postErrorReport(const ErrorInfo& report, MessageCallback callback) override {
    reports.push_back(report.microphoneEnable);
    // Confirms at once, so the reporting side sees its post as finished.
    if (callback) callback(true, 0, std::nullopt);
  }
  // Static because the API client owns the instance made by the factory and the test has no handle
  // on it. It keeps its contents between tests, so clear it before use.
  static inline std::vector<std::uint32_t> reports;
};

}  // namespace

// The start-up's wiring makes an error report ask the shared microphone for its flag.
TEST_F(AgentTest, ErrorReportsTellWhetherTheMicrophoneCanBeOpened) {
  auto settings = std::make_shared<MemberApiSettings>();
  settings->debug = true;
  settings->debugUseDummyLXServerAPIClient = true;
  installMemberApiSettings(settings);
  // Any instance made under earlier settings has to go, or it would be reused and the factory
  // below would not be asked.
  LXQVServerAPIClient::disposeInstance();
  LXQVServerAPIClient::setDummyClientFactory([] { return std::make_unique<ReportClient>(); });
  ReportClient::reports.clear();
  // Installs the agent's own status check, the same function the loan test calls directly.
  GlobalErrorHandler::setMicrophoneStatusSource(SpeakingJudgeAgent::getMicrophoneStatus);

  platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>());
  GlobalErrorHandler::sendErrorReportForCommonError({1, "m", "trace"});
  // The report is posted over later frames, so the loop is stepped until it arrives, for 100
  // frames at most.
  stepUntil([] { return ReportClient::reports.size() == 1; }, 100);
  platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>(
      std::vector<testsupport::speech::ScriptedCapture::Device>{{"a", true}}));
  GlobalErrorHandler::sendErrorReportForCommonError({1, "m", "trace"});
  stepUntil([] { return ReportClient::reports.size() == 2; }, 100);
  // 1 for a microphone that can be opened, 0 for a muted one.
  EXPECT_EQ(ReportClient::reports, (std::vector<std::uint32_t>{1, 0}));
  // The check behind each report gives back what it borrowed.
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);

  // The handler, client, factory and settings are all process-wide and would otherwise carry over
  // into later tests.
  GlobalErrorHandler::forTest_reset();
  LXQVServerAPIClient::disposeInstance();
  LXQVServerAPIClient::setDummyClientFactory(nullptr);
  installMemberApiSettings(std::make_shared<MemberApiSettings>());
}
