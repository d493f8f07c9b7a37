// One speaking attempt from microphone batches through the agent, the segmenter and the client
// to the recognition request: our CPU per 60 Hz frame while the member speaks, and how long
// after the end of speech (in audio time) the request goes out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "config/Preference.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using Ids = sonarik::SonarikDSRClientIds;

namespace {

// Seconds handed to the run loop on each step, so the 20000-step cap in the benchmark is about 333
// s of loop time.
constexpr double kFrame = 1.0 / 60;

struct Fixture {
  std::vector<float> samples;
  // Compared below with times counted from the start of recording, so both must start from the
  // same zero.
  double speechEnd = 0;  // seconds from the start of the fixture
};

// A held-out clip between 1 s and 2 s of quiet; the end of speech is its last loud sample.
const Fixture& fixture() {
  // Built once, on the first call. The benchmark makes that call before its timed loop, so reading
  // and converting the clip is in no measurement.
  static const Fixture f = [] {
    Fixture out;
    out.samples = testsupport::speech::toFloats(testsupport::speech::speechBytes(SPEECH_CLIPS, 4, 1.0, 2.0));
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < out.samples.size(); ++i)
      if (std::fabs(out.samples[i]) > 0.05f) lastLoud = i;
    // The index plus one is the end of that sample, at 16000 samples a second: a last loud sample
    // at index 47999 gives 3.0 s.
    out.speechEnd = static_cast<double>(lastLoud + 1) / 16000.0;
    return out;
  }();
  return f;
}

void BM_SpeakingAttempt(benchmark::State& state) {
  platform::ScopedTraceCapture quiet;
  auto clock = platform::useManualClock();
  auto dir = platform::createTempDirectory(std::filesystem::temp_directory_path(), "lexoria-speech-bench");
  platform::useFoldersUnder(*dir);
  platform::net::HttpClientConfig config;
  config.caBundlePath = testsupport::net::TestCertificates::get().caFile;
  config.pollWaitMs = 0;
  platform::net::HttpClient::main().setConfig(config);
  testsupport::recognition::FakeRecognitionService fake(std::string(74, 'D'),
                                                        testsupport::recognition::FakeRecognitionService::Scheme::Https);
  fake.fallback(testsupport::recognition::ScriptedAnswer::reply("I:0.9:100:300\n0.9\n100-300\n1\nr\n\n\n\n"));
  fake.start();
  DeploymentSettings d;
  d.sonarik_serviceKeyword = Secret(std::string(74, 'D'));
  const std::string address = fake.serverAddress();
  // Drops the 8 characters of the https scheme prefix and the last character of the address: of 23
  // characters, 14 are left, the host and port.
  d.hosts.recognition = address.substr(8, address.size() - 9);
  Preference pref(d);
  const auto& f = fixture();

  std::vector<double> frameNs;
  double endToRequest = 0;
  double decidedToRequest = 0;
  int attempts = 0;
  for (auto _ : state) {
    // Each iteration gets its own microphone over the same samples, installed before the agent is
    // made and recording starts.
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(f.samples));
    SpeakingJudgeAgent agent({}, pref);
    bool done = false;
    // Zero point for decidedAt and sentAt. It is read before startRecording, on the manual clock,
    // so a slow machine doesn't stretch these delays.
    const double opened = clock->now();
    double decidedAt = -1;  // audio time when the segmenter reported the end
    agent.sonarikClient().addEventListener(sonarik::SonaEvent::UTTERANCEENDED, [&](platform::Event&) {
      decidedAt = clock->now() - opened;
    });
    agent.startRecording(30, "q.gramx", false, std::nullopt, {}, {}, {}, [&] { done = true; });
    double sentAt = -1;
    auto& loop = platform::RunLoop::main();
    for (int i = 0; i < 20000 && !done; ++i) {
      // Read before the step, so the frame in which the client leaves the listening state still
      // counts, along with any work it does on the way out.
      const bool listening = agent.sonarikClient().getStatus() == Ids::STATUS_LISTENING;
      // The CPU samples use the real steady clock, because the manual clock says nothing about how
      // long the work took.
      const auto t0 = std::chrono::steady_clock::now();
      loop.step(kFrame);
      agent.enterFrame();
      const auto t1 = std::chrono::steady_clock::now();
      if (listening) frameNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
      // Keeps the first frame after which the client is seen processing. The status is looked at
      // once a frame, so the time is resolved to about 16.7 ms.
      if (sentAt < 0 && agent.sonarikClient().getStatus() == Ids::STATUS_PROCESSING) sentAt = clock->now() - opened;
    }
    if (sentAt >= 0) {
      // A clip whose speech ends at 3.0 s and whose request is seen at 3.5 s adds 0.5 s.
      endToRequest += sentAt - f.speechEnd;
      decidedToRequest += sentAt - decidedAt;
    }
    ++attempts;
    agent.dispose();
    SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
  }
  fake.stop();
  // The folders are pointed away from the temporary directory before it is deleted.
  platform::resetFolders();
  platform::deleteRecursively(*dir);
  platform::setMonotonicClock(nullptr);

  // The median, 99th percentile and maximum below are read by position, so they need ascending
  // order.
  std::sort(frameNs.begin(), frameNs.end());
  double sum = 0;
  for (double v : frameNs) sum += v;
  if (!frameNs.empty()) {
    state.counters["frame_mean_us"] = sum / static_cast<double>(frameNs.size()) / 1e3;
    state.counters["frame_p50_us"] = frameNs[frameNs.size() / 2] / 1e3;
    // With 500 samples this is index 495. The integer division stays below the size for any
    // non-empty list, and dividing by 1e3 turns nanoseconds into microseconds.
    state.counters["frame_p99_us"] = frameNs[frameNs.size() * 99 / 100] / 1e3;
    state.counters["frame_max_us"] = frameNs.back() / 1e3;
  }
  state.counters["speech_end_to_request_ms"] = attempts ? endToRequest / attempts * 1e3 : -1;
  // The part after the segmenter's decision: ours alone.
  state.counters["end_decided_to_request_ms"] = attempts ? decidedToRequest / attempts * 1e3 : -1;
}
// The fixed count makes the library run five attempts instead of choosing a number itself.
BENCHMARK(BM_SpeakingAttempt)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
