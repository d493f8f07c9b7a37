/*
 * Follows a request from its parameters to the reported outcome: SendParameter is encoded into a
 * multipart body, SendService posts it once and raises a result or an error event, and
 * RecognitionSender adds a resend and failover between servers. LoadDataService is tested in the
 * same manner for teacher files. Apart from the body tests, the cases share the fixture's loop,
 * HTTP client and manual clock. A test prepares the server's answers, starts an action and then
 * pumps the loop until the outcome appears, often stepping further to show that nothing else
 * follows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/LoadDataService.h"
#include "speech/sonarik/service/RecognitionSender.h"
#include "speech/sonarik/service/SendService.h"
#include "speech/sonarik/service/TeacherDataResult.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"

using namespace lexoria::sonarik;
using testsupport::net::pumpUntil;
using testsupport::recognition::FakeRecognitionService;
using testsupport::recognition::ScriptedAnswer;
using Ids = SonarikDSRClientIds;

namespace {

// A made-up key of the configured shape: 74 upper-case hexadecimal digits.
const std::string kKey(74, 'A');

// The status line is empty, so this is accepted without prosody. As the body of the 302 and 503
// answers below it also shows that a good text under an error status is not used as a result.
const std::string kAccepted = "I:0.9:100:300|like:0.8:300:600\n0.85\n100-600\n1|2\nrule_main\n\n\n\n";

// Two bytes per sample, high byte first: sample 100 has the value 700, or 0x02BC, and gives the
// bytes 02 and BC. The rising values make neighbouring samples differ, so lost or swapped bytes
// show in a comparison.
std::string audio(std::size_t samples) {
  std::string pcm;
  for (std::size_t i = 0; i < samples; ++i) {
    pcm += static_cast<char>((i * 7) >> 8);
    pcm += static_cast<char>(i * 7);
  }
  return pcm;
}

// The space in the second grammar name has to arrive as %20. Prosody is switched off by the text
// false, so no mode option is sent. The server address is left for the test to fill in.
SendParameter parameters() {
  SendParameter p;
  p.serviceKeyword = kKey;
  p.engineModeName = "-TestEngine16k";
  p.grammarFiles = {"lx_words.gramx", "lesson 1.gramx"};
  p.prosodyResultEnabled = "false";
  p.pcmdata = audio(1600);
  return p;
}

// What a caller of the sender supplies: the sender adds the address and its configured key.
SendParameter senderParameters() {
  // With the key cleared, the fake's key check can pass only if the sender puts in its own. The
  // tests hand this function itself to send(), not a finished SendParameter.
  SendParameter p = parameters();
  p.serviceKeyword.clear();
  return p;
}

// The client is given loop_, so loop_ is declared before it and outlives it. TearDown releases the
// client first, while the manual clock is still installed. Time-outs and retry intervals run on
// that clock, so stepping the loop is what makes them pass.
class TransportTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock is replaced before the client is made, so that the client does not start out on a
    // different one.
    clock_ = platform::useManualClock();
    platform::net::HttpClientConfig config;
    config.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    config.pollWaitMs = 2;
    http_ = std::make_unique<platform::net::HttpClient>(loop_, config);
  }
  void TearDown() override {
    http_.reset();
    platform::setMonotonicClock(nullptr);
  }

  // One send through a fresh service; returns the service once it has reported.
  struct Outcome {
    std::shared_ptr<SendService> service;
    std::vector<std::string> events;
  };
  // The edit runs last and can override anything set before it, the server included. Listeners are
  // added before the request starts, so that no outcome is missed.
  Outcome sendOnce(const std::string& server, double timeOutMs = ActionService::DEFAULT_TIMEOUT_MS,
                   void (*edit)(SendParameter&) = nullptr) {
    Outcome o;
    o.service = std::make_shared<SendService>(*http_, loop_);
    // The value is in milliseconds despite the setter's name: the default passed here is
    // DEFAULT_TIMEOUT_MS.
    o.service->timeOutSec(timeOutMs);
    auto* events = &o.events;
    for (const char* type : {SendResult::STORERESULT_DATA_EVENT, SendResult::ERROR_EVENT})
      o.service->addEventListener(type, [events, type](platform::Event&) { events->push_back(type); });
    SendParameter p = parameters();
    p.httpServerName = server;
    if (edit) edit(p);
    o.service->executeMultiPart(p);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. If the
    // wait fails, events stays empty and the caller's ASSERT_EQ on it ends the test.
    EXPECT_TRUE(pumpUntil(loop_, [&] { return !o.events.empty(); }, 20000));
    // Nothing more may follow the one outcome.
    for (int i = 0; i < 5; ++i) loop_.step(1.0);
    return o;
  }

  std::shared_ptr<platform::ManualClock> clock_;
  platform::RunLoop loop_;
  std::unique_ptr<platform::net::HttpClient> http_;
};

}  // namespace

// Grammar names are trimmed, joined with a bar and percent-encoded, so the separator and the bar
// inside the second name both arrive as %7C. A delimiter is two hyphens plus B, and the closing
// one has two more at its end. The c part appears although no codec is set here, since MSB16K is
// the default.
TEST(MultipartBodyTest, GoldenBodyByteForByte) {
  SendParameter p;
  p.serviceKeyword = "0123ABCD";
  p.engineModeName = "-Engine16k";
  p.grammarFiles = {" lx_words.gramx ", "unit 3|a.gramx"};
  p.confidenceThreshold = "0.5";
  // The explicit length takes exactly four bytes. 0xFF and 0x80 are included because the audio has
  // to pass through without any text encoding.
  p.pcmdata = std::string("\x01\x02\xff\x80", 4);
  const std::string B = "-------------------------7109410252";
  const std::string expected =
      "--" + B + "\r\n" + "Content-Disposition: form-data; name=\"d\"\r\n\r\n" +
      "-Engine16k grammarFileNames=lx_words.gramx%7Cunit%203%7Ca.gramx confidenceLevel=0.5\r\n" +
      "--" + B + "\r\n" + "Content-Disposition: form-data; name=\"c\"\r\n\r\n" + "MSB16K\r\n" +
      "--" + B + "\r\n" + "Content-Disposition: form-data; name=\"u\"\r\n\r\n" + "0123ABCD\r\n" +
      "--" + B + "\r\n" + "Content-Disposition: attachment; name=\"a\"\r\n" +
      "Content-Type: application/octet-stream\r\n" + "Content-Transfer-Encoding: binary\r\n\r\n" +
      std::string("\x01\x02\xff\x80", 4) + "\r\n--" + B + "--\r\n";
  EXPECT_EQ(SendService::multipartBody(p), expected);
}

// The d value holds the engine mode, then the extension, then grammarFileNames, which is sent even
// when empty; the other options appear only if they are set. A teacherSpeechId takes over the
// extension: the teacher string replaces the plain text, and without a teacher string no extension
// is sent at all. An explicit mode replaces the one that prosody would add.
TEST(MultipartBodyTest, FieldEncoders) {
  struct Case {
    const char* name;
    void (*edit)(SendParameter&);
    const char* d;
  } cases[] = {
      {"no grammar", [](SendParameter&) {}, "-E grammarFileNames="},
      {"empty second name keeps its separator", [](SendParameter& p) { p.grammarFiles = {"a.gramx", "  "}; },
       "-E grammarFileNames=a.gramx%7C"},
      {"prosody mode", [](SendParameter& p) { p.prosodyResultEnabled = "true"; }, "-E grammarFileNames= mode=4194304"},
      {"explicit mode wins", [](SendParameter& p) { p.prosodyResultEnabled = "true"; p.mode = "7"; },
       "-E grammarFileNames= mode=7"},
      {"teacher string", [](SendParameter& p) {
         p.teacherSpeechId = "t1";
         p.teacherProsodyResult = "a:0.5|i:0.25";
         p.extension = "ignored";
         p.prosodyResultEnabled = "true";
         p.grammarFiles = {"g"};
       }, "-E extension=a:0.5%7Ci:0.25 grammarFileNames=g mode=4194304"},
      {"teacher id without string sends no extension", [](SendParameter& p) {
         p.teacherSpeechId = "t1";
         p.extension = "x";
       }, "-E grammarFileNames="},
      {"plain extension", [](SendParameter& p) { p.extension = "k=v"; }, "-E extension=k=v grammarFileNames="},
      {"every option in order", [](SendParameter& p) {
         p.profileId = "p";
         p.profileWords = "w";
         p.confidenceThreshold = "0.1";
         p.speedVsAccuracy = "0.5";
         p.completeTimeout = "800";
         p.keepAttribute = "k";
         p.terminalId = "t";
         p.terminalInfo = "i";
         p.sessionId = "s";
       }, "-E grammarFileNames= profileId=p profileWords=w confidenceLevel=0.1 speedVsAccuracy=0.5 "
          "completeTimeout=800 keepAttribute=k terminalId=t terminalInfo=i sessionId=s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SendParameter p;
    p.engineModeName = "-E";
    c.edit(p);
    EXPECT_EQ(p.createID(), c.d);
  }
  SendParameter p;
  EXPECT_EQ(p.createCodec(), "MSB16K");
  EXPECT_EQ(p.createType(), "");
  p.serviceKeyword = "a b%|";
  // The first step turns a b%| into a%20b%25%7C, and the second encodes those percent signs again.
  // A key of letters and digits passes through both unchanged, as 0123ABCD does in the golden
  // body.
  EXPECT_EQ(p.createAuthorization(), "a%2520b%2525%257C");  // both encoding steps
  p.codec = "";
  p.pcmdata = "ab";
  // Without a codec the whole part is left out; it is not sent with an empty value.
  EXPECT_EQ(SendService::multipartBody(p).find("name=\"c\""), std::string::npos);
}

TEST_F(TransportTest, AcceptedReplyAgainstTheFakeService) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  // The capture starts before the send so that it covers the whole request. Finding the POST line
  // below proves that the log was recorded; without that, the absence of the key would prove
  // nothing.
  platform::ScopedTraceCapture log;
  auto o = sendOnce(fake.serverAddress());
  ASSERT_EQ(o.events, std::vector<std::string>{SendResult::STORERESULT_DATA_EVENT});
  EXPECT_TRUE(o.service->result_->isAccept());
  EXPECT_EQ(o.service->result_->utterance()->tokens()->size(), 2u);
  // The word is appended without a slash and the path still arrives as /recognize, so a server
  // address has to end in a slash.
  EXPECT_EQ(o.service->URL(), fake.serverAddress() + "recognize");

  auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.path, "/recognize");
  EXPECT_EQ(r.accept, "*/*");
  EXPECT_EQ(r.acceptLanguage, "ja,en-US;q=0.8,en;q=0.6");
  EXPECT_EQ(r.contentType, "multipart/form-data; boundary=-------------------------7109410252");
  // The audio is sent as an attachment and is checked on its own, so it does not count among the
  // form fields.
  EXPECT_EQ(r.fieldOrder, (std::vector<std::string>{"d", "c", "u"}));
  EXPECT_EQ(r.fields.at("d"), "-TestEngine16k grammarFileNames=lx_words.gramx%7Clesson%201.gramx");
  EXPECT_EQ(r.audio, audio(1600));
  // parameters() holds no server name, so this equality also shows that the address does not enter
  // the body.
  EXPECT_EQ(r.rawBody, SendService::multipartBody(parameters()));

  EXPECT_TRUE(log.contains("[SendService] POST"));
  EXPECT_FALSE(log.contains(kKey));
}

