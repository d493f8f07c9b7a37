/*
 * Tests how sounds are decoded and how the mixer plays them. Sounds come from MP3 files or from
 * constant samples, whose mixed value can be worked out by hand. Positions and end events are
 * checked by stepping the loop under a manual clock, and the mix itself by pulling frames straight
 * from renderFrames. Except in one test that runs both ways, the mixers open no audio device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/audio/SoundMixer.h"
#include "platform/core/Clock.h"

using namespace platform;

namespace {

// A missing file gives an empty vector, not an exception.
std::vector<std::uint8_t> readFile(const std::string& name) {
  std::ifstream in(std::string(LEXORIA_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples are mono, one per frame, so Sound::kRate frames last one second.
std::shared_ptr<Sound> constantSound(std::size_t frames, float value) {
  std::vector<float> s(frames, value);
  return Sound::fromSamples(s, 1);
}

class SoundMixerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Headless even when the runner did not choose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    clock = useManualClock();
  }
  void TearDown() override { setMonotonicClock(nullptr); }
  // Steps the loop at 60 frames per second for `seconds`.
  void run(double seconds) {
    // Rounded, because a product such as 1.1 * 60 need not be exact and cutting it off could lose
    // a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) loop.step(1.0 / 60);
  }
  std::shared_ptr<ManualClock> clock;
  RunLoop loop;
};

}  // namespace

TEST(SoundTest, DecodesMp3ToStereoAt44k) {
  struct Case {
    const char* file;
    double lengthMs;
  } cases[] = {{"tone440_2s.mp3", 2000}, {"tone440_22k_1s.mp3", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = readFile(c.file);
    ASSERT_FALSE(bytes.empty());
    auto s = Sound::fromMp3(bytes);
    // Encoder delay and padding add a few tens of milliseconds.
    EXPECT_NEAR(s->lengthMs(), c.lengthMs, 80);
    EXPECT_EQ(s->samples().size(), s->frames() * 2);
    // A 440 Hz tone at the right rate crosses zero about 880 times a second.
    int crossings = 0;
    const auto& x = s->samples();
    // Samples are interleaved, so steps of two stay on the left channel and a crossing is not
    // counted twice. A 22.05 kHz tone passed off as 44.1 kHz would last half as long and cross
    // about 1760 times a second, failing both checks.
    for (std::size_t i = 2; i < x.size(); i += 2) crossings += (x[i - 2] < 0) != (x[i] < 0);
    EXPECT_NEAR(crossings / (s->lengthMs() / 1000.0), 880, 60);
  }
}

TEST(SoundTest, RejectsBytesThatAreNotMp3) {
  // One repeated byte, 0x41, never has the run of set bits that starts an MP3 frame.
  std::vector<std::uint8_t> junk(4096, 0x41);
  EXPECT_THROW(Sound::fromMp3(junk), std::runtime_error);
  EXPECT_THROW(Sound::fromMp3({}), std::runtime_error);
  auto bytes = readFile("tone440_2s.mp3");
  bytes.resize(200);  // truncated inside the first frames
  EXPECT_THROW(Sound::fromMp3(bytes), std::runtime_error);
}

TEST(SoundTest, FloatSamplesMonoAndStereo) {
  std::vector<float> mono{0.1f, 0.2f, 0.3f};
  auto m = Sound::fromSamples(mono, 1);
  // Each mono sample goes to both the left and the right channel.
  EXPECT_EQ(m->samples(), (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f}));
  auto s = Sound::fromSamples(mono, 2);  // an odd trailing sample is dropped
  EXPECT_EQ(s->frames(), 1u);
  EXPECT_THROW(Sound::fromSamples(mono, 3), std::invalid_argument);
}

// Positions and ends follow the clock, with the dummy device and with no device alike.
TEST_F(SoundMixerTest, ChannelFromOffsetEndsOnceWithAndWithoutDevice) {
  auto mp3 = Sound::fromMp3(readFile("tone440_2s.mp3"));
  auto floats = constantSound(Sound::kRate * 2, 0.25f);
  // The dummy driver has one output device: once the shared mixer holds it, no other opens.
  const bool deviceFree = !(SoundMixer::sharedIfMade() && SoundMixer::sharedIfMade()->available());
  for (bool device : {true, false}) {
    if (device && !deviceFree) continue;
    for (const auto& sound : {mp3, floats}) {
      SCOPED_TRACE(testing::Message() << "device " << device << " length " << sound->lengthMs());
      // Made anew for each sound, so the one output device is released before the next mixer opens
      // it.
      SoundMixer mixer({.openDevice = device, .loop = &loop});
      if (device) {
        EXPECT_TRUE(mixer.available()) << mixer.unavailableReason();
      }
      // Starting 1500 ms into a sound of about two seconds leaves roughly half a second to play.
      auto ch = mixer.play(sound, 1500);
      ASSERT_TRUE(ch);
      int ends = 0;
      ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++ends; });
      EXPECT_GE(ch->position(), 1500);
      run(0.25);
      // A quarter of a second on, the position should be near 1750; the bound leaves 50 ms of
      // slack.
      EXPECT_GE(ch->position(), 1700);
      EXPECT_TRUE(ch->isPlaying());
      EXPECT_EQ(ends, 0);
      // Running for the sound's full length goes well past the half second left, so the end must
      // have come.
      run(sound->lengthMs() / 1000.0);
      EXPECT_EQ(ends, 1);
      EXPECT_FALSE(ch->isPlaying());
      // After the end the position rests at the length and does not run on with the clock.
      EXPECT_DOUBLE_EQ(ch->position(), sound->lengthMs());
      run(1);
      EXPECT_EQ(ends, 1);
    }
  }
}

TEST_F(SoundMixerTest, StopFreezesPositionAndSuppressesTheEnd) {
  SoundMixer mixer({.openDevice = false, .loop = &loop});
  auto ch = mixer.play(constantSound(Sound::kRate, 0.1f));
  int ends = 0;
  ch->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++ends; });
  run(0.5);
  ch->stop();
  const double at = ch->position();
  EXPECT_NEAR(at, 500, 20);
  // Two seconds is longer than the whole one-second sound, so an end event that stop() failed to
  // hold back would show here.
  run(2);
  EXPECT_EQ(ends, 0);
  EXPECT_DOUBLE_EQ(ch->position(), at);
  ch->stop();  // a second stop is harmless
}

TEST_F(SoundMixerTest, RefusesAChannelWhenAllAreTaken) {
  SoundMixer mixer({.openDevice = false, .channelLimit = 2, .loop = &loop});
  auto s = constantSound(Sound::kRate, 0.1f);
  auto a = mixer.play(s);
  auto b = mixer.play(s);
  ASSERT_TRUE(a && b);
  // With both channels busy the new sound is refused; neither playing one is cut off.
  EXPECT_EQ(mixer.play(s), nullptr);
  // Stopping frees the channel at once, with no loop step in between.
  a->stop();
  auto c = mixer.play(s);
  EXPECT_TRUE(c);
  EXPECT_EQ(mixer.activeChannels(), 2u);
  run(1.1);  // both end naturally and free their channels
  EXPECT_EQ(mixer.activeChannels(), 0u);
  EXPECT_TRUE(mixer.play(s));
  EXPECT_EQ(mixer.play(nullptr), nullptr);
}

TEST_F(SoundMixerTest, ListenerMayStartTheNextSoundFromTheEnd) {
  // With a limit of one, the play() inside the listener succeeds only if the ended channel is
  // released before its event is raised.
  SoundMixer mixer({.openDevice = false, .channelLimit = 1, .loop = &loop});
  auto s = constantSound(Sound::kRate / 10, 0.1f);
  std::shared_ptr<SoundChannel> next;
  auto first = mixer.play(s);
  first->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { next = mixer.play(s); });
  run(0.2);
  ASSERT_TRUE(next);  // the ended channel no longer counts against the limit
  EXPECT_TRUE(next->isPlaying());
}

TEST_F(SoundMixerTest, AFailingEndListenerLeavesTheOtherEndsAndIsReported) {
  SoundMixer mixer({.openDevice = false, .loop = &loop});
  auto s = constantSound(Sound::kRate / 10, 0.1f);
  auto a = mixer.play(s);
  auto b = mixer.play(s);
  ASSERT_TRUE(a && b);
  // Both sounds start together and have the same length, so their ends fall due together. The
  // exception from `a` must not keep `b` from its event, and it reaches the loop's error handler
  // once.
  a->addEventListener(SoundChannel::SOUND_COMPLETE, [](Event&) { throw std::runtime_error("listener failed"); });
  int bEnds = 0, errors = 0;
  b->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++bEnds; });
  loop.setErrorHandler([&](std::exception_ptr) { ++errors; });
  run(0.2);
  EXPECT_EQ(bEnds, 1);
  EXPECT_EQ(errors, 1);
}

TEST_F(SoundMixerTest, MixesVolumePanLoopsAndStreams) {
  SoundMixer mixer({.openDevice = false, .loop = &loop});
  auto s = constantSound(10, 0.5f);
  // Room for 30 stereo frames, interleaved: frame f has its left sample at 2 * f and its right one
  // at 2 * f + 1.
  std::vector<float> out(2 * 30);

  // Pan only lowers the far side: at -0.5 the left stays at 0.5 and the right is halved to 0.25. A
  // volume of 2 is held at 1, so it gives 0.5 and not 1.
  struct Case {
    SoundTransform t;
    float left, right;
  } cases[] = {{{1, 0}, 0.5f, 0.5f}, {{0.5, 0}, 0.25f, 0.25f}, {{1, 1}, 0, 0.5f}, {{1, -0.5}, 0.5f, 0.25f}, {{2, 0}, 0.5f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t.volume << "/" << c.t.pan);
    auto ch = mixer.play(s, 0, 0, c.t);
    mixer.renderFrames(out.data(), 30);
    EXPECT_FLOAT_EQ(out[0], c.left);
    EXPECT_FLOAT_EQ(out[1], c.right);
    EXPECT_FLOAT_EQ(out[2 * 9], c.left);
    EXPECT_FLOAT_EQ(out[2 * 10], 0);  // played once, then silence
    // Stopped so that it cannot add to the next case's mix.
    ch->stop();
  }

  // Two loops from frame 5: frames 5..9 twice, then silence; two channels add up.
  auto looped = mixer.play(s, 5 * 1000.0 / Sound::kRate, 2);
  auto plain = mixer.play(s, 0, 0, {0.5, 0});
  mixer.renderFrames(out.data(), 30);
  for (std::size_t f = 0; f < 12; ++f) {
    // Five frames played twice last ten frames at 0.5, and the plain sound adds 0.25 for its ten,
    // which makes 0.75 up to frame 9. If the second pass began at frame 0 instead of 5, frame 10
    // would still sound and fail.
    const float expect = (f < 10 ? 0.5f : 0) + (f < 10 ? 0.25f : 0);
    EXPECT_FLOAT_EQ(out[2 * f], expect) << "frame " << f;
  }
  // Both are stopped so that the stream below is rendered alone.
  looped->stop();
  plain->stop();

  auto stream = mixer.openStream();
  const float a[] = {0.1f, 0.2f, 0.3f, 0.4f};
  // Four interleaved values make two stereo frames.
  stream->push(a);
  stream->setPaused(true);
  // A paused stream gives silence and keeps its queue. The 0 also shows that renderFrames
  // overwrites the buffer, which held 0.75 here.
  mixer.renderFrames(out.data(), 4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(stream->queuedFrames(), 2u);
  stream->setPaused(false);
  stream->setVolume(0.5);
  mixer.renderFrames(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.05f);
  // Index 3 is the right sample of the second frame, 0.4 * 0.5. The queue is then dry, and the
  // rest of the request is filled with silence.
  EXPECT_FLOAT_EQ(out[3], 0.2f);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(stream->queuedFrames(), 0u);
}

