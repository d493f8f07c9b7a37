/*
 * Drives the timed speaking players with small JSON lessons. A player is created from a document,
 * a lesson id and a step callback; createQue then fills the queue, and next hands out one part per
 * call until it reports the finish. Result records and the media list work without a queue, so
 * their tests skip createQue. Steps and errors are collected as strings, which lets a test compare
 * a whole run at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "platform/data/Json.h"

using namespace lexoria;

namespace {

// The parts text is pasted in as raw JSON, so it must be a valid array. A parse error marks the
// test as failed but does not stop it, because EXPECT_TRUE carries on.
platform::Value doc(const std::string& lessonId, const std::string& parts) {
  auto r = platform::parseJson(R"({"lessonMeta": {"lessonId": ")" + lessonId + R"(", "lessonName": "Shop talk"},
                                  "lessonData": {"parts": )" + parts + "}}");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

// Notes each callback as step:partNo/tag, for example next:2/a, or as the step name alone when no
// part is passed, as at the finish. The callback captures this, so a Steps object must outlive the
// player's use of it; the tests declare it before the player.
struct Steps {
  std::vector<std::string> seen;
  LessonDataPlayerTimedSpeaking::StepCallback callback() {
    return [this](platform::Value* part, PartStep step) {
      const std::string kind(nameOf(step));
      seen.push_back(part ? kind + ":" + std::as_const(*part)["partNo"].toString() + "/" +
                                std::as_const(*part)["tag"].asString()
                          : kind);
    };
  }
};

// The reporter is static and captures this, so the destructor has to clear it; otherwise a later
// error would be written into a destroyed object.
struct ErrorCapture {
  std::vector<std::string> codes;
  ErrorCapture() {
    LessonDataPlayerTimedSpeaking::setErrorReporter([this](const std::string& c) { codes.push_back(c); });
  }
  ~ErrorCapture() { LessonDataPlayerTimedSpeaking::setErrorReporter({}); }
};

constexpr const char* kId = "R201604SCSC01";

}  // namespace

TEST(TimedSpeakingPlayer, QueuesFromStartNumberInDocumentOrder) {
  Steps steps;
  auto player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(
      doc(kId, R"([{"partNo": 0, "partType": 5, "tag": "zero"}, {"partNo": 2, "partType": 7, "tag": "a"},
                   {"partNo": 1, "partType": 8, "tag": "b"}, {"partNo": 2, "partType": 9, "tag": "c"}])"),
      kId, steps.callback());
  // Part 0 is below the start number and is left out. The other three keep their document order 2,
  // 1, 2 and are not sorted by number.
  player->createQue(1);
  EXPECT_EQ(player->lessonName(), "Shop talk");
  EXPECT_EQ(player->stockLessonQueueData().size(), 3u);
  EXPECT_EQ(player->nowPartNo(), 1) << "the start number until the first part runs";
  // Unlike the number, the type is already that of the first queued part, the one tagged a.
  EXPECT_EQ(player->nowPartType(), 7);

  player->next();
  EXPECT_EQ(player->nowPartNo(), 2);
  EXPECT_TRUE(player->isLast()) << "isLast compares numbers: the last queued part is also number 2";
  player->next();
  EXPECT_EQ(player->nowPartType(), 8);
  EXPECT_FALSE(player->isLast());
  player->next();
  EXPECT_TRUE(player->isLast());
  player->next();
  EXPECT_EQ(steps.seen, (std::vector<std::string>{"next:2/a", "next:1/b", "next:2/c", "finish"}));
  EXPECT_EQ(player->nowPartNo(), 2) << "the last part's values stay after finish";

  // Two parts have number 2; the lookup gives the first of them, although c was the last to run.
  EXPECT_EQ(std::as_const(*player->getNowData(2))["tag"].asString(), "a");
  // Part 0 is in the document but was never queued, and looking it up gives null.
  EXPECT_EQ(player->getNowData(0), nullptr);
}

TEST(TimedSpeakingPlayer, SinglePartIsLastBeforeFirstNext) {
  Steps steps;
  auto player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerDescription>(
      doc(kId, R"([{"partNo": 1, "partType": 10}])"), kId, steps.callback());
  player->createQue(1);
  // The start number 1 equals the number of the only queued part, so the comparison holds before
  // anything has run.
  EXPECT_TRUE(player->isLast());

  // Here the final part has the lower number: after the first next, 2 differs from 1, and after
  // the second the numbers agree. Last therefore means the end of the queue, not the highest
  // number.
  auto reversed = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(
      doc(kId, R"([{"partNo": 2, "partType": 5}, {"partNo": 1, "partType": 6}])"), kId, steps.callback());
  reversed->createQue(1);
  reversed->next();
  EXPECT_FALSE(reversed->isLast());
  reversed->next();
  EXPECT_TRUE(reversed->isLast());
}

TEST(TimedSpeakingPlayer, NoQueuedPartReportsThePlayersCode) {
  struct Case {
    bool description;
    const char* parts;
    const char* code;
  };
  // An empty list and a list whose only part is below the start number count as the same error.
  // The description player reports a code of its own.
  const Case cases[] = {{false, "[]", "QV01E-0017-0001"},
                        {false, R"([{"partNo": 0, "partType": 5}])", "QV01E-0017-0001"},
                        {true, "[]", "QV01E-0007-0001"}};
  for (const auto& c : cases) {
    // Made anew for each row, so a code reported in one row cannot count in the next.
    ErrorCapture errors;
    Steps steps;
    std::shared_ptr<LessonDataPlayerTimedSpeaking> player;
    if (c.description)
      player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerDescription>(doc(kId, c.parts), kId, steps.callback());
    else
      player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(doc(kId, c.parts), kId, steps.callback());
    player->createQue(1);
    EXPECT_EQ(errors.codes, std::vector<std::string>{c.code}) << c.parts;
    EXPECT_TRUE(player->stockLessonQueueData().empty());
  }
}

TEST(TimedSpeakingPlayer, PartRecordsAppendedAndFirstFound) {
  Steps steps;
  auto player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(
      doc(kId, R"([{"partNo": 1, "partType": 5}])"), kId, steps.callback());
  EXPECT_EQ(player->getPartResultModel(2), nullptr);
  auto first = std::make_shared<BPartResultModel::ListList>();
  // Both records are for part 2, which the document does not contain. The second is added beside
  // the first and does not replace it, and the lookup by number returns the first.
  player->setResultListTypeModel(2, 5, 0, first);
  player->setResultChartTypeModel(2, 7, 0, std::make_shared<BPartResultModel::ChartList>());
  ASSERT_EQ(player->resultModelList().size(), 2u);
  EXPECT_EQ(player->getPartResultModel(2)->resultListTypeModel(), first);
  EXPECT_EQ(player->resultModelList()[1]->partType(), 7);
}

TEST(TimedSpeakingPlayer, MediaListExpandsFoldersOnceEach) {
  Steps steps;
  auto player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(
      doc(kId, R"([{"partNo": 1, "partType": 5, "questions": [
            {"qPart": {"soundFile": "%%/sounds/a.mp3", "imageFile": "%/images/p.png"},
             "question": {"soundFile": "%%/sounds/a.mp3"}, "commentary": {"soundFile": "%/sounds/noext"}},
            {"qPart": {"soundFile": "%%/sounds/a.mp3"}, "soundFile": "%/sounds/desc.mp3"}]}])"),
      kId, steps.callback());
  auto list = player->getResourcesList();
  // Both lists are sorted because the order of the media is not part of the check.
  std::sort(list.begin(), list.end());
  const LessonID id(kId);
  std::vector<std::string> expected{id.pathToCommon() + "/sounds/a.mp3", id.path() + "/images/p.png"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list, expected);
}