// A rejection is a result event with a reason, while an error event carries an error id, and no
// row has both. The empty 204 is thus a result with a parse rejection, but 302 and 503 are errors
// although their bodies would parse. Status codes are grouped by hundreds: 404 becomes
// ERROR_SERVER_400. The oversized body is 1024 * 1024 bytes plus the length of kAccepted and ends
// as a connection error although it begins like a good reply.
TEST_F(TransportTest, EveryOutcomeOfOneSend) {
  FakeRecognitionService fake(kKey);
  fake.start();
  platform::ScopedTraceCapture log;
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    const char* event;
    const char* errorId;
    const char* rejectReason;
  } cases[] = {
      {"200 reply", ScriptedAnswer::reply(kAccepted), SendResult::STORERESULT_DATA_EVENT, "", ""},
      {"200 rejection", ScriptedAnswer::reply("\n\n\n\n\no\n\n\n"), SendResult::STORERESULT_DATA_EVENT, "",
       Ids::REJECT_REASON_SERVER_REJECT},
      {"204 empty", ScriptedAnswer::withStatus(204), SendResult::STORERESULT_DATA_EVENT, "",
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"302 is not followed", ScriptedAnswer::withStatus(302, kAccepted), SendResult::ERROR_EVENT,
       Ids::ERROR_SERVER_300, ""},
      {"404", ScriptedAnswer::withStatus(404, "missing"), SendResult::ERROR_EVENT, Ids::ERROR_SERVER_400, ""},
      {"503", ScriptedAnswer::withStatus(503, kAccepted), SendResult::ERROR_EVENT, Ids::ERROR_SERVER_500, ""},
      {"oversized reply", ScriptedAnswer::reply(kAccepted + std::string(1024 * 1024, 'x')), SendResult::ERROR_EVENT,
       Ids::ERROR_NETWORK_CONNECTION, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.script({c.answer});
    // The fake is shared by the rows and its count keeps growing, so a row is judged by the
    // difference.
    std::size_t before = fake.requestCount();
    auto o = sendOnce(fake.serverAddress());
    ASSERT_EQ(o.events, std::vector<std::string>{c.event});
    EXPECT_EQ(o.service->result_->errorID(), c.errorId);
    EXPECT_EQ(o.service->result_->rejectReason(), c.rejectReason);
    EXPECT_EQ(fake.requestCount(), before + 1);  // one request, never a redirected second one
    // An empty problem shows that the fake had no complaint about the form of the request, so the
    // outcome comes from the scripted answer.
    EXPECT_EQ(fake.requests().back().problem, "");
  }
  EXPECT_TRUE(log.contains("[SendService] error"));
  EXPECT_FALSE(log.contains(kKey));
}

