/*
 * Checks how a recording's peak corrects the saved microphone level. analyze() measures the peak
 * and clipping, then adjustMicrophoneGain() writes a new level and confidence into the preferences
 * and returns the change in level, so analyze() has to come first. The recordings are a few
 * synthetic samples, which lets each expected peak be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "config/PreferenceSaved.h"
#include "platform/data/ByteArray.h"
#include "speech/SoundInputNormalizer.h"
#include "support/TempAppFolders.h"

using namespace lexoria;

namespace {

// 0, -0.75a, 0.85a, -a, 0.85a, -0.75a of full scale (with the clipping pair a, -a after the
// fourth sample), each truncated toward zero.
platform::ByteArray recording(double a, bool clipping = false) {
  std::vector<double> shape{0, -0.75, 0.85, -1, 0.85, -0.75};
  // Inserted after the -a sample, the pair makes three extreme samples in a row: -a, a, -a.
  if (clipping) shape.insert(shape.begin() + 4, {1.0, -1.0});
  platform::ByteArray b;
  for (double s : shape) b.writeShort(static_cast<int>(s * a * 32767));
  return b;
}

class NormalizerTest : public ::testing::Test {
protected:
  testsupport::TempAppFolders folders_{"lexoria-normalizer"};
};

}  // namespace

TEST_F(NormalizerTest, MovesTheLevelTowardAPeakOf60Percent) {
  struct Case {
    double level, confidence, a;
    bool clipping;
    double peak, levelAfter, confidenceAfter;
    // Peaks are sample / 32768, so a = 0.6 gives 19660 / 32768 = 0.59998. Higher confidence means
    // a smaller step: for a = 0.3 the expected level is 0.5 + 0.5 * 0.3 * log10(0.6 / 0.3) =
    // 0.54516, and at confidence 1 nothing moves. Near silence closes half the gap to 1, as 0.995
    // becoming 0.9975 shows. Confidence moves by 0.1, up inside the window and down outside, but
    // not below 0.
    bool clips;
  } cases[] = {
      {0.5, 0.7, 0.6, false, 0.59998, 0.5, 0.8, false},
      {0.5, 1, 1, false, 0.99997, 0.5, 0.9, false},
      {0.5, 0.2, 0, false, 0, 0.75, 0.1, false},
      {0.5, 0.7, 0.3, false, 0.29999, 0.54516, 0.6, false},
      {0.5, 0.7, 0.85, false, 0.84995, 0.47731, 0.6, false},
      {0.5, 0.4, 0.0001, false, 0.0000916, 0.75, 0.3, false},
      {0.5, 0.4, 0.6, true, 0.59998, 0.5, 0.5, true},
      {0.995, 0, 0.0001, false, 0.0000916, 0.9975, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("a=" + std::to_string(c.a) + (c.clipping ? " clipping" : ""));
    PreferenceSaved saved;
    saved.setRecordingLevel(c.level);
    saved.setRecordingLevelConfidence(c.confidence);
    SoundInputNormalizer n(saved);
    n.verbose = false;
    auto rec = recording(c.a, c.clipping);
    ASSERT_TRUE(n.analyze(rec));
    // The recording comes back rewound, ready for its next reader.
    EXPECT_EQ(rec.position(), 0u);
    EXPECT_NEAR(n.analyzedPeak, c.peak, 1e-5);
    const double change = n.adjustMicrophoneGain();
    EXPECT_NEAR(saved.recordingLevel(), c.levelAfter, 0.001);
    EXPECT_NEAR(change, c.levelAfter - c.level, 0.001);
    EXPECT_NEAR(saved.recordingLevelConfidence(), c.confidenceAfter, 1e-9);
    // Clipping is not judged by loudness: a lone full-scale peak is not reported, while a repeated
    // one at 0.6 is.
    EXPECT_EQ(n.isClipping(), c.clips);
  }
}

TEST_F(NormalizerTest, WindowBoundsAndAnEmptyRecording) {
  PreferenceSaved saved;
  SoundInputNormalizer n(saved);
  n.verbose = false;
  auto peakOf = [](int sample) {
    platform::ByteArray b;
    b.writeShort(sample);
    return b;
  };
  // The window's lower bound is inside, its upper bound outside.
  auto inside = peakOf(13108);  // 0.40002
  ASSERT_TRUE(n.analyze(inside));
  EXPECT_EQ(n.adjustMicrophoneGain(), 0);
  auto justInside = peakOf(26214);  // 0.79998
  ASSERT_TRUE(n.analyze(justInside));
  EXPECT_EQ(n.adjustMicrophoneGain(), 0);
  auto outside = peakOf(26215);  // 0.80002
  ASSERT_TRUE(n.analyze(outside));
  // The two hits before this raised the confidence, which shrinks the step but leaves enough of it
  // for the level to drop.
  EXPECT_LT(n.adjustMicrophoneGain(), 0);
  platform::ByteArray empty;
  const double level = saved.recordingLevel();
  EXPECT_FALSE(n.analyze(empty));
  // An empty recording has no peak to learn from, so the saved level must survive it.
  EXPECT_EQ(saved.recordingLevel(), level);
}
