/*
 * Checks capture from the backend to the sample handler, with a fake device of known samples, with
 * backends that have no usable device, and with SDL's own drivers. Each test installs its backend
 * before asking for a microphone; setting a handler opens the capture and clearing it closes it.
 * Stepping the loop by hand makes the amount of fake audio follow from the frames run. The SDL
 * tests pick a driver through the environment and skip when it cannot be used.
 */
#include <gtest/gtest.h>

#include <string>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "MicrophoneFixture.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

using namespace platform;

namespace {

// The same recording in two encodings. The raw one holds bare floats and also serves as the disk
// driver's input.
const std::string kRaw = std::string(LEXORIA_TEST_DATA) + "/hello_16k_f32.raw";
const std::string kWav = std::string(LEXORIA_TEST_DATA) + "/hello_16k_s16.wav";

// Supported but without a device: no microphone can be had, and the permission status is empty,
// not "granted".
class NoDevices : public CaptureBackend {
public:
  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {}; }
  std::unique_ptr<CaptureSource> open(int, std::string& e) override {
    e = "none";
    return nullptr;
  }
};

// Lists a name but inherits the failing open, so a microphone is handed out and the failure shows
// only when capture starts.
class BrokenDevice : public NoDevices {
public:
  std::vector<std::string> deviceNames() const override { return {"broken"}; }
};

class MicrophoneTest : public MicrophoneFixture {};

}  // namespace

TEST_F(MicrophoneTest, FakeDeliversTheFileInOrderAcrossFrames) {
  const auto expected = FakeMicrophone::loadSamples(kRaw);
  // Four bytes per float: 101888 bytes are 25472 samples, or 1.592 s at 16 kHz.
  ASSERT_EQ(expected.size(), 101888u / 4);
  Microphone::setBackend(std::make_shared<FakeMicrophone>(expected));
  auto mic = Microphone::getMicrophone(-1, &loop);
  ASSERT_TRUE(mic);
  EXPECT_EQ(mic->rate(), 16);
  mic->setSilenceLevel(0, -1);  // every batch, silent ones too
  std::vector<float> got;
  int batches = 0;
  mic->setSampleHandler([&](std::span<const float> b) {
    ++batches;
    got.insert(got.end(), b.begin(), b.end());
  });
  EXPECT_TRUE(mic->capturing());
  // 25472 / 16000 * 60 is 95.52, cut to 95; three more make 98 frames. They bring about 26133
  // samples, some 660 past the end of the file, so the silence after it is seen too.
  const int frames = static_cast<int>(static_cast<double>(expected.size()) / 16000.0 * 60) + 3;
  for (int i = 0; i < frames; ++i) loop.step(1.0 / 60);
  EXPECT_GE(batches, frames - 1);
  // Exactly the elapsed time's worth of samples: the file, then silence.
  EXPECT_NEAR(static_cast<double>(got.size()), frames * 16000.0 / 60, 1);
  ASSERT_GT(got.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(expected.size()), got.end(), [](float s) { return s == 0; }));

  mic->setSampleHandler(nullptr);
  EXPECT_FALSE(mic->capturing());
  // -1 tells a closed capture from an open one that hears silence, whose level is 0.
  EXPECT_EQ(mic->activityLevel(), -1);
  const auto before = got.size();
  // Half a second would bring 8000 more samples if the capture were still open.
  loop.step(0.5);
  EXPECT_EQ(got.size(), before);
}

TEST_F(MicrophoneTest, WavFixtureConvertsToTheSameSamples) {
  const auto raw = FakeMicrophone::loadSamples(kRaw);
  const auto wav = FakeMicrophone::loadSamples(kWav);
  // Equal lengths are asserted first because the loop below indexes both vectors by the size of
  // one.
  ASSERT_EQ(wav.size(), raw.size());
  double worst = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) worst = std::max(worst, static_cast<double>(std::fabs(raw[i] - wav[i])));
  EXPECT_LT(worst, 4.0 / 32768);  // 16-bit quantisation and dither only
  EXPECT_THROW(FakeMicrophone::loadSamples(std::string(LEXORIA_TEST_DATA) + "/missing.wav"), std::runtime_error);
  EXPECT_THROW(FakeMicrophone::loadSamples(std::string(LEXORIA_TEST_DATA) + "/missing.raw"), std::runtime_error);
}