// The fallback is an accepted reply, so an error here has to come from the fake's own checks. A
// wrong key is refused without a problem text, while the other rows name theirs. One added byte
// turns 3200 bytes into 3201, which no longer divides into 16-bit samples.
TEST_F(TransportTest, FakeServiceRefusesRequestsItCannotUse) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  struct Case {
    const char* name;
    void (*edit)(SendParameter&);
    const char* problem;
  } cases[] = {
      {"wrong key", [](SendParameter& p) { p.serviceKeyword = "B0B"; }, ""},
      {"odd audio length", [](SendParameter& p) { p.pcmdata += 'x'; }, "audio is not whole 16-bit samples"},
      {"no audio", [](SendParameter& p) { p.pcmdata.clear(); }, "audio is not whole 16-bit samples"},
      {"other codec", [](SendParameter& p) { p.codec = "LSB16K"; }, "codec is not MSB16K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = sendOnce(fake.serverAddress(), ActionService::DEFAULT_TIMEOUT_MS, c.edit);
    ASSERT_EQ(o.events, std::vector<std::string>{SendResult::ERROR_EVENT});
    EXPECT_EQ(o.service->result_->errorID(), Ids::ERROR_SERVER_400);
    EXPECT_EQ(fake.requests().back().problem, c.problem);
  }
}

