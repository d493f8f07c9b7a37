// What the microphone does between the device and the handler: closing without waiting for the
// device, reporting a stalled capture, the silence gate and the echo suppression.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numbers>

#include "MicrophoneFixture.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"

using namespace platform;

namespace {

// A device that delivers nothing and whose close waits until the test lets it go, as SDL's does
// on a stalled source.
class StalledDevice : public CaptureBackend {
public:
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void release() {
      std::lock_guard l(m);
      open = true;
      cv.notify_all();
    }
  };
  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {"stalled"}; }
  std::unique_ptr<CaptureSource> open(int, std::string&) override {
    struct Source : CaptureSource {
      std::shared_ptr<Gate> gate;
      explicit Source(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
      ~Source() override {
        std::unique_lock l(gate->m);
        gate->cv.wait(l, [this] { return gate->open; });
      }
      void drain(std::vector<float>&) override {}
    };
    return std::make_unique<Source>(gate);
  }
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// Captures, at the pace of the clock, the echo of a tone that the mixer started playing at
// `toneStart`: the tone `delay` seconds later at `amplitude`.
class EchoingRoom : public CaptureBackend {
public:
  EchoingRoom(double toneStart, double frequency, double amplitude, double delay, double length)
      : start_(toneStart), f_(frequency), a_(amplitude), delay_(delay), length_(length) {}
  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {"room"}; }
  std::unique_ptr<CaptureSource> open(int, std::string&) override {
    struct Source : CaptureSource {
      const EchoingRoom& room;
      double opened = monotonicClock().now();
      std::size_t delivered = 0;
      explicit Source(const EchoingRoom& r) : room(r) {}
      void drain(std::vector<float>& out) override {
        const auto due = static_cast<std::size_t>(std::llround((monotonicClock().now() - opened) * 16000.0));
        for (; delivered < due; ++delivered) {
          const double t = opened + static_cast<double>(delivered) / 16000.0 - room.start_ - room.delay_;
          const bool on = t >= 0 && t < room.length_;
          out.push_back(on ? static_cast<float>(room.a_ * std::sin(2 * std::numbers::pi * room.f_ * t)) : 0.0f);
        }
      }
    };
    return std::make_unique<Source>(*this);
  }

private:
  double start_, f_, a_, delay_, length_;
};

double rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

class MicrophoneProcessingTest : public MicrophoneFixture {};

}  // namespace

TEST_F(MicrophoneProcessingTest, AStalledDeviceIsReportedAndItsCloseLeavesFramesRunning) {
  waitForCaptureCloses();  // an earlier test's device may still be closing
  auto device = std::make_shared<StalledDevice>();
  Microphone::setBackend(device);
  auto mic = Microphone::getMicrophone(-1, &loop);
  std::vector<std::string> codes;
  mic->addEventListener(Microphone::STATUS, [&](Event& e) { codes.push_back(std::as_const(e.data())["code"].asString()); });
  mic->setSampleHandler([](std::span<const float>) {});
  run(Microphone::kStallSeconds - 0.5);
  EXPECT_TRUE(codes.empty());
  run(1);
  EXPECT_EQ(codes, std::vector<std::string>{Microphone::STALLED});  // once, not every frame
  run(5);
  EXPECT_EQ(codes.size(), 1u);

  // The close waits on the device: the frame loop does not.
  mic->setSampleHandler(nullptr);
  EXPECT_FALSE(mic->capturing());
  int frames = 0;
  auto counter = loop.add(FramePhase::Draw, [&](double) { ++frames; });
  run(1);
  EXPECT_EQ(frames, 60);
  // So does dropping a microphone that still captures.
  mic->setSampleHandler([](std::span<const float>) {});
  mic.reset();
  run(1);
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(captureClosesPending(), 2u);
  device->gate->release();
  waitForCaptureCloses();
  EXPECT_EQ(captureClosesPending(), 0u);
}