TEST_F(MicrophoneTest, GainScalesAndClipsAndSetsTheActivityLevel) {
  // A gain of 50 leaves samples as they are, so the factor is gain / 50, and the activity level is
  // 100 times the output's magnitude. At gain 100, -0.7 becomes -1.4 and is clipped to -1, level
  // 100. A gain of 150 is held at 100, so 0.25 gives 0.5 and not 0.75.
  struct Case {
    double gain;
    float in, out;
    double activity;
  } cases[] = {{50, 0.4f, 0.4f, 40}, {100, 0.4f, 0.8f, 80}, {100, -0.7f, -1.0f, 100}, {0, 0.4f, 0, 0}, {150, 0.25f, 0.5f, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gain);
    Microphone::setBackend(std::make_shared<FakeMicrophone>(std::vector<float>(16000, c.in)));
    auto mic = Microphone::getMicrophone(-1, &loop);
    mic->setGain(c.gain);
    mic->setSilenceLevel(0, -1);
    EXPECT_LE(mic->gain(), 100);
    std::vector<float> got;
    // assign keeps just the latest batch, so the size check below also shows that one step of 0.1
    // s delivers its 1600 samples in one piece.
    mic->setSampleHandler([&](std::span<const float> b) { got.assign(b.begin(), b.end()); });
    loop.step(0.1);
    ASSERT_EQ(got.size(), 1600u);
    EXPECT_FLOAT_EQ(got[0], c.out);
    EXPECT_NEAR(mic->activityLevel(), c.activity, 1e-4);
  }
}

TEST_F(MicrophoneTest, PermissionAndDevicePresence) {
  Microphone::setBackend(std::make_shared<NoDevices>());
  EXPECT_EQ(Microphone::getMicrophone(-1, &loop), nullptr);
  EXPECT_EQ(Microphone::permissionStatus(), "");

  // A fake with no samples still counts as a device.
  Microphone::setBackend(std::make_shared<FakeMicrophone>(std::vector<float>{}));
  EXPECT_EQ(Microphone::permissionStatus(), "granted");
  EXPECT_EQ(Microphone::names(), std::vector<std::string>{"Fake microphone"});
  // Index 1 lies past the single device and gives null, not a fallback to device 0.
  EXPECT_EQ(Microphone::getMicrophone(1, &loop), nullptr);
  auto mic = Microphone::getMicrophone(0, &loop);
  ASSERT_TRUE(mic);
  EXPECT_EQ(mic->name(), "Fake microphone");
  EXPECT_FALSE(mic->muted());
  std::vector<std::string> answers;
  mic->addEventListener(Microphone::PERMISSION_STATUS, [&](Event& e) { answers.push_back(e.data().asString()); });
  mic->requestPermission();
  EXPECT_TRUE(answers.empty());  // never synchronously
  // The answer comes with the next step of the loop that the microphone was given.
  loop.step(0.016);
  EXPECT_EQ(answers, std::vector<std::string>{"granted"});
}

TEST_F(MicrophoneTest, OpenFailureIsReportedAsAStatus) {
  Microphone::setBackend(std::make_shared<BrokenDevice>());
  auto mic = Microphone::getMicrophone(-1, &loop);
  ASSERT_TRUE(mic);
  Value status;
  ScopedTraceCapture traces;
  // The listener and the trace capture must both be in place before the handler is set: the open
  // is tried inside setSampleHandler, and its status arrives without a loop step.
  mic->addEventListener(Microphone::STATUS, [&](Event& e) { status = e.data(); });
  mic->setSampleHandler([](std::span<const float>) {});
  EXPECT_FALSE(mic->capturing());
  ASSERT_TRUE(status.isObject());
  EXPECT_EQ(std::as_const(status)["level"].asString(), "error");
  EXPECT_TRUE(traces.contains("cannot open broken"));
}

TEST_F(MicrophoneTest, SettingsAreKept) {
  Microphone::setBackend(std::make_shared<FakeMicrophone>(std::vector<float>{}));
  auto mic = Microphone::getMicrophone(-1, &loop);
  mic->setSilenceLevel(0, -1);
  mic->setEchoSuppressionMode("headset");
  // The rate is in kHz. An unsupported one is refused through the return value, not by an
  // exception.
  EXPECT_FALSE(mic->setRate(44));
  EXPECT_TRUE(mic->setRate(16));
  EXPECT_EQ(mic->silenceLevel(), 0);
  EXPECT_EQ(mic->silenceTimeout(), -1);
  EXPECT_EQ(mic->echoSuppressionMode(), "headset");
  EXPECT_EQ(mic->codec(), "Speex");
}