// The three failures give the same error id, so a caller cannot tell them apart by it.
// RecognitionSender treats them alike too and moves on to its next server, as a later test shows.
TEST_F(TransportTest, TransportFailures) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::stall());
  fake.start();
  {
    SCOPED_TRACE("closed port");
    auto o = sendOnce(FakeRecognitionService::closedPortAddress());
    ASSERT_EQ(o.events, std::vector<std::string>{SendResult::ERROR_EVENT});
    EXPECT_EQ(o.service->result_->errorID(), Ids::ERROR_NETWORK_CONNECTION);
  }
  {
    SCOPED_TRACE("close without reply");
    auto o = sendOnce(fake.closingServerAddress());
    ASSERT_EQ(o.events, std::vector<std::string>{SendResult::ERROR_EVENT});
    EXPECT_EQ(o.service->result_->errorID(), Ids::ERROR_NETWORK_CONNECTION);
    EXPECT_EQ(fake.closedCount(), 1);
  }
  {
    SCOPED_TRACE("stall past the time-out");
    // The server holds the request without answering, so the 2000 ms time-out is what ends it. The
    // service must also let go of the request, which is why inFlight() is checked below.
    auto o = sendOnce(fake.serverAddress(), 2000);
    ASSERT_EQ(o.events, std::vector<std::string>{SendResult::ERROR_EVENT});
    EXPECT_EQ(o.service->result_->errorID(), Ids::ERROR_NETWORK_CONNECTION);
    EXPECT_FALSE(o.service->inFlight());
  }
}

