/*
 * Tests the two halves of the recording path: SoundFormatConverter turns float samples into 16-bit
 * chunks at another rate, and SoundRecorder collects 16-bit data and cuts playable 44.1 kHz sounds
 * out of it. The helpers build byte arrays from plain numbers and read them back, so that
 * expectations can be written as sample values. A converter takes its rates before start(), hands
 * out full chunks during addData() and the remainder on flush(); one case sends its output on
 * through a recorder to check that both agree on scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "WyPlatform/SoundFormatConverter.h"
#include "WyPlatform/SoundRecorder.h"

using lexoria::SoundFormatConverter;
using lexoria::SoundRecorder;

namespace {

std::shared_ptr<platform::ByteArray> recording(const std::vector<int>& samples) {
  auto b = std::make_shared<platform::ByteArray>();
  for (int s : samples) b->writeShort(s);
  return b;
}

// Rewound after writing, so that a reader starts at the first value; recording() leaves its array
// as the writes left it.
platform::ByteArray floats(const std::vector<float>& values) {
  platform::ByteArray b;
  for (float v : values) b.writeFloat(v);
  b.setPosition(0);
  return b;
}

// Reads from a copy, which leaves the position of the caller's array alone. A single odd byte at
// the end would be ignored.
std::vector<int> shorts(const platform::ByteArray& b) {
  platform::ByteArray copy(b.bytes());
  std::vector<int> out;
  while (copy.bytesAvailable() >= 2) out.push_back(copy.readShort());
  return out;
}

// Mono value of frame i of a sound (stored as L, R pairs).
float frame(const platform::Sound& s, std::size_t i) { return s.samples()[2 * i]; }

}  // namespace

TEST(SoundRecorder, NormalizeTable) {
  // The gain is 32767 divided by the largest magnitude, limited to 10. A peak of 100 would ask for
  // 327.67 and gets 10, as do silence and an empty recording, where there is no peak to divide by.
  // The magnitude of -32768 is 32768, which does not fit in 16 bits, so its gain falls just below
  // 1.
  struct Case {
    std::vector<int> samples;
    double amplification;
  } cases[] = {
      {{0, 8192, -100}, 32767.0 / 8192}, {{100, -50}, 10}, {{0, 0, 0}, 10},
      {{32767, 5}, 1},                   {{-32768}, 32767.0 / 32768}, {{}, 10},
  };
  for (const auto& c : cases) {
    SoundRecorder r(recording(c.samples));
    r.normalize();
    EXPECT_DOUBLE_EQ(r.amplification(), c.amplification);
    EXPECT_EQ(r.getBuffer()->position(), r.getBuffer()->length());
  }
}

TEST(SoundRecorder, GetSoundTakesOnlyTheSpanAndResamplesTo44100) {
  // 2 s at 16 kHz: the span 0.5..1.0 is 4000 everywhere, the rest a loud -20000.
  std::vector<int> samples(32000, -20000);
  // At 16000 samples a second, 0.5 s is index 8000 and 1.0 s is index 16000. The loud surroundings
  // make a span that is cut at the wrong place show up in the values.
  for (std::size_t i = 8000; i < 16000; ++i) samples[i] = 4000;
  SoundRecorder r(recording(samples));
  r.setRate(16000);
  EXPECT_DOUBLE_EQ(r.length(), 2);
  auto sound = r.getSound(0.5, 1.0);
  ASSERT_TRUE(sound);
  // Half a second at 44100 is 22050 frames; one more is accepted for rounding at the end. The
  // value check below stops before the final frames.
  ASSERT_GE(sound->frames(), 22050u);
  ASSERT_LE(sound->frames(), 22051u);
  for (std::size_t i = 0; i < 22049; ++i) ASSERT_NEAR(frame(*sound, i), 4000 / 32768.0, 1e-6) << i;

  EXPECT_EQ(r.getSound(3, 4), nullptr);   // past the end
  EXPECT_EQ(r.getSound(1, 1), nullptr);   // empty
  EXPECT_EQ(r.getSound(1.5, 1), nullptr); // reversed
  // A span running past the end stops at the recording's end.
  auto tail = r.getSound(1.5, 10);
  ASSERT_TRUE(tail);
  EXPECT_NEAR(static_cast<double>(tail->frames()), 22050, 1);
}

TEST(SoundRecorder, SpansFromAReplyThatAreNotNumbersOrRunFarPastTheEndAreSafe) {
  SoundRecorder r(recording(std::vector<int>(16000, 1000)));
  r.setRate(16000);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An end however far past the recording gives the whole rest of it.
  for (double end : {1e12, 1e300, inf}) {
    // At 16000 samples a second an end of 1e300 or infinity has no 64-bit sample index, so the end
    // has to be limited to the recording before it becomes an integer. What remains is 0.5 s, or
    // 22050 frames.
    auto sound = r.getSound(0.5, end);
    ASSERT_TRUE(sound) << end;
    EXPECT_NEAR(static_cast<double>(sound->frames()), 22050, 1) << end;
  }
  // Comparisons with NaN are false, so a test for "end not after start" written as end <= start
  // would let these spans through.
  EXPECT_EQ(r.getSound(nan, 1), nullptr);
  EXPECT_EQ(r.getSound(0, nan), nullptr);
  EXPECT_EQ(r.getSound(-inf, 1), nullptr);
  EXPECT_EQ(r.getSound(inf, inf), nullptr);
}

TEST(SoundRecorder, At44100SamplesMapOneForOneWithTheAmplification) {
  const std::vector<int> samples = {0, 1000, -2000, 3276, -3276};
  SoundRecorder r(recording(samples));
  // 32767 / 3276 is about 10.002, so the limit of 10 applies and the expected samples are exact
  // multiples.
  r.normalize();  // peak 3276: tenfold
  auto sound = r.getSound(0, 1);
  ASSERT_TRUE(sound);
  ASSERT_EQ(sound->frames(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_FLOAT_EQ(frame(*sound, i), static_cast<float>(10 * samples[i] / 32768.0));
}

TEST(SoundRecorder, AddDataAppendsAndDisposeClearsOnlyItsOwnBuffer) {
  SoundRecorder own;
  // Whole buffers from their first byte, wherever their position stands.
  platform::ByteArray chunk = *recording({1, 2, 3});
  own.addData(chunk);
  // If addData copied from the current position, this second append would lose the first sample.
  chunk.setPosition(2);
  own.addData(chunk);
  EXPECT_EQ(shorts(*own.getBuffer()), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  own.dispose();
  EXPECT_EQ(own.getBuffer()->length(), 0u);

  auto given = recording({7, 8});
  SoundRecorder wrapped(given);
  wrapped.dispose();
  // The recorder did not create this array, so its two samples of two bytes each must outlive
  // dispose().
  EXPECT_EQ(given->length(), 4u);
}

TEST(SoundFormatConverter, DeliversFullChunksAndAShorterLastOne) {
  std::vector<std::size_t> sizes;
  std::vector<int> all;
  SoundFormatConverter c([&](platform::ByteArray& chunk) {
    EXPECT_EQ(chunk.position(), 0u);
    sizes.push_back(chunk.length());
    for (int s : shorts(chunk)) all.push_back(s);
  }, 1600);
  c.setRateIn(22050);
  c.setRateOut(16000);
  c.start();
  std::vector<float> input(22000);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(0.5 * std::sin(static_cast<double>(i) * 0.01));
  auto bytes = floats(input);
  c.addData(bytes);
  const std::size_t during = sizes.size();
  // The chunk size is in bytes, so 1600 holds 800 samples. 22000 * 16000 / 22050 is about 15964;
  // 19 chunks take 15200 of them and the last 764 or so wait for flush().
  EXPECT_EQ(during, 19u);  // about 15964 samples: 19 full chunks of 800 samples
  c.flush();
  ASSERT_EQ(sizes.size(), during + 1);
  for (std::size_t i = 0; i < during; ++i) EXPECT_EQ(sizes[i], 1600u);
  EXPECT_LT(sizes.back(), 1600u);
  // One sample of slack covers the unfinished output span at the end. Output sample 8000, checked
  // next, corresponds to input 8000 * 22050 / 16000 = 11025.
  EXPECT_NEAR(static_cast<double>(all.size()), 22000 * 16000.0 / 22050, 1);
  // The output follows the input (an average over each output span).
  EXPECT_NEAR(all[8000] / 32767.0, 0.5 * std::sin(8000 * 22050.0 / 16000 * 0.01), 0.01);

  // Fed one sample at a time: the same output.
  std::vector<int> single;
  SoundFormatConverter one([&](platform::ByteArray& chunk) {
    for (int s : shorts(chunk)) single.push_back(s);
  }, 1600);
  one.setRateIn(22050);
  one.setRateOut(16000);
  one.start();
  // One output sample spans about 1.378 input samples, so nearly every span crosses a call here.
  // The part already summed must carry over from one addData to the next for the results to be
  // identical.
  for (float v : input) {
    auto b = floats({v});
    one.addData(b);
  }
  one.flush();
  EXPECT_EQ(single, all);
}

TEST(SoundFormatConverter, ClampsAndTruncatesAndRoundTripsThroughTheRecorder) {
  std::vector<int> out;
  SoundFormatConverter c([&](platform::ByteArray& chunk) {
    for (int s : shorts(chunk)) out.push_back(s);
  }, 64);
  c.start();
  auto bytes = floats({0.5f, -0.25f, 1.5f, -1.5f, 1.0f, -1.0f});
  c.addData(bytes);
  c.flush();
  // Values are scaled by 32767, cut toward zero and limited to the 16-bit range. 0.5 gives 16383.5
  // and so 16383, and -0.25 gives -8191.75 and so -8191. The limit applies after scaling: -1.5
  // reaches -32768, while -1.0 stays at -32767.
  EXPECT_EQ(out, (std::vector<int>{16383, -8191, 32767, -32768, 32767, -32767}));

  // 16-bit data back to float samples at 44.1 kHz.
  std::vector<int> roundIn;
  SoundFormatConverter back([&](platform::ByteArray& chunk) {
    for (int s : shorts(chunk)) roundIn.push_back(s);
  }, 1 << 20);
  back.start();
  const std::vector<float> values = {0.1f, -0.3f, 0.75f, -0.9f};
  auto valueBytes = floats(values);
  back.addData(valueBytes);
  back.flush();
  SoundRecorder r(recording(roundIn));
  auto sound = r.getSound(0, 1);
  ASSERT_TRUE(sound);
  ASSERT_EQ(sound->frames(), values.size());
  // Writing scales by 32767 and reading divides by 32768, which costs up to one step of 1 / 32768,
  // and truncation costs up to another.
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(frame(*sound, i), values[i], 2.0 / 32768);

  EXPECT_EQ(c.channelIn(), 1);
  EXPECT_EQ(c.formatOut(), "int");
  EXPECT_EQ(c.sizeIn(), 4);
  try {
    c.setSizeOut(4);
    // Reached only if setSizeOut did not throw; the explicit try is there to check the message,
    // which EXPECT_THROW cannot do.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "not implemented");
  }
  EXPECT_THROW(c.setFormatIn("int"), std::logic_error);
  SoundFormatConverter zero([](platform::ByteArray&) {}, 16);
  zero.setRateIn(0);
  // The setter accepts a rate of 0; it is start() that rejects it, before a ratio of the two rates
  // is put to use.
  EXPECT_THROW(zero.start(), std::invalid_argument);
  // After dispose nothing is delivered.
  out.clear();
  c.start();
  c.dispose();
  auto more = floats({0.5f});
  c.addData(more);
  c.flush();
  EXPECT_TRUE(out.empty());
}
