/*
 * Checks the records that hold a speaking answer's result and the per-part model that owns vectors
 * of them. The tests go from the table that maps a part type to a result kind, through the record
 * defaults, to how a part passes retry and voice updates on to the vector its type selects. The
 * update tests keep their own shared pointer to the vector they hand over and read the changes
 * back through it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lesson/speakingResult/BPartResultModel.h"
#include "lesson/speakingResult/ScenePronounceBPartTypeId.h"
#include "platform/audio/Sound.h"

using namespace lexoria;

namespace {

// The tests compare only the pointer and never the audio, so ten equal samples will do.
std::shared_ptr<platform::Sound> someSound() {
  std::vector<float> samples(10, 0.1f);
  return platform::Sound::fromSamples(samples);
}

// Gives a record with retry off, score 50, added score 10, response time 1200, 2 speeches and
// confidence 0.5. Without a third argument the voice is null.
template <class Record>
std::shared_ptr<Record> rec(int part, int q, std::shared_ptr<platform::Sound> voice = {}) {
  return std::make_shared<Record>(part, q, std::move(voice), false, 50, 10, 1200, 2, 0.5);
}

}  // namespace

TEST(ScenePronounceBPartTypeId, ClassifiesEveryType) {
  struct Case {
    int type;
    const char* kind;
    bool limited;
  };
  // Kind and time limit vary separately: 7 and 9 are charts with a limit, 10 and 11 charts without
  // one. 4 and 12 lie just outside the range 5 to 11 and have neither.
  const Case cases[] = {{4, "", false},
                        {5, "ResultChartList", true},
                        {6, "ResultChartList", true},
                        {7, "ResultChartType", true},
                        {8, "ResultChartList", true},
                        {9, "ResultChartType", true},
                        {10, "ResultChartType", false},
                        {11, "ResultChartType", false},
                        {12, "", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScenePronounceBPartTypeId::getResultType(c.type), c.kind) << c.type;
    EXPECT_EQ(ScenePronounceBPartTypeId::isTimeLimitType(c.type), c.limited) << c.type;
  }
}

TEST(SpeakingResultRecord, ConfidenceDefaultsToNotJudged) {
  // The ninth argument, the confidence, is left out here and reads back as -1.
  ScenePronounceResultChartTypeModel free(3, 1, nullptr, false, 0, 0, 0, 4);
  EXPECT_EQ(free.confidense(), -1);
  EXPECT_EQ(free.speechNum(), 4);
  // An explicit confidence of 0 stays 0, so a judged zero can be told from the -1 of an unjudged
  // answer.
  ScenePronounceResultListTypeModel judged(1, 2, nullptr, true, 75, 10, 900, 1, 0);
  EXPECT_EQ(judged.confidense(), 0);
  EXPECT_EQ(judged.scorePoint(), 75);
  EXPECT_EQ(judged.addScorePoint(), 10);
  EXPECT_EQ(judged.responseTime(), 900);
}

TEST(SpeakingResultRecord, UpdatesReachEveryMatchingRecordOfTheKindOnly) {
  auto voice = someSound();
  BPartResultModel part(2, ScenePronounceBPartTypeId::PART_TYPE_ID_RESPONSE_INPUT_LIST, 0);
  // Question 2 appears twice, so an update that stopped at the first match would leave index 2
  // unchanged and fail the loop below.
  auto list = std::make_shared<BPartResultModel::ListList>(BPartResultModel::ListList{
      rec<ScenePronounceResultListTypeModel>(2, 1, voice), rec<ScenePronounceResultListTypeModel>(2, 2, voice),
      rec<ScenePronounceResultListTypeModel>(2, 2, voice)});
  part.setResultListTypeModel(list);
  EXPECT_EQ(part.resultListTypeModel(), list) << "the vector is adopted, not copied";
  // The chart vector was never set, yet its getter gives a pointer to an empty vector, not null.
  EXPECT_TRUE(part.resultChartTypeModellist()->empty());

  part.updateRetryFlg(true, 2);
  part.updateSoundFlg(nullptr, 2);
  EXPECT_FALSE((*list)[0]->retryFlg());
  EXPECT_EQ((*list)[0]->recVoice(), voice);
  for (int i : {1, 2}) {
    EXPECT_TRUE((*list)[static_cast<std::size_t>(i)]->retryFlg());
    EXPECT_EQ((*list)[static_cast<std::size_t>(i)]->recVoice(), nullptr);
    EXPECT_EQ((*list)[static_cast<std::size_t>(i)]->scorePoint(), 50) << "a retry keeps the first-pass score";
  }

  // Record 0 is the one whose flag is still false, so a stray write would show there.
  part.updateRetryFlg(true, 9);
  EXPECT_FALSE((*list)[0]->retryFlg()) << "an unknown number changes nothing";
}

TEST(SpeakingResultRecord, PartTypeWithoutKindIgnoresUpdates) {
  auto voice = someSound();
  // The record's question number does match the updates below; it is the part type alone that
  // keeps them from reaching it.
  for (int type : {4, 12}) {
    BPartResultModel part(1, type, 0);
    auto chart = std::make_shared<BPartResultModel::ChartList>(
        BPartResultModel::ChartList{rec<ScenePronounceResultChartTypeModel>(1, 1, voice)});
    part.setResultChartTypeModel(chart);
    part.updateRetryFlg(true, 1);
    part.updateSoundFlg(nullptr, 1);
    EXPECT_FALSE((*chart)[0]->retryFlg()) << type;
    EXPECT_EQ((*chart)[0]->recVoice(), voice) << type;
  }
}

TEST(SpeakingResultRecord, ChartPartUpdatesChartVectorAndEmptyVectorHasNoRows) {
  BPartResultModel part(3, ScenePronounceBPartTypeId::PART_TYPE_ID_DESCRIPTION_APPROACH_CHART, 0);
  part.setResultChartTypeModel(std::make_shared<BPartResultModel::ChartList>());
  part.updateRetryFlg(true, 1);
  EXPECT_TRUE(part.resultChartTypeModellist()->empty());
  EXPECT_TRUE(part.resultListTypeModel()->empty());

  auto voice = someSound();
  // This record starts without a voice, so the equality below can only come from the update.
  auto chart = std::make_shared<BPartResultModel::ChartList>(
      BPartResultModel::ChartList{rec<ScenePronounceResultChartTypeModel>(3, 1)});
  part.setResultChartTypeModel(chart);
  part.updateSoundFlg(voice, 1);
  EXPECT_EQ((*chart)[0]->recVoice(), voice);
}