TEST_F(TransportTest, CertificateRefused) {
  // The server's certificate comes from a CA that the client does not trust.
  FakeRecognitionService fake(kKey, FakeRecognitionService::Scheme::Https);
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  platform::net::HttpClientConfig config;
  config.caBundlePath = testsupport::net::TestCertificates::get().otherCaFile;
  config.pollWaitMs = 2;
  // sendOnce takes its client from http_, so swapping the member changes which CA the next send
  // trusts. The fixture's own client is kept here and put back for the second half.
  auto trusting = std::move(http_);
  http_ = std::make_unique<platform::net::HttpClient>(loop_, config);
  platform::ScopedTraceCapture log;
  auto o = sendOnce(fake.serverAddress());
  ASSERT_EQ(o.events, std::vector<std::string>{SendResult::ERROR_EVENT});
  EXPECT_TRUE(log.contains(Ids::ERROR_NETWORK_SECURITY));
  EXPECT_FALSE(log.contains(kKey));
  const std::string& id = o.service->result_->errorID();
  // rfind from position 0 tests for a prefix only. The id carries further text after the constant,
  // so code that looks for this error has to compare the beginning and not the whole string.
  EXPECT_EQ(id.rfind(Ids::ERROR_NETWORK_SECURITY, 0), 0u);
  EXPECT_GT(id.size(), std::string(Ids::ERROR_NETWORK_SECURITY).size());
  EXPECT_EQ(id.find(kKey), std::string::npos);
  // The TLS handshake fails before the request is sent, so the server sees neither the key nor the
  // audio.
  EXPECT_EQ(fake.requestCount(), 0u);

  // Trusting the right CA, the same server answers.
  http_ = std::move(trusting);
  auto ok = sendOnce(fake.serverAddress());
  ASSERT_EQ(ok.events, std::vector<std::string>{SendResult::STORERESULT_DATA_EVENT});
  EXPECT_TRUE(ok.service->result_->isAccept());
}

TEST_F(TransportTest, CancelSilencesTheRequest) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::stall());
  fake.start();
  auto service = std::make_shared<SendService>(*http_, loop_);
  int events = 0;
  for (const char* type : {SendResult::STORERESULT_DATA_EVENT, SendResult::ERROR_EVENT})
    service->addEventListener(type, [&](platform::Event&) { ++events; });
  SendParameter p = parameters();
  p.httpServerName = fake.serverAddress();
  service->executeMultiPart(p);
  // The cancel has to meet a request that the server already holds. From then on two things could
  // still raise an event, the late answer and the time-out, and the steps below let both go by.
  ASSERT_TRUE(pumpUntil(loop_, [&] { return fake.requestCount() == 1; }, 20000, 0.001));
  service->CancelRequest();
  fake.stop();  // the held request now gets its late answer
  for (int i = 0; i < 100; ++i) loop_.step(1.0);  // and the send time-out passes
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(service->inFlight());
}