TEST_F(MicrophoneProcessingTest, SilenceLevelAndTimeoutGateAReplayedRecording) {
  // Half a second of silence, the recording, three seconds of silence, the recording again.
  const auto hello = FakeMicrophone::loadSamples(std::string(LEXORIA_TEST_DATA) + "/hello_16k_f32.raw");
  std::vector<float> recording(8000, 0.0f);
  const std::size_t firstAt = recording.size();
  recording.insert(recording.end(), hello.begin(), hello.end());
  recording.insert(recording.end(), 48000, 0.0f);
  const std::size_t secondAt = recording.size();
  recording.insert(recording.end(), hello.begin(), hello.end());
  recording.insert(recording.end(), 48000, 0.0f);
  // Where the recording is louder than a silence level of 15 at gain 50.
  std::size_t firstLoud = hello.size(), lastLoud = 0;
  for (std::size_t i = 0; i < hello.size(); ++i)
    if (std::fabs(hello[i]) * 100 > 15) {
      firstLoud = std::min(firstLoud, i);
      lastLoud = i;
    }
  ASSERT_LT(firstLoud, lastLoud);
  const double frame = 1.0 / 60;

  struct Case {
    double level;
    int timeoutMs;
    std::vector<bool> events;
  } cases[] = {{15, 2000, {true, false, true, false}}, {0, -1, {true}}, {100, 2000, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Microphone::setBackend(std::make_shared<FakeMicrophone>(recording));
    auto mic = Microphone::getMicrophone(-1, &loop);
    mic->setSilenceLevel(c.level, c.timeoutMs);
    const double start = monotonicClock().now();
    struct Seen {
      bool activating;
      double at;
    };
    std::vector<Seen> events;
    mic->addEventListener(Microphone::ACTIVITY, [&](Event& e) {
      events.push_back({std::as_const(e.data())["activating"].asBool(), monotonicClock().now() - start});
    });
    std::size_t delivered = 0;
    bool levelZeroWhileSilenced = true;
    mic->setSampleHandler([&](std::span<const float> b) { delivered += b.size(); });
    for (int i = 0; i < static_cast<int>(static_cast<double>(recording.size()) / 16000 * 60); ++i) {
      loop.step(frame);
      if (!mic->active() && mic->activityLevel() != 0) levelZeroWhileSilenced = false;
    }
    std::vector<bool> kinds;
    for (const auto& e : events) kinds.push_back(e.activating);
    EXPECT_EQ(kinds, c.events);
    EXPECT_TRUE(levelZeroWhileSilenced);
    if (c.level == 15) {
      // Active from the batch holding the first loud sample, silent two seconds after the last.
      const double on = static_cast<double>(firstAt + firstLoud) / 16000;
      const double off = static_cast<double>(firstAt + lastLoud) / 16000 + 2.0;
      EXPECT_GE(events[0].at, on);
      EXPECT_LE(events[0].at, on + frame + 1e-9);
      EXPECT_GE(events[1].at, off);
      EXPECT_LE(events[1].at, off + 2 * frame + 1e-9);  // the batch, then the frame that sees the time-out
      EXPECT_GE(events[2].at, static_cast<double>(secondAt + firstLoud) / 16000);
      // Nothing is delivered while the gate is shut.
      EXPECT_LT(delivered, recording.size() - 3 * 16000);
    } else if (c.level == 0) {
      EXPECT_NEAR(static_cast<double>(delivered), static_cast<double>(recording.size()), 16000.0 / 60 + 1);
    } else {
      EXPECT_EQ(delivered, 0u);
    }
  }
}

TEST_F(MicrophoneProcessingTest, HalfDuplexTakesTheMixersToneOutOfTheCaptureAndHeadsetKeepsIt) {
  constexpr double kTone = 440, kEcho = 0.3, kLength = 4;
  std::vector<float> tone(static_cast<std::size_t>(kLength * Sound::kRate));
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * kTone * static_cast<double>(i) / Sound::kRate));
  const auto sound = Sound::fromSamples(tone, 1);
  for (const char* mode : {"halfDuplex", "headset"}) {
    SCOPED_TRACE(mode);
    SoundMixer mixer(SoundMixer::Options{.openDevice = false, .loop = &loop});
    Microphone::setEchoReference(mixer.echoReference());
    Microphone::setBackend(std::make_shared<EchoingRoom>(monotonicClock().now(), kTone, kEcho, 0.03, kLength));
    auto mic = Microphone::getMicrophone(-1, &loop);
    mic->setSilenceLevel(0, -1);
    mic->setEchoSuppressionMode(mode);
    std::vector<float> got;
    mic->setSampleHandler([&](std::span<const float> b) { got.insert(got.end(), b.begin(), b.end()); });
    ASSERT_TRUE(mixer.play(sound));
    run(kLength);
    mic->setSampleHandler(nullptr);
    ASSERT_GT(got.size(), 3u * 16000);
    // The last second, once the canceller has converged.
    const double left = rms(got, got.size() - 16000, got.size()) / (kEcho / std::numbers::sqrt2);
    if (std::string(mode) == "halfDuplex")
      EXPECT_LT(left, 0.1) << "the tone is at most -20 dB of its echo";
    else
      EXPECT_GT(left, 0.95);
  }
}