namespace {

// Runs SDL audio on `driver` for its lifetime and puts the runner's choice back afterwards; the
// disk driver reads its capture from `input`.
struct SdlDriverScope {
  SdlDriverScope(const char* driver, const std::string& input) {
    // Copied into a string at once, since the setenv below may invalidate the pointer from getenv.
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) previous = d;
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (::testing::TempDir() + "/mic-disk-out.raw").c_str(), 1);
    // Without a delay between buffers the disk driver is not held to real time, so the test need
    // not last as long as the recording.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // Made last, once the variables that SDL reads for its driver and files are set.
    Microphone::setBackend(makeSystemCaptureBackend());
  }
  ~SdlDriverScope() {
    Microphone::setBackend(nullptr);  // closes SDL audio before the driver changes back
    // An empty `previous` stands for a variable that was not set, so it is removed again.
    if (previous.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILEIN");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  // Empty when the driver runs; else why the test cannot use it.
  static std::string unavailable(const char* driver) {
    // Call this while a scope is alive: it asks the backend which that scope installed.
    if (!Microphone::isSupported() || Microphone::names().empty()) return std::string(driver) + " driver unavailable: " + SDL_GetError();
    // SDL chooses its driver once: a test before this one may have started the shared mixer.
    if (const char* d = SDL_GetCurrentAudioDriver(); !d || std::string(d) != driver)
      return "SDL audio already runs the " + std::string(d ? d : "no") + " driver in this process";
    return {};
  }
  std::string previous;
};

}  // namespace

// SDL's disk driver reads the capture from a file: the bytes must arrive unchanged.
TEST_F(MicrophoneTest, SdlDiskDriverDeliversTheFile) {
  const auto expected = FakeMicrophone::loadSamples(kRaw);
  {
    // Declared before the microphone, so the microphone is destroyed first and the scope then
    // shuts SDL audio down.
    SdlDriverScope scope("disk", kRaw);
    if (const auto why = SdlDriverScope::unavailable("disk"); !why.empty()) GTEST_SKIP() << why;
    auto mic = Microphone::getMicrophone(-1, &loop);
    ASSERT_TRUE(mic);
    mic->setSilenceLevel(0, -1);
    std::vector<float> got;
    mic->setSampleHandler([&](std::span<const float> b) { got.insert(got.end(), b.begin(), b.end()); });
    ASSERT_TRUE(mic->capturing());
    // Bounded by sample count: the driver runs as fast as it can.
    for (int i = 0; i < 2000000 && got.size() < expected.size(); ++i) loop.step(1.0 / 60);
    mic->setSampleHandler(nullptr);
    ASSERT_GE(got.size(), expected.size());
    // Compared without tolerance, as no conversion should touch the samples. The last batch may
    // run past the file, so only its length is compared.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
  }
}

// Both drivers open one capture device at a time, and a closed one closes on the closing thread:
// a reopen right after the close must still get the device.
TEST_F(MicrophoneTest, SdlDriversReopenRightAfterAClose) {
  // Reasons are collected because GTEST_SKIP returns from the test, and a missing first driver
  // would then keep the second from running.
  std::vector<std::string> skipped;
  for (const char* driver : {"dummy", "disk"}) {
    SCOPED_TRACE(driver);
    SdlDriverScope scope(driver, kRaw);
    if (auto why = SdlDriverScope::unavailable(driver); !why.empty()) {
      skipped.push_back(std::move(why));
      continue;
    }
    std::vector<std::string> failures;
    // Nothing waits between rounds, so each open may meet the close of the round before.
    for (int i = 0; i < 100; ++i) {
      auto mic = Microphone::getMicrophone(-1, &loop);
      ASSERT_TRUE(mic);
      mic->addEventListener(Microphone::STATUS,
                            [&](Event& e) { failures.push_back(std::as_const(e.data())["text"].asString()); });
      mic->setSampleHandler([](std::span<const float>) {});
      ASSERT_TRUE(mic->capturing()) << "reopen " << i << ": " << (failures.empty() ? "" : failures.back());
      loop.step(1.0 / 60);
      mic->setSampleHandler(nullptr);
    }
    EXPECT_TRUE(failures.empty());
    // Pending closes must finish before the scope ends and the next driver is chosen.
    waitForCaptureCloses();
  }
  for (const auto& why : skipped) std::printf("not run: %s\n", why.c_str());
  // The test counts as skipped only when neither driver ran; with one missing, the printed line is
  // the sole trace.
  if (skipped.size() == 2) GTEST_SKIP() << skipped[0] << "; " << skipped[1];
}

TEST_F(MicrophoneTest, DummyDriverOpensCapture) {
  // Uses the driver already in the environment: the fixture's "dummy" applies only when the runner
  // set none.
  Microphone::setBackend(makeSystemCaptureBackend());
  if (Microphone::names().empty()) GTEST_SKIP() << "no capture device listed by " << SDL_GetCurrentAudioDriver();
  auto mic = Microphone::getMicrophone(-1, &loop);
  ASSERT_TRUE(mic);
  mic->setSampleHandler([](std::span<const float>) {});
  EXPECT_TRUE(mic->capturing());
  for (int i = 0; i < 5; ++i) loop.step(1.0 / 60);
}