namespace {

// Outcomes are kept as a list, so a second report is noticed as well as a missing one.
struct Attempt {
  std::vector<std::string> outcomes;  // "reply" or the error id
  std::shared_ptr<SendResult> result;
};

// The callbacks hold a reference to the attempt, so it has to stay alive as long as the loop may
// still run the sender. Both of them add to outcomes, which lets a test wait for either with one
// condition.
void wire(RecognitionSender& sender, Attempt& a) {
  sender.onReply = [&a](const std::shared_ptr<SendResult>& r) {
    a.outcomes.push_back("reply");
    a.result = r;
  };
  sender.onFailure = [&a](const std::string& id) { a.outcomes.push_back(id); };
}

}  // namespace

// The scripted reply after the two 503 answers is there to expose a second resend, which would
// turn the outcome into a reply. The first 503 is not passed on, so the caller hears of one error
// for two requests.
TEST_F(TransportTest, ServerErrorIsSentOnceMoreAfterTheRetryInterval) {
  FakeRecognitionService fake(kKey);
  fake.script({ScriptedAnswer::withStatus(503), ScriptedAnswer::withStatus(503), ScriptedAnswer::reply(kAccepted)});
  fake.start();
  RecognitionSender sender({{fake.serverAddress()}, kKey}, *http_, loop_);  // production retry: once, 1000 ms
  Attempt a;
  wire(sender, a);
  sender.send(senderParameters);
  ASSERT_TRUE(pumpUntil(loop_, [&] { return fake.requestCount() == 1; }, 20000, 0.001));
  // The first 503 arrives; the resend waits for the interval on the loop's clock.
  const double start = clock_->now();
  ASSERT_TRUE(pumpUntil(loop_, [&] { return sender.requestsSent() == 2; }, 20000, 0.001));
  // The clock counts in seconds, so 1.0 stands for the 1000 ms interval. Only a lower bound is
  // checked, because the measured time also includes the wait for the first 503.
  EXPECT_GE(clock_->now() - start, 1.0 - 0.01);
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000, 0.001));
  EXPECT_EQ(a.outcomes, std::vector<std::string>{Ids::ERROR_SERVER_500});
  EXPECT_EQ(fake.requestCount(), 2u);  // no second resend
  EXPECT_FALSE(sender.busy());

  // The next attempt gets its own resend and then the reply.
  fake.script({ScriptedAnswer::withStatus(500), ScriptedAnswer::reply(kAccepted)});
  // The old outcome has to go, or the next wait would end on it at once.
  a.outcomes.clear();
  sender.send(senderParameters);
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000, 0.001));
  EXPECT_EQ(a.outcomes, std::vector<std::string>{"reply"});
  EXPECT_TRUE(a.result->isAccept());
}

TEST_F(TransportTest, ConnectionFailuresFailOverToTheNextServer) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  const std::string dead1 = FakeRecognitionService::closedPortAddress();
  {
    SCOPED_TRACE("closed port, stall past the time-out, close without reply");
    FakeRecognitionService stalling(kKey);
    stalling.fallback(ScriptedAnswer::stall());
    stalling.start();
    // The three servers fail in three different ways, each is tried once, and one error is
    // reported after the last. The index is then back at 0, so a further attempt would begin at
    // the head of the list.
    RecognitionSender::Settings settings{{dead1, stalling.serverAddress(), fake.closingServerAddress()}, kKey};
    settings.timeOutMs = 2000;
    RecognitionSender sender(settings, *http_, loop_);
    Attempt a;
    wire(sender, a);
    sender.send(senderParameters);
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000));
    EXPECT_EQ(a.outcomes, std::vector<std::string>{Ids::ERROR_NETWORK_CONNECTION});
    EXPECT_EQ(sender.requestsSent(), 3);
    EXPECT_EQ(stalling.requestCount(), 1u);
    EXPECT_EQ(fake.closedCount(), 1);
    EXPECT_EQ(sender.targetServerIndex(), 0);
  }
  {
    SCOPED_TRACE("failure, then a reply from the next server, which the next attempt starts at");
    RecognitionSender sender({{dead1, fake.serverAddress()}, kKey}, *http_, loop_);
    Attempt a;
    wire(sender, a);
    sender.send(senderParameters);
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000));
    EXPECT_EQ(a.outcomes, std::vector<std::string>{"reply"});
    EXPECT_EQ(sender.requestsSent(), 2);
    // The server that answered is remembered: the index stays at 1 after the attempt has ended.
    EXPECT_EQ(sender.targetServerIndex(), 1);
    a.outcomes.clear();
    sender.send(senderParameters);
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000));
    // The count starts afresh with an attempt. Had this one begun at the closed port again, it
    // would be 2.
    EXPECT_EQ(sender.requestsSent(), 1);
  }
  {
    SCOPED_TRACE("no server at all");
    // Having no server is reported as a connection failure with no request sent. Because the
    // report is deferred to the loop, the code after send() runs before onFailure is called.
    RecognitionSender sender({}, *http_, loop_);
    Attempt a;
    wire(sender, a);
    sender.send(senderParameters);
    EXPECT_TRUE(a.outcomes.empty());  // reported from the loop, not inside send()
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 100));
    EXPECT_EQ(a.outcomes, std::vector<std::string>{Ids::ERROR_NETWORK_CONNECTION});
    EXPECT_EQ(sender.requestsSent(), 0);
  }
}

