/*
 * Pins down how a confidence or an error id becomes a rank, and what the ranks and microphone
 * failures look like to the user. Scores go through the bands of the current course when the
 * summary has an entry for it, and otherwise through built-in ones. Ranks also travel as texts,
 * which the study-history and picture lookups take as keys. Bands and host are installed globally,
 * so the fixture clears them after each test, while the dialog test reads texts and presses
 * buttons through a recording host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "JudgeTestSupport.h"
#include "speech/ReadAloudErrorCode.h"
#include "speech/SpeakingJudgeUtil.h"
#include "speech/SpeechGrading.h"

using namespace lexoria;
using J = SpeakingJudgeUtil;

namespace {

std::shared_ptr<const Summary> summaryWith(std::vector<Confidence> confidence) {
  auto s = std::make_shared<Summary>();
  s->confidence = std::move(confidence);
  return s;
}

// Entries are grade, lower bound, upper bound. They are stricter than the built-in bands at the
// bottom: 0.35 falls in grade 1 here, which is NotGood, but is Ok by the built-in limit of 0.3.
// The tests use that value to tell which set was applied.
const std::vector<SM_Range> kCourseBands{{4, 0.8, 1}, {3, 0.6, 0.8}, {2, 0.4, 0.6}, {1, 0, 0.4}};

class RankTest : public ::testing::Test {
protected:
  // Both settings are process-wide. Left in place, they would grade the next test by this one's
  // bands or send its dialogs to this one's host.
  void TearDown() override {
    SpeechConfidenceBands::setSource({});
    SpeechHost::install(nullptr);
  }
  void bands(std::vector<Confidence> list, std::optional<std::uint32_t> course) {
    // The lambdas hold copies of the list and the course, because they are called long after this
    // function has returned. The empty middle entry is the short-term summary, which these ranks
    // do not need.
    SpeechConfidenceBands::setSource({[list] { return summaryWith(list); }, {}, [course] { return course; }});
  }
};

}  // namespace

TEST_F(RankTest, BuiltInBands) {
  bands({}, std::nullopt);
  struct Case {
    double score;
    Rank rank;
    bool ok;
  } cases[] = {{0.7, Rank::Super, true},   {0.69999, Rank::Good, true}, {0.5, Rank::Good, true},
               {0.3, Rank::Ok, true},      {0.2999, Rank::NotGood, false}, {0, Rank::NotGood, false},
               {1, Rank::Super, true},     {1.2, Rank::NotGood, false},   {-0.1, Rank::NotGood, false},
               {std::nan(""), Rank::NotGood, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(J::getRankFromScore(c.score), c.rank);
    EXPECT_EQ(J::isOK(c.score), c.ok);
  }
}

TEST_F(RankTest, CourseBandsOnlyForTheCurrentCourse) {
  // The entry for course 7 comes first, so a lookup by position instead of by course id would
  // grade by the wrong bands.
  bands({{7, {{4, 0.9, 1}}}, {3, kCourseBands}}, 3);
  // 0.45 is Ok under both sets of bands; the checks at 0.35 are the ones that prove the course
  // bands are in use.
  EXPECT_EQ(J::getRankFromScore(0.45), Rank::Ok);
  EXPECT_EQ(J::getRankFromScore(0.35), Rank::NotGood);
  EXPECT_FALSE(J::isOK(0.35));
  // The data players grade by the same bands.
  EXPECT_EQ(SpeechGrading::rankOf(0.35), Rank::NotGood);
  // The same bands stored under another course, or no stored course: the built-in ones.
  bands({{5, kCourseBands}}, 3);
  EXPECT_EQ(J::getRankFromScore(0.35), Rank::Ok);
  bands({{3, kCourseBands}}, std::nullopt);
  EXPECT_EQ(J::getRankFromScore(0.35), Rank::Ok);
}

TEST(Rank, EveryRankRoundTripsThroughItsText) {
  std::set<std::string> names;
  for (Rank r : {Rank::Super, Rank::Good, Rank::Ok, Rank::NotGood, Rank::TooLoud, Rank::TooSmall, Rank::Error,
                 Rank::Fatal}) {
    const std::string name = rankName(r);
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    EXPECT_EQ(name.rfind("SpeakingJudgeUtility.Rank.", 0), 0u) << name;
    EXPECT_EQ(rankFromName(name), r) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(rankName(Rank::NotGood), "SpeakingJudgeUtility.Rank.NotGood");
  // A text with the right prefix but an unknown rank gives no value; it is not mapped to a default
  // rank.
  EXPECT_EQ(rankFromName("SpeakingJudgeUtility.Rank.Great"), std::nullopt);
  EXPECT_EQ(rankFromName(""), std::nullopt);
}

// Repeats the limits through SpeechGrading, which must agree with the judge: both give Good just
// under 0.7 and NotGood just under 0.3.
TEST_F(RankTest, BuiltInBandsGiveTheRankOfAConfidence) {
  bands({}, std::nullopt);
  const struct {
    double confidence;
    Rank rank;
  } cases[] = {{1, Rank::Super}, {0.7, Rank::Super}, {0.69, Rank::Good}, {0.5, Rank::Good}, {0.3, Rank::Ok},
               {0.29, Rank::NotGood}, {-0.1, Rank::NotGood}, {std::nan(""), Rank::NotGood}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confidence);
    EXPECT_EQ(SpeechGrading::rankOf(c.confidence), c.rank);
  }
}

TEST(SpeechConfidenceBandsTest, StoredCourseIdsBeyond32BitsNameNoCourse) {
  using platform::Value;
  // Fractions are cut, so 7.9 names course 7. 4294967295 is the largest 32-bit id and one more
  // names none. The range has to be tested before the conversion, because casting a double that
  // does not fit an unsigned integer is undefined behaviour in C++. Text is refused even when it
  // spells a number.
  const std::pair<Value, std::optional<std::uint32_t>> cases[] = {
      {Value::object({{"courseId", 5}}), 5u},
      {Value::object({{"courseId", 7.9}}), 7u},
      {Value::object({{"courseId", 4294967295.0}}), 4294967295u},
      {Value::object({{"courseId", 4294967296.0}}), std::nullopt},
      {Value::object({{"courseId", 1e300}}), std::nullopt},
      {Value::object({{"courseId", std::nan("")}}), std::nullopt},
      {Value::object({{"courseId", -1}}), std::nullopt},
      {Value::object({{"courseId", "5"}}), std::nullopt},
      {Value(), std::nullopt},
  };
  for (const auto& [info, id] : cases) EXPECT_EQ(SpeechConfidenceBands::courseIdOf(info), id) << info.toString();
}

TEST_F(RankTest, RanksFromErrorsAndTokenScores) {
  bands({}, std::nullopt);
  struct Case {
    const char* id;
    Rank rank;
  } cases[] = {{"reject_reason_inputtimeout", Rank::TooSmall},
               {"reject_reason_no_segment", Rank::TooSmall},
               {"reject_reason_under_appconfidencethreshold", Rank::NotGood},
               {"reject_reason_server_reject", Rank::NotGood},
               {"reject_reason_grammar_wildcard_only", Rank::NotGood},
               {"error_server_500", Rank::Fatal},
               {"error_network_connection", Rank::Fatal},
               {"reject_reason_error_server_98", Rank::Fatal}};
  for (const auto& c : cases) EXPECT_EQ(J::getRankFromError(c.id, nullptr), c.rank) << c.id;

  struct Token {
    double score;
    int points;
  } tokens[] = {{0.7, 3}, {0.69, 2}, {0.5, 2}, {0.3, 1}, {0.29, 0}};
  for (const auto& t : tokens) EXPECT_EQ(J::calculateTokenScore(t.score), t.points) << t.score;

  EXPECT_EQ(J::clearedForStudyHistoryFromRank(J::RANK_OK), 1u);
  EXPECT_EQ(J::clearedForStudyHistoryFromRank(J::RANK_TOOLOUD), 0u);
  EXPECT_EQ(J::scoreForStudyHistoryFromRank(J::RANK_GOOD), 2);
  // The size picks the first part of the picture name and the rank its ending. Not every rank has
  // its own ending: a small TooSmall and a big Fatal both use the NotGood picture, while a big
  // TooLoud has one of its own.
  EXPECT_EQ(J::getImageName(J::RANK_OK, J::SIZE_ICON), "Pt_Speaking_ResultIcon_OK");
  EXPECT_EQ(J::getImageName(J::RANK_TOOSMALL, J::SIZE_SMALL), "Pt_Speaking_ResultDisplay_NotGood");
  EXPECT_EQ(J::getImageName(J::RANK_TOOLOUD, J::SIZE_BIG), "Pt_Speaking_ResultComment_TooLoud");
  EXPECT_EQ(J::getImageName(J::RANK_FATAL, J::SIZE_BIG), "Pt_Speaking_ResultComment_NotGood");
  EXPECT_EQ(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::RECORDED_VOICE_NOT_EXIST), "QV01E-0018-0002");
  // The argument is appended to the fixed prefix as it stands, without a check against known
  // codes.
  EXPECT_EQ(ReadAloudErrorCode::getErroeCode("any"), "QV01E-any");
}

TEST_F(RankTest, MicrophoneDialogTextsByReasonAndOsKind) {
  const std::string start = "音声認識のためのマイクが利用できません。\n";
  const std::string notConnected =
      "マイクが\u3000接続されていません。\nマイクを\u3000接続して\u3000「マイクを再確認」ボタンを\u3000おしてね。";
  struct Case {
    const char* reason;
    const char* os;
    std::string text;
  } cases[] = {
      {"Microphone not supported.", "OS_Unknown", start + "このデバイスではマイクを利用できません。"},
      {"Permisson for microphones not granted.", "OS_Windows",
       start + "このアプリケーションでのマイクの利用を許可してください。\nマイクを接続して「マイクを再確認」ボタンを押してください。"},
      {"Microphone muted.", "OS_Mac",
       start + "マイクが「ミュート」になっています。設定を確認してください。\nマイクを接続して「マイクを再確認」ボタンを押してください。"},
      {"Opening default microphone device failed.", "OS_Mac", notConnected},
      {"MicrophoneManager::openMicrophone failed.", "OS_Windows", notConnected},
      {"MicrophoneManager::openMicrophone failed.", "OS_Mac",
       start + "エラーがおきました(MicrophoneManager::openMicrophone failed.)"},
  };
  auto host = std::make_shared<judgetest::RecordingHost>();
  SpeechHost::install(host);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason) + " " + c.os);
    host->os = c.os;
    // Drops the previous round's dialog, whose handlers refer to counters that no longer exist.
    host->dialogs.clear();
    int retried = 0, aborted = 0;
    J::showMicrophoneNotAvailableDialog(c.reason, [&] { ++retried; }, [&] { ++aborted; });
    ASSERT_EQ(host->dialogs.size(), 1u);
    const auto& d = host->dialogs[0];
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.labels, (std::vector<std::string>{"マイクを再確認", "ホームにもどる"}));
    // -1 is no button's index, so neither choice is preselected.
    EXPECT_EQ(d.highlighted, -1);
    // Button 0 retries and button 1 leaves. Each handler returns true, and the counters below show
    // that it ran its own action exactly once.
    EXPECT_TRUE(d.buttons(0));
    EXPECT_TRUE(d.buttons(1));
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(aborted, 1);
  }

  host->dialogs.clear();
  std::vector<std::string> pressed;
  J::showSonarikFatalErrorDialog([&] { pressed.push_back("retry"); }, [&] { pressed.push_back("home"); });
  ASSERT_EQ(host->dialogs.size(), 1u);
  const auto& d = host->dialogs[0];
  EXPECT_EQ(d.title, "音声認識のエラー");
  // Compares the tail in bytes. The full-width brackets take several bytes each in UTF-8, so the
  // length is taken from the string and not counted by hand.
  EXPECT_EQ(d.text.substr(d.text.size() - std::string("\n（505）").size()), "\n（505）");
  EXPECT_EQ(d.labels, (std::vector<std::string>{"やりなおす", "ホームにもどる"}));
  // This dialog answers through textButtons, not through the buttons handler used above.
  d.textButtons(0);
  d.textButtons(1);
  EXPECT_EQ(pressed, (std::vector<std::string>{"retry", "home"}));
}

// The judge's text constants and the enum's texts are defined separately, so a change to one must
// be made to the other or lookups by text stop matching.
TEST(RankTexts, TheJudgesRankTextsAreTheEnumsTexts) {
  const struct {
    Rank rank;
    const char* text;
  } cases[] = {{Rank::Super, J::RANK_SUPER},     {Rank::Good, J::RANK_GOOD},         {Rank::Ok, J::RANK_OK},
               {Rank::NotGood, J::RANK_NOTGOOD}, {Rank::TooLoud, J::RANK_TOOLOUD},   {Rank::TooSmall, J::RANK_TOOSMALL},
               {Rank::Error, J::RANK_ERROR},     {Rank::Fatal, J::RANK_FATAL}};
  for (const auto& c : cases) {
    EXPECT_EQ(rankName(c.rank), c.text);
    EXPECT_EQ(rankFromName(c.text), c.rank);
  }
  // A text that names no rank passes nothing and scores nothing.
  EXPECT_EQ(J::clearedForStudyHistoryFromRank("SpeakingJudgeUtility.Rank.Great"), 0u);
  EXPECT_EQ(J::scoreForStudyHistoryFromRank(""), 0);
  // The picture lookup does have a default: an unknown rank text gets the NotGood icon.
  EXPECT_EQ(J::getImageName("?", J::SIZE_ICON), "Pt_Speaking_ResultIcon_NotGood");
}