namespace {

// A driver that opens one capture device at a time, as SDL's dummy and disk drivers do: an
// opening fails while an earlier device is not yet closed. Its close waits on `gate` when set.
class OneAtATime : public CaptureBackend {
public:
  bool supported() const override { return true; }
  std::vector<std::string> deviceNames() const override { return {"single"}; }
  std::unique_ptr<CaptureSource> open(int, std::string& error) override {
    if (alive->exchange(true)) {
      error = "Audio device already open";
      return nullptr;
    }
    struct Source : CaptureSource {
      std::shared_ptr<std::atomic<bool>> alive;
      std::shared_ptr<StalledDevice::Gate> gate;
      ~Source() override {
        if (gate) {
          std::unique_lock l(gate->m);
          gate->cv.wait(l, [this] { return gate->open; });
        }
        alive->store(false);
      }
      void drain(std::vector<float>& out) override { out.assign(160, 0.25f); }
    };
    auto s = std::make_unique<Source>();
    s->alive = alive;
    s->gate = gate;
    return s;
  }
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<StalledDevice::Gate> gate;
};

}  // namespace

TEST_F(MicrophoneProcessingTest, AReopenOnAOneDeviceDriverWaitsForThePendingCloseOrFailsAfterTheBound) {
  waitForCaptureCloses();
  auto device = std::make_shared<OneAtATime>();
  Microphone::setBackend(device);
  std::vector<std::string> codes;
  std::size_t delivered = 0;
  for (int i = 0; i < 100; ++i) {
    auto mic = Microphone::getMicrophone(-1, &loop);
    mic->addEventListener(Microphone::STATUS, [&](Event& e) { codes.push_back(std::as_const(e.data())["code"].asString()); });
    mic->setSilenceLevel(0, -1);
    mic->setSampleHandler([&](std::span<const float> b) { delivered += b.size(); });
    ASSERT_TRUE(mic->capturing()) << "reopen " << i;
    loop.step(1.0 / 60);
    mic->setSampleHandler(nullptr);
  }
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(delivered, 100u * 160u);

  // A close that never finishes holds the reopen only for the bound; it fails as a status, and
  // the frames go on.
  waitForCaptureCloses();
  device->gate = std::make_shared<StalledDevice::Gate>();
  auto mic = Microphone::getMicrophone(-1, &loop);
  mic->addEventListener(Microphone::STATUS, [&](Event& e) { codes.push_back(std::as_const(e.data())["code"].asString()); });
  mic->setSampleHandler([](std::span<const float>) {});
  mic->setSampleHandler(nullptr);
  mic->setSampleHandler([](std::span<const float>) {});
  EXPECT_FALSE(mic->capturing());
  EXPECT_EQ(codes, std::vector<std::string>{"openFailed"});
  device->gate->release();
  waitForCaptureCloses();
  mic->setSampleHandler(nullptr);
  mic->setSampleHandler([](std::span<const float>) {});
  EXPECT_TRUE(mic->capturing());
  mic->setSampleHandler(nullptr);
  waitForCaptureCloses();
}