TEST_F(TransportTest, ServerListReplacedDuringAnAttemptIsTriedOnceThrough) {
  FakeRecognitionService fake(kKey);
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  const std::string dead = FakeRecognitionService::closedPortAddress();
  // Two dead addresses in front bring the index to 2 by the end of the first attempt, a position
  // that the one-entry list below does not have.
  RecognitionSender sender({{dead, dead, fake.serverAddress()}, kKey}, *http_, loop_);
  Attempt a;
  wire(sender, a);
  sender.send(senderParameters);
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000));
  ASSERT_EQ(sender.targetServerIndex(), 2);

  // The next attempt starts at the third server; a shorter list arrives while its resend waits.
  fake.script({ScriptedAnswer::withStatus(503)});
  a.outcomes.clear();
  sender.send(senderParameters);
  ASSERT_TRUE(pumpUntil(loop_, [&] { return loop_.pendingTimers() > 0 && sender.requestsSent() == 1; }, 20000, 0.001));
  // Index 2 lies outside a list of one, so the sender has to pick a position within the new list.
  // The resend goes to the dead address and fails, and the list is used up. That makes two
  // requests in all and a connection error in place of the earlier server error.
  sender.httpServers({dead});
  ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000, 0.01));
  EXPECT_EQ(a.outcomes, std::vector<std::string>{Ids::ERROR_NETWORK_CONNECTION});
  EXPECT_EQ(sender.requestsSent(), 2);
  EXPECT_FALSE(sender.busy());
}

TEST_F(TransportTest, OtherErrorsEndTheAttemptAtOnce) {
  FakeRecognitionService fake(kKey);
  fake.start();
  for (auto [status, id] : {std::pair{404, Ids::ERROR_SERVER_400}, std::pair{302, Ids::ERROR_SERVER_300}}) {
    SCOPED_TRACE(status);
    fake.script({ScriptedAnswer::withStatus(status)});
    std::size_t before = fake.requestCount();
    // Listing the same server twice leaves room for failover, so either a resend or a move to the
    // second entry would raise the count by two.
    RecognitionSender sender({{fake.serverAddress(), fake.serverAddress()}, kKey}, *http_, loop_);
    Attempt a;
    wire(sender, a);
    sender.send(senderParameters);
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !a.outcomes.empty(); }, 20000));
    EXPECT_EQ(a.outcomes, std::vector<std::string>{id});
    EXPECT_EQ(fake.requestCount(), before + 1);
  }
}

// The fallback would answer a resend with an accepted reply, so a retry that survived the cancel
// would show both as an outcome and as a second request. The hundred steps of 1.0 go far past the
// 1000 ms interval.
TEST_F(TransportTest, CancelledAttemptReportsNothing) {
  FakeRecognitionService fake(kKey);
  fake.script({ScriptedAnswer::withStatus(503)});
  fake.fallback(ScriptedAnswer::reply(kAccepted));
  fake.start();
  RecognitionSender sender({{fake.serverAddress()}, kKey}, *http_, loop_);
  Attempt a;
  wire(sender, a);
  sender.send(senderParameters);
  // Cancel while the resend waits for its interval.
  ASSERT_TRUE(pumpUntil(loop_, [&] { return fake.requestCount() == 1; }, 20000, 0.001));
  ASSERT_TRUE(pumpUntil(loop_, [&] { return loop_.pendingTimers() > 0 && sender.busy(); }, 20000, 0.001));
  sender.cancel();
  for (int i = 0; i < 100; ++i) loop_.step(1.0);
  EXPECT_TRUE(a.outcomes.empty());
  EXPECT_EQ(sender.requestsSent(), 1);
  EXPECT_FALSE(sender.busy());
}

