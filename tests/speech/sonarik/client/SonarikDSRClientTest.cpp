/*
 * Drives SonarikDSRClient through whole recognition attempts and checks the order of the events it
 * raises. Fixture audio goes in through feedData, the client cuts out the utterance and posts it
 * to a fake recognition service on loopback, and the scripted answer comes back as an accepted or
 * rejected result. The tests run on a manual clock and step the run loop by hand, so time-outs are
 * met to within one step, while HTTP exchanges are pumped until a condition holds. An attempt
 * lasts from feedDataStart to the suspended status, and the fixture collects its events in one
 * shared list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/ByteArray.h"
#include "platform/net/HttpClient.h"
#include "speech/sonarik/sdk/SonaEvent.h"
#include "speech/sonarik/sdk/SonarikDSRClient.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "support/TempFolder.h"
#include "support/net/FakeContentServer.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using namespace lexoria::sonarik;
using testsupport::net::pumpUntil;
using testsupport::recognition::FakeRecognitionService;
using testsupport::recognition::ScriptedAnswer;
using Ids = SonarikDSRClientIds;

namespace {

// The client and the fake service get the same key. Its text is distinctive, so finding it in a
// captured trace could not be chance.
const std::string kKey(74, 'B');

// Builds a reply with the confidence on its second line. std::to_string writes six decimals, so
// 0.85 goes out as "0.850000" and 0.0999 as "0.099900"; a value with more digits would reach the
// client rounded.
std::string reply(double confidence) {
  return "I:0.9:100:300|like:0.8:300:600\n" + std::to_string(confidence) + "\n100-600\n1|2\nrule_main\n\n\n\n";
}

// At the 1600 bytes per 50 ms that the tests feed, one second is 32000 bytes, which is the unit
// behind the size limits below. The trail lets the client find the end of the utterance by itself;
// passing 0 leaves that out.
std::vector<std::uint8_t> speechFixture(double leadSeconds = 1.0, double trailSeconds = 2.0) {
  return testsupport::speech::speechBytes(SPEECH_CLIPS, 1, leadSeconds, trailSeconds);
}

// loop_ is declared ahead of the objects built on it, so it is destroyed after them when a test
// ends.
class ClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Installed before the HTTP client and the recognition client are built, so that none of their
    // timing begins on the real clock.
    clock_ = platform::useManualClock();
    platform::net::HttpClientConfig config;
    config.pollWaitMs = 2;
    http_ = std::make_unique<platform::net::HttpClient>(loop_, config);
    fake_ = std::make_unique<FakeRecognitionService>(kKey);
    fake_->start();
    client_ = std::make_unique<SonarikDSRClient>(*http_, loop_);
    client_->conn_serviceKeyword(kKey);
    client_->conn_httpServers({fake_->serverAddress()});
    client_->conn_engineModeName("-TestEngine16k");
    client_->extend_segmenterProperties("postTime=800");
    // Warnings and errors arrive as STATUSCHANGED too, so their ids land in the same list as the
    // statuses and one comparison covers the order of all of them.
    for (const char* type : {SonaEvent::UTTERANCESTARTED, SonaEvent::UTTERANCEENDED, SonaEvent::UTTERANCETOOLOUD,
                             SonaEvent::RESULTACCEPTED, SonaEvent::RESULTREJECTED, SonaEvent::STATUSCHANGED})
      client_->addEventListener(type, [this](platform::Event& e) {
        // static_cast checks nothing at run time: a type added to the list above must be raised
        // with a SonaEvent.
        auto& s = static_cast<SonaEvent&>(e);
        if (s.type() == SonaEvent::STATUSCHANGED) events.push_back(s.statusId);
        else if (s.type() == SonaEvent::RESULTREJECTED) events.push_back("rejected " + s.reasonForRejection);
        else if (s.type() == SonaEvent::RESULTACCEPTED) {
          events.push_back("accepted");
          // Keeps the result alive after the event is gone, so a test can read it once the attempt
          // has ended.
          accepted = s.utterance;
        } else events.push_back(s.type());
      });
  }
  void TearDown() override {
    // The client works through the HTTP client, so it goes first. The manual clock is taken out
    // last, or later tests in the same process would run on it.
    client_.reset();
    fake_->stop();
    http_.reset();
    platform::setMonotonicClock(nullptr);
  }

  // Feeds the audio in 1600-byte chunks, one per 50 ms step, until the client leaves listening.
  void speak(const std::vector<std::uint8_t>& audio, std::size_t maxBytes = SIZE_MAX) {
    // The limit is checked before each chunk: 8000 stops after exactly five chunks. The default is
    // out of reach, so the end of the audio or the client's status stops the feeding.
    speakUntil(audio, [&](std::size_t position) { return position >= maxBytes; });
  }
  // Until `stop` (given the bytes fed) answers true.
  void speakUntil(const std::vector<std::uint8_t>& audio, const std::function<bool(std::size_t)>& stop) {
    // A failed ASSERT in here returns from this helper and not from the test, so callers still
    // have to check the status or the events. A remainder shorter than 1600 bytes is not fed.
    platform::ByteArray buffer(audio);
    while (client_->getStatus() == Ids::STATUS_LISTENING && buffer.bytesAvailable() >= 1600 &&
           !stop(buffer.position())) {
      const auto before = buffer.position();
      ASSERT_TRUE(client_->feedData(buffer, 1600));
      // While the client listens it must consume the whole chunk. The chunk that ends listening
      // may be read in part, so the position is then set by hand and still counts whole chunks.
      if (client_->getStatus() == Ids::STATUS_LISTENING) ASSERT_EQ(buffer.position(), before + 1600);
      else buffer.setPosition(before + 1600);
      loop_.step(0.05);
    }
  }
  // Half a second past the detected start of the utterance.
  void speakUntilInsideTheUtterance() {
    // Zero can stand for "not started yet" because no utterance can be detected before the first
    // chunk is in.
    std::size_t startedAt = 0;
    speakUntil(speechFixture(), [&](std::size_t position) {
      // events.back() needs a non-empty list. feedDataStart provides that with its listening
      // status, so it must be called first. The 16000 bytes that follow the detection are ten
      // chunks.
      if (!startedAt && events.back() == SonaEvent::UTTERANCESTARTED) startedAt = position;
      return startedAt && position >= startedAt + 16000;
    });
  }
  bool waitSuspended() {
    return pumpUntil(loop_, [&] { return client_->getStatus() == Ids::STATUS_SUSPENDED; });
  }
  // The condition cannot become true, so the pump runs to its limit. That gives a surplus request
  // or a late event the chance to show up before a test counts them.
  void settle() { pumpUntil(loop_, [] { return false; }, 30); }

  std::shared_ptr<platform::ManualClock> clock_;
  platform::RunLoop loop_;
  std::unique_ptr<platform::net::HttpClient> http_;
  std::unique_ptr<FakeRecognitionService> fake_;
  std::unique_ptr<SonarikDSRClient> client_;
  std::vector<std::string> events;
  std::shared_ptr<Utterance> accepted;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ClientTest, AcceptedAttemptSendsTheUtteranceOnce) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.85)));
  // Capturing starts before the grammars are set, so the search for the key at the end covers the
  // traces of the whole attempt.
  platform::ScopedTraceCapture log;
  ASSERT_TRUE(client_->setGrammars({"lx_words.gramx", "q1.gramx"}));
  ASSERT_TRUE(client_->feedDataStart());
  // A second start while listening is refused and leaves no event, as the exact list below
  // confirms.
  EXPECT_FALSE(client_->feedDataStart());
  speak(speechFixture());
  ASSERT_TRUE(waitSuspended());
  settle();
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, SonaEvent::UTTERANCESTARTED, SonaEvent::UTTERANCEENDED,
                            Ids::STATUS_PROCESSING, "accepted", Ids::STATUS_SUSPENDED}));
  ASSERT_TRUE(accepted);
  EXPECT_DOUBLE_EQ(accepted->confidence(), 0.85);
  auto requests = fake_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].problem, "");
  // The grammar names are joined with a bar, which travels percent-encoded as %7C.
  EXPECT_EQ(requests[0].fields.at("d"), "-TestEngine16k grammarFileNames=lx_words.gramx%7Cq1.gramx");
  // Only the utterance's own audio, with its lead-in and trail: well under the whole fixture.
  EXPECT_GT(requests[0].audio.size(), 32000u);
  // 32000 bytes are one second, so the request must leave out more than a second of the fixture's
  // lead-in and trail.
  EXPECT_LT(requests[0].audio.size(), speechFixture().size() - 32000u);
  EXPECT_EQ(requests[0].audio.size() % 2, 0u);
  EXPECT_FALSE(log.contains(kKey));
  EXPECT_EQ(client_->getVersion(), "1.6.2");
}

// The threshold stays at its default of 0.1. A confidence of exactly 0.1 passes and 0.0999 does
// not; both have few enough decimals to come through reply unchanged.
TEST_F(ClientTest, TheApplicationThresholdIsInclusive) {
  struct Case {
    double confidence;
    const char* outcome;
  } cases[] = {{0.1, "accepted"}, {0.0999, "rejected reject_reason_under_appconfidencethreshold"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confidence);
    events.clear();
    fake_->script({ScriptedAnswer::reply(reply(c.confidence))});
    ASSERT_TRUE(client_->feedDataStart());
    speak(speechFixture());
    ASSERT_TRUE(waitSuspended());
    // The result is the last event but one, because the suspended status closes the attempt
    // whether it was accepted or rejected.
    EXPECT_EQ(events.end()[-2], c.outcome);
    EXPECT_EQ(events.back(), Ids::STATUS_SUSPENDED);
  }
}

TEST_F(ClientTest, AttemptsEndingOnTheDevice) {
  // The owner ends input before anything was said.
  ASSERT_TRUE(client_->feedDataStart());
  // Five chunks of zeros, a quarter of a second, open no utterance, so ending the input leaves
  // nothing to send.
  speak(std::vector<std::uint8_t>(16000, 0), 8000);
  ASSERT_TRUE(client_->feedDataEnd());
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, "rejected reject_reason_no_segment", Ids::STATUS_SUSPENDED}));
  // The attempt is already suspended, so there is no input left to end.
  EXPECT_FALSE(client_->feedDataEnd());

  // Nobody speaks: the input time-out.
  events.clear();
  client_->recog_inputTimeout(2000);
  ASSERT_TRUE(client_->feedDataStart());
  // No audio is fed: the time-out runs on the clock alone. 39 steps of 50 ms make 1950 ms, just
  // short of 2000, and the 60 ms step after them makes 2010.
  for (int i = 0; i < 39; ++i) loop_.step(0.05);
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING}));
  loop_.step(0.06);
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, "rejected reject_reason_inputtimeout", Ids::STATUS_SUSPENDED}));

  // Cancel while an utterance is open: suspended first, then its end. The fixture's speech is
  // confirmed about 2 s in, so the short time-out above would end the attempt first.
  events.clear();
  client_->recog_inputTimeout(10000);
  ASSERT_TRUE(client_->feedDataStart());
  speakUntilInsideTheUtterance();
  ASSERT_EQ(events.back(), SonaEvent::UTTERANCESTARTED);
  client_->cancelRecognizing();
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, SonaEvent::UTTERANCESTARTED, Ids::STATUS_SUSPENDED,
                            SonaEvent::UTTERANCEENDED}));
  client_->cancelRecognizing();  // suspended: nothing
  settle();
  // None of the three attempts may reach the service, the cancelled one with its half-collected
  // utterance included.
  EXPECT_EQ(fake_->requestCount(), 0u);
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(ClientTest, EndingInputMidUtteranceSendsWhatWasCollected) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.5)));
  ASSERT_TRUE(client_->feedDataStart());
  speakUntilInsideTheUtterance();
  ASSERT_TRUE(client_->feedDataEnd());
  // The order differs from an end the client detects itself: feedDataEnd goes to processing first
  // and reports the end of the utterance after it.
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, SonaEvent::UTTERANCESTARTED, Ids::STATUS_PROCESSING,
                            SonaEvent::UTTERANCEENDED}));
  ASSERT_TRUE(waitSuspended());
  EXPECT_EQ(events.back(), Ids::STATUS_SUSPENDED);
  EXPECT_EQ(fake_->requestCount(), 1u);
}

TEST_F(ClientTest, LocalMaximumAndFreshTimersForEveryAttempt) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.5)));
  client_->recog_localMaxTime(1000);
  client_->recog_inputTimeout(3000);
  // An utterance still going 1 s after its start is cut and sent.
  ASSERT_TRUE(client_->feedDataStart());
  // Without a trail there is no closing pause, which leaves the 1000 ms maximum to end the
  // utterance.
  platform::ByteArray loud(speechFixture(1.0, 0.0));
  int fed = 0;
  while (client_->getStatus() == Ids::STATUS_LISTENING && loud.bytesAvailable() >= 1600) {
    client_->feedData(loud, 1600);
    loop_.step(0.05);
    ++fed;
  }
  // The third event tells a cut from a detected end: after a detected end, UTTERANCEENDED would
  // stand here and processing would follow it.
  EXPECT_EQ(events[2], Ids::STATUS_PROCESSING);
  ASSERT_TRUE(waitSuspended());
  const auto firstAudio = fake_->requests().at(0).audio.size();
  // Two seconds of audio bound the request: the one second allowed plus whatever lead-in is sent
  // with it.
  EXPECT_LT(firstAudio, 2u * 32000u);

  // The next attempt starts at once: its own full input time-out, not what was left of a timer
  // of the attempt before.
  events.clear();
  ASSERT_TRUE(client_->feedDataStart());
  // 59 steps make 2950 ms and must pass quietly; the next one brings 3010 ms and crosses the 3000
  // ms limit. A timer left over from the first attempt would fire earlier.
  for (int i = 0; i < 59; ++i) loop_.step(0.05);
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING}));
  loop_.step(0.06);
  EXPECT_EQ(events.back(), Ids::STATUS_SUSPENDED);
}

// A 404 is given up after one request, a 503 is tried once more, and a refused connection never
// counts at the service. In each row the client is suspended first and reports the error second.
TEST_F(ClientTest, FailuresOfTheRequest) {
  struct Case {
    const char* name;
    std::vector<ScriptedAnswer> script;
    // Empty keeps the addresses in use. A list set here stays for the rows after it, so the row
    // that points away from the fake service has to be the last.
    std::vector<std::string> servers;
    std::size_t requests;
    Events tail;
  } cases[] = {
      {"HTTP 404", {ScriptedAnswer::withStatus(404)}, {}, 1, {Ids::STATUS_SUSPENDED, Ids::ERROR_SERVER_400}},
      {"HTTP 503 twice", {ScriptedAnswer::withStatus(503), ScriptedAnswer::withStatus(503)}, {}, 2,
       {Ids::STATUS_SUSPENDED, Ids::ERROR_SERVER_500}},
      {"one address that refuses", {}, {FakeRecognitionService::closedPortAddress()}, 0,
       {Ids::STATUS_SUSPENDED, Ids::ERROR_NETWORK_CONNECTION}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    fake_->script(c.script);
    // The service counts across all rows, so each row compares the difference.
    const auto before = fake_->requestCount();
    if (!c.servers.empty()) client_->conn_httpServers(std::vector<std::string>(c.servers));
    ASSERT_TRUE(client_->feedDataStart());
    speak(speechFixture());
    // Waits for the error and not for the suspended status, which comes before it.
    ASSERT_TRUE(pumpUntil(loop_, [&] { return events.back() == c.tail.back(); }));
    settle();
    EXPECT_EQ(Events(events.end() - 2, events.end()), c.tail);
    EXPECT_EQ(fake_->requestCount() - before, c.requests);
    if (c.requests == 2) {
      // The second try must carry the very same audio, so the client has to keep the utterance
      // until the request is settled.
      const auto r = fake_->requests();
      EXPECT_EQ(r[r.size() - 1].audio, r[r.size() - 2].audio);
    }
    EXPECT_EQ(client_->getStatus(), Ids::STATUS_SUSPENDED);
  }
}

TEST_F(ClientTest, ThreeServersFailOverInTurn) {
  FakeRecognitionService answering(kKey);
  answering.fallback(ScriptedAnswer::reply(reply(0.9)));
  answering.start();
  const std::string closed = FakeRecognitionService::closedPortAddress();
  client_->conn_httpServers({closed, fake_->closingServerAddress(), answering.serverAddress()});
  // Returns nothing because ASSERT macros work only in functions returning void. The caller names
  // the event that ends the attempt: suspended after a reply, the error after a failure.
  auto attempt = [&](const std::string& last) {
    events.clear();
    ASSERT_TRUE(client_->feedDataStart());
    speak(speechFixture());
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !events.empty() && events.back() == last; }));
    settle();
  };
  // 0 refuses, 1 hangs up, 2 answers: the target stays at 2.
  attempt(Ids::STATUS_SUSPENDED);
  EXPECT_EQ(events.end()[-2], "accepted");
  EXPECT_EQ(client_->sender().requestsSent(), 3);
  EXPECT_EQ(fake_->closedCount(), 1);
  EXPECT_EQ(client_->sender().targetServerIndex(), 2);

  // The next attempt starts at 2.
  attempt(Ids::STATUS_SUSPENDED);
  // requestsSent covers one attempt and starts again with the next, giving 3, 1 and 3 here, while
  // closedCount adds up over the whole test.
  EXPECT_EQ(client_->sender().requestsSent(), 1);

  // Every address failing: 2, 0, 1, then the failure; the next attempt starts at 2 again.
  answering.stop();
  attempt(Ids::ERROR_NETWORK_CONNECTION);
  EXPECT_EQ(client_->sender().requestsSent(), 3);
  EXPECT_EQ(fake_->closedCount(), 2);
  EXPECT_EQ(client_->sender().targetServerIndex(), 2);
  EXPECT_EQ(Events(events.end() - 2, events.end()), (Events{Ids::STATUS_SUSPENDED, Ids::ERROR_NETWORK_CONNECTION}));
}

TEST_F(ClientTest, CancelWhileProcessingDropsTheReply) {
  fake_->fallback(ScriptedAnswer::stall());
  ASSERT_TRUE(client_->feedDataStart());
  speak(speechFixture());
  ASSERT_EQ(client_->getStatus(), Ids::STATUS_PROCESSING);
  // Waits until the service has the request, so that the cancel hits an exchange that is really
  // under way.
  ASSERT_TRUE(pumpUntil(loop_, [&] { return fake_->requestCount() == 1; }));
  client_->cancelRecognizing();
  EXPECT_EQ(events.back(), Ids::STATUS_SUSPENDED);
  const auto n = events.size();
  // Two minutes of clock time: neither a request time-out nor a retry may add an event to a
  // cancelled attempt.
  for (int i = 0; i < 120; ++i) loop_.step(1.0);
  EXPECT_EQ(events.size(), n);
}

TEST_F(ClientTest, SettersActOnlyWhileSuspended) {
  ASSERT_TRUE(client_->feedDataStart());
  client_->conn_engineModeName("-Other");
  client_->recog_inputTimeout(1);
  client_->conn_httpServers({"http://127.0.0.1:1/"});
  EXPECT_FALSE(client_->setGrammars({"x"}));  // refused without a warning
  // One warning for each of the three setters called while listening; the getters below show that
  // the old values stayed.
  EXPECT_EQ(events, (Events{Ids::STATUS_LISTENING, Ids::WARNING_LOCAL, Ids::WARNING_LOCAL, Ids::WARNING_LOCAL}));
  EXPECT_EQ(client_->conn_engineModeName(), "-TestEngine16k");
  EXPECT_EQ(client_->recog_inputTimeout(), 10000);
  EXPECT_EQ(client_->conn_httpServers(), (std::vector<std::string>{fake_->serverAddress()}));
  client_->cancelRecognizing();

  // Out-of-range values are ignored without a warning.
  events.clear();
  client_->recog_appConfidenceThreshold(1.5);
  client_->recog_localMaxTime(0);
  client_->extend_confidenceThreshold(-0.1);
  client_->extend_completeTimeout(-7);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(client_->recog_appConfidenceThreshold(), 0.1);
  EXPECT_EQ(client_->recog_localMaxTime(), 30000);
  // NaN is the value before any setting, and it equals nothing, itself included, so it needs isnan
  // where the others can be compared.
  EXPECT_TRUE(std::isnan(client_->extend_confidenceThreshold()));
  EXPECT_EQ(client_->extend_completeTimeout(), -1);
}

// A missing or empty port becomes 443 for https and 80 for http, and an explicit port and the path
// stay. Another scheme or an incomplete address comes back as it was.
TEST(ClientAddressTest, DefaultPortsAndSegmenterProperties) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"https://asr.example/", "https://asr.example:443/"},
               {"http://127.0.0.1/api/", "http://127.0.0.1:80/api/"},
               {"https://asr.example:8443/", "https://asr.example:8443/"},
               {"https://asr.example:/", "https://asr.example:443/"},
               {"ftp://asr.example/", "ftp://asr.example/"},
               {"https:", "https:"}};
  for (const auto& c : cases) EXPECT_EQ(SonarikDSRClient::normalizeServerAddress(c.in), c.out) << c.in;

  platform::RunLoop loop;
  platform::net::HttpClient http(loop);
  SonarikDSRClient client(http, loop);
  client.extend_segmenterProperties("speedVsAccuracy=0.25 preTime=200.7 bad postTime=900");
  EXPECT_EQ(client.speedVsAccuracy(), "0.25");
  // 2 is refused, and the refusal keeps the 0.25 of the earlier call instead of going back to a
  // default.
  client.extend_segmenterProperties("speedVsAccuracy=2");
  EXPECT_EQ(client.speedVsAccuracy(), "0.25");
}

TEST_F(ClientTest, AThrowingListenerStillEndsTheAttemptOnce) {
  fake_->fallback(ScriptedAnswer::reply(reply(0.9)));
  int suspended = 0;
  client_->addEventListener(SonaEvent::RESULTACCEPTED, [](platform::Event&) { throw std::runtime_error("screen bug"); });
  // Counts apart from the fixture's list, to show that the exception neither swallows the
  // suspended status nor causes a second one.
  client_->addEventListener(SonaEvent::STATUSCHANGED, [&](platform::Event& e) {
    if (static_cast<SonaEvent&>(e).statusId == Ids::STATUS_SUSPENDED) ++suspended;
  });
  std::vector<std::string> errors;
  loop_.setErrorHandler([&](std::exception_ptr p) {
    try {
      // An exception_ptr gives no access to what it holds, so it is thrown again to read the text.
      std::rethrow_exception(p);
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  });
  ASSERT_TRUE(client_->feedDataStart());
  speak(speechFixture());
  ASSERT_TRUE(waitSuspended());
  settle();
  EXPECT_EQ(suspended, 1);
  EXPECT_EQ(errors, (std::vector<std::string>{"screen bug"}));
  EXPECT_TRUE(client_->feedDataStart());  // the next attempt can start
}

TEST_F(ClientTest, TeacherProsodyDataFromItsAddress) {
  testsupport::TempFolder served("lexoria-teacher-data");
  testsupport::net::FakeContentServer server(served.path());
  server.start();
  // The literal is split before "a:" because a hex escape takes in every hex digit after it, and
  // "\x04a" would be read as one escape. This variable hides the function reply for the rest of
  // the test.
  const std::string reply =
      "I:0.9:0:500|like:0.8:500:900\n0.9\n0-900\n1|2\nrule\nn\x04x\x04"
      "a:100:300:120:280:50:180:170:190:0.1:0.5|i:300:480:320:460:60:175:160:185:0.2:0.25\n\n";
  server.writeFile("teacher/good.xml", "<d><utterance id=\"t1\"><result>" + reply + "</result></utterance></d>");
  server.writeFile("teacher/empty.xml", "<d/>");

  // Setting the address starts the load, and the outcome arrives later as an event from the run
  // loop. A document without utterances counts as a failed load.
  client_->conn_teacherProsodyDataURL(server.url("teacher/empty.xml"));
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !events.empty(); }));
  EXPECT_EQ(events, (Events{Ids::PROSODYDATA_LOAD_FAILED}));
  EXPECT_FALSE(client_->getTeacherProsodyScores("t1"));

  events.clear();
  client_->conn_teacherProsodyDataURL(server.url("teacher/good.xml"));
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !events.empty(); }));
  EXPECT_EQ(events, (Events{Ids::PROSODYDATA_LOAD_SUCCEEDED}));
  ASSERT_TRUE(client_->getTeacherProsodyScores("t1"));
  EXPECT_EQ(client_->getTeacherProsodyScores("t1")->size(), 2u);
  EXPECT_FALSE(client_->getTeacherProsodyScores("t9"));
  // An id that was not loaded is refused, so prosody cannot be asked for against a teacher that is
  // not there.
  EXPECT_FALSE(client_->setProsodyResultEnabled(true, std::string("t9")));
  ASSERT_TRUE(client_->setProsodyResultEnabled(true, std::string("t1")));
  EXPECT_FALSE(client_->teacherProsodyString().empty());

  // The attempt asks for prosody against the teacher; suspended again, both are cleared.
  fake_->fallback(ScriptedAnswer::reply(reply));
  events.clear();
  ASSERT_TRUE(client_->feedDataStart());
  speak(speechFixture());
  ASSERT_TRUE(waitSuspended());
  // The same text served as teacher data and as the service's answer; what matters here is the
  // request, which must carry both the mode and the teacher's extension.
  const auto d = fake_->requests().at(0).fields.at("d");
  EXPECT_NE(d.find(" mode=4194304"), std::string::npos);
  EXPECT_NE(d.find("extension="), std::string::npos);
  EXPECT_FALSE(client_->recog_prosodyResultEnabled());
  EXPECT_EQ(client_->teacherSpeechId(), "");

  // A load that cannot connect is reported with its id and changes no state.
  events.clear();
  client_->conn_teacherProsodyDataURL(FakeRecognitionService::closedPortAddress() + "t.xml");
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !events.empty(); }));
  // An address that cannot be reached gives the network error, unlike a document that arrives but
  // is unusable, which gives PROSODYDATA_LOAD_FAILED.
  EXPECT_EQ(events, (Events{Ids::ERROR_NETWORK_CONNECTION}));
  EXPECT_EQ(client_->getStatus(), Ids::STATUS_SUSPENDED);
  server.stop();
}
