// The speech bench: the normaliser cases, the drawing of a result and the converter's stream.
#include <gtest/gtest.h>

#include <filesystem>

#include "BenchFixture.h"
#include "benches/SceneTestSpeakingJudgeAgent.h"
#include "benches/SoundConverterRun.h"
#include "config/PreferenceSaved.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Trace.h"
#include "platform/display/text/TextField.h"
#include "platform/storage/Files.h"
#include "support/speech/ScriptedCapture.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Exercises the speech bench without a real microphone. The fixture puts a scripted capture
// backend in place before start(); on the way out it resets the judge agent first and then removes
// the backend. The scene tests check the normaliser's own test run on entry and the text and graph
// drawn for hand-built recognition results. The last test needs no scene: it feeds one recording
// to the sound converter whole and in pieces and compares the output.
class SpeechBench : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    platform::Microphone::setBackend(std::make_shared<testsupport::speech::ScriptedCapture>());
    start();
    ASSERT_TRUE(reachLogin());
  }
  void TearDown() override {
    SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    BenchFixture::TearDown();
  }
};

TEST_F(SpeechBench, EntryPassesAllTwentyOneNormaliserChecksAndPutsTheSavedLevelBack) {
  PreferenceSaved& saved = Preference::current().saved();
  // Two distinctive levels set before entry. The normaliser checks run while the scene is entered,
  // and the same levels must be found afterwards.
  saved.setRecordingLevel(0.42);
  saved.setRecordingLevelConfidence(0.33);
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestSpeakingJudgeAgent>(SceneTestSpeakingJudgeAgent::NAME);
  ASSERT_TRUE(bench);
  EXPECT_TRUE(trace.contains("SoundInputNormalizer : all 21 tests ok."));
  EXPECT_FALSE(trace.contains("! NG:"));
  EXPECT_DOUBLE_EQ(saved.recordingLevel(), 0.42);
  EXPECT_DOUBLE_EQ(saved.recordingLevelConfidence(), 0.33);
  EXPECT_TRUE(bench->ready());
  EXPECT_TRUE(bench->judgeAgent());
  for (const auto& b : bench->registeredButtons()) EXPECT_TRUE(b->isActive());
}

TEST_F(SpeechBench, WordScoresAreSpacedByTheirCountAndSyllablesWithoutAScoreGetNoBar) {
  struct Case {
    std::size_t words;
    double spacing;
  };
  // Four and six words use the fixed spacing of 200. Seven and eight divide 800 by the number of
  // gaps, giving about 133.3 and 114.3, so that the last word starts at 800.
  for (const Case& c : {Case{4, 200}, Case{6, 200}, Case{7, 800.0 / 6}, Case{8, 800.0 / 7}})
    EXPECT_DOUBLE_EQ(SceneTestSpeakingJudgeAgent::wordSpacing(c.words), c.spacing) << c.words;

  auto bench = enter<SceneTestSpeakingJudgeAgent>(SceneTestSpeakingJudgeAgent::NAME);
  ASSERT_TRUE(bench);
  sonarik::Utterance result;
  std::vector<sonarik::Token> tokens(8);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    tokens[i].written("w" + std::to_string(i));
    tokens[i].confidence(0.456);
  }
  result.tokens(tokens);
  sonarik::SyllableList syllables;
  for (int i = 0; i < 2; ++i) {
    auto s = std::make_shared<sonarik::Syllable>();
    s->vowel(i ? "ae" : "ih");
    // The first syllable spans 100 to 300 with its vowel from 150 to 250; the second follows at
    // 300 to 500 with its vowel from 350 to 450.
    s->startTime(100 + 200 * i);
    s->endTime(300 + 200 * i);
    s->vowelStartTime(150 + 200 * i);
    s->vowelEndTime(250 + 200 * i);
    if (i == 0) s->prosodyScore(0.25);
    syllables.push_back(s);
  }
  result.syllables(syllables);
  bench->drawResult(result, 0.789);
  auto* scores = bench->wordScores();
  // One total followed by two fields per word, its text and its score: 17 children. Word i is
  // therefore at index 1 + 2i and its score at 2 + 2i.
  ASSERT_EQ(scores->numChildren(), 1 + 2 * 8);
  auto total = std::dynamic_pointer_cast<platform::TextField>(scores->getChildAt(0));
  // Scores are cut down to whole percent, not rounded: 0.789 shows as 78, and the words' 0.456 as
  // 45.
  EXPECT_EQ(total->text(), "78");
  // The total is placed at half of count times spacing: 8 * 114.29 / 2, about 457.
  EXPECT_DOUBLE_EQ(total->x(), 8 * 800.0 / 7 / 2);
  auto last = std::dynamic_pointer_cast<platform::TextField>(scores->getChildAt(1 + 2 * 7));
  EXPECT_EQ(last->text(), "w7");
  EXPECT_DOUBLE_EQ(last->x(), 800) << "the last of eight words starts at 800";
  EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(scores->getChildAt(2))->text(), "45");
  // Two vowels, one bar: the second syllable has no prosody score.
  EXPECT_EQ(bench->accentGraph()->numChildren(), 3);

  sonarik::Utterance plain;
  // Four tokens without text or confidence; the result carries no syllables.
  plain.tokens(std::vector<sonarik::Token>(4));
  bench->drawResult(plain, 0.5);
  // The count is still the three from the first drawing, so a result without syllables adds
  // nothing to the graph.
  EXPECT_EQ(bench->accentGraph()->numChildren(), 3) << "no syllables, no accent graph";
}

TEST(SoundConverterRun, PiecesEndingInsideASampleConvertEverySampleOnceInOrder) {
  auto input = platform::readFileBytes(std::filesystem::path(LEXORIA_SOURCE_DIR) /
                                       "resources/Lexoria-QV-resources/contents_root/test_resources/SoundConverter/in.raw");
  ASSERT_TRUE(input);
  const std::string bytes = *input;
  SoundConverterRun whole;
  whole.received(bytes);
  whole.completed();
  SoundConverterRun split;
  // The piece size starts at 3 and runs 3, 22, 155, 1086 and so on. The formula keeps it between 1
  // and 9001, so it cannot become zero and stall the loop.
  std::size_t at = 0, n = 3;
  while (at < bytes.size()) {
    // The last piece is shortened to the bytes that remain.
    const std::size_t len = std::min(n, bytes.size() - at);
    split.received(std::string_view(bytes).substr(at, len));
    at += len;
    n = n * 7 % 9001 + 1;  // odd sizes, most of them cutting a sample
  }
  split.completed();
  ASSERT_TRUE(split.finished());
  EXPECT_EQ(split.output(), whole.output());
  // Input samples take 4 bytes at 22050 Hz and output samples 2 bytes at 16000 Hz. One second,
  // 88200 bytes in, gives 32000 bytes out. The tolerance of 8 bytes allows for four output
  // samples.
  const double expected = static_cast<double>(bytes.size() / 4) * 16000 / 22050 * 2;
  EXPECT_NEAR(static_cast<double>(whole.output().size()), expected, 8);
}

}  // namespace
}  // namespace benchtest
