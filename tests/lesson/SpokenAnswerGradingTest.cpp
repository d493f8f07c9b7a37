// The data players grade spoken answers by the speaking judge's rules, installed here for every
// test as the start-up installs them; without rules a spoken answer fails.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"
#include "lesson/lessonDataPlayer/SpokenAnswerGrading.h"
#include "speech/SpeechGrading.h"

using namespace lexoria;

namespace {

void installJudgeRules() { SpokenAnswerGrading::install({&SpeechGrading::isOK, &SpeechGrading::resultBoardResult}); }

class JudgeRules : public ::testing::Environment {
public:
  void SetUp() override { installJudgeRules(); }
};
[[maybe_unused]] const auto* const kJudgeRules = ::testing::AddGlobalTestEnvironment(new JudgeRules);

}  // namespace

TEST(SpokenAnswerGrading, WithoutRulesEverySpokenAnswerFails) {
  SpokenAnswerGrading::install({});
  EXPECT_FALSE(SpokenAnswerGrading::installed());
  auto player = LessonDataPlayerPatternPractice::create(
      nullptr, lessontest::json(R"({"lessonMeta": {"lessonId": "R201604PPZA02"}, "lessonData": {"parts": []}})"),
      "R201604PPZA02");
  player->addResultForSpeechWithTime(0.9, 1, 1);
  const auto rows = player->getResultForResultBoardContent();
  installJudgeRules();
  ASSERT_EQ(player->results().size(), 1u);
  EXPECT_EQ(player->results()[0].result, LessonDataPlayer::RESULT_INCORRECT);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["result"].asString(), "RESULT_SPEECH_NG");
}