TEST_F(TransportTest, TeacherFileLoads) {
  testsupport::net::LoopbackServer server;
  // The literal is split after the second \x04 because the a that follows is a hexadecimal digit
  // and would be read as part of the escape. The result inside is a prosody reply with one word
  // and one syllable.
  const std::string teacher =
      "<teacher><utterance id=\"t1\"><result>\nI:0.9:0:500\n0.9\n0-500\n1\nr\nn\x04x\x04"
      "a:100:300:120:280:50:180:170:190:0.1:0.5\n\n\n</result></utterance></teacher>";
  server.get("/teacher.xml", [&](const httplib::Request&, httplib::Response& res) { res.set_content(teacher, "text/xml"); });
  server.get("/missing.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  // The redirect points at the file that does load, so following it would give teacher data in
  // place of the expected ERROR_SERVER_300.
  server.get("/moved.xml", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", server.url("/teacher.xml"));
  });
  server.get("/broken.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 502; });
  server.get("/stall.xml", [&](const httplib::Request&, httplib::Response& res) {
    // The handler waits until the server stops, by which time the loader's 2000 ms have run out.
    // Its 503 is therefore not what gets reported.
    server.waitForStop();
    res.status = 503;
  });
  server.start();

  struct Case {
    const char* path;
    const char* dataType;
    const char* event;
    const char* errorId;
    // Success and data are separate: for the two other data types the same file ends in the
    // success event but leaves no datas, so a listener has to ask hasDatas() before using them.
    bool datas;
  } cases[] = {
      {"/teacher.xml", LoadDataService::DATA_TYPE_TEACHER, SendResult::STORETEACHER_DATA_EVENT, "", true},
      {"/teacher.xml", LoadDataService::DATA_TYPE_ERRORTRACER, SendResult::STORETEACHER_DATA_EVENT, "", false},
      {"/teacher.xml", "OtherType", SendResult::STORETEACHER_DATA_EVENT, "", false},
      {"/missing.xml", LoadDataService::DATA_TYPE_TEACHER, Result::ERROR_EVENT, Ids::ERROR_SERVER_400, false},
      {"/moved.xml", LoadDataService::DATA_TYPE_TEACHER, Result::ERROR_EVENT, Ids::ERROR_SERVER_300, false},
      {"/broken.xml", LoadDataService::DATA_TYPE_TEACHER, Result::ERROR_EVENT, Ids::ERROR_SERVER_500, false},
      {"/stall.xml", LoadDataService::DATA_TYPE_TEACHER, Result::ERROR_EVENT, Ids::ERROR_NETWORK_CONNECTION, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.dataType);
    auto loader = std::make_shared<LoadDataService>(c.dataType, *http_, loop_);
    loader->timeOutSec(2000);
    std::vector<std::string> events;
    for (const char* type : {SendResult::STORETEACHER_DATA_EVENT, Result::ERROR_EVENT})
      loader->addEventListener(type, [&events, type](platform::Event&) { events.push_back(type); });
    loader->execute(server.url(c.path));
    ASSERT_TRUE(pumpUntil(loop_, [&] { return !events.empty(); }, 20000));
    for (int i = 0; i < 5; ++i) loop_.step(1.0);
    ASSERT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_EQ(loader->getResult()->errorID(), c.errorId);
    EXPECT_EQ(loader->getResult()->hasDatas(), c.datas);
    // The address is used as it was given, whereas a send appends recognize to its server address.
    EXPECT_EQ(loader->URL(), server.url(c.path));
  }
}
