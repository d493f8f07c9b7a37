// The read-aloud player's queue by display number, its check-up list, its stored results, its
// media list, and the load-time refusal of parts the speaking-task scenes cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "PlayerTestSupport.h"

using namespace lexoria;
using lessontest::json;
using platform::Value;

namespace {

constexpr const char* kId = "R201604SASA01";

// Wraps a parts array in a complete lesson document. The id goes into the metadata as well, since
// a player is created with an id that has to agree with its document.
Value doc(const std::string& parts, const char* id = kId) {
  return json(R"({"lessonMeta": {"lessonId": ")" + std::string(id) + R"(", "lessonName": "Read aloud"},
                  "lessonData": {"parts": )" + parts + "}}");
}

// Collects the error codes that would open a dialog. The opener is shared by the whole program and
// captures this object, so the destructor puts an empty one back; otherwise a later test could
// call into a dead object. Keep one instance alive at a time, as a second would take over the
// opener.
struct Codes {
  std::vector<std::string> seen;
  Codes() {
    SpeakingErrorDialog::setOpener([this](const std::string& c) { seen.push_back(c); });
  }
  ~Codes() { SpeakingErrorDialog::setOpener({}); }
};

struct Steps {
  std::vector<std::string> seen;
  // The returned callback writes into this object, so Steps has to outlive the player; the tests
  // declare it first for that reason. A step with a part is logged as "next:b", one without a part
  // by its name alone, such as "finish".
  LessonDataPlayerReadAloud::PlayerCallback callback() {
    return [this](Value* part, PartStep step) {
      const std::string kind(nameOf(step));
      seen.push_back(part ? kind + ":" + std::as_const(*part)["tag"].asString() : kind);
    };
  }
};

}  // namespace

TEST(ReadAloudPlayer, QueuesByDisplayNumberInDocumentOrderAndKeepsCheckUpsApart) {
  Steps steps;
  Codes codes;
  auto player = LessonDataPlayerReadAloud::create(
      doc(R"([{"displayNum": 2, "partType": 3, "tag": "b"}, {"displayNum": 1, "partType": 1, "tag": "a"},
              {"displayNum": 1, "partType": 2, "tag": "a-check"}, {"displayNum": 7, "partType": 2, "tag": "orphan"},
              {"partType": 4, "tag": "no-number"}, {"displayNum": 3, "partType": 4, "tag": "c"}])"),
      kId, steps.callback());
  player->createQue(1);
  EXPECT_EQ(player->lessonName(), "Read aloud");
  EXPECT_EQ(player->nowPartNo(), 1);
  EXPECT_EQ(player->nowDisplayNum(), -1) << "nothing handed out yet";
  EXPECT_EQ(player->nowPartType(), 3);
  // Of the six parts, b, a and c are queued. The two of type 2 go to the check-up list and the one
  // without a display number is left out.
  EXPECT_EQ(player->stockLessonQueueData().size(), 3u);
  ASSERT_EQ(player->constructionCheckUpData().size(), 2u);
  EXPECT_EQ(std::as_const(*player->constructionCheckUpData()[1])["tag"].asString(), "orphan");

  player->start();
  EXPECT_TRUE(steps.seen.empty()) << "start does nothing; the scene asks with next";
  // Three parts take four calls: the fourth finds the queue used up and reports the finish, after
  // which the last part stays the current one.
  for (int i = 0; i < 4; ++i) player->next();
  EXPECT_EQ(steps.seen, (std::vector<std::string>{"next:b", "next:a", "next:c", "finish"}))
      << "the orphan check-up is never handed out";
  EXPECT_EQ(player->nowDisplayNum(), 3);
  EXPECT_TRUE(player->isLast());
  EXPECT_TRUE(codes.seen.empty());
  // The check looks at the set of numbers and not at their order: 2, 1, 3 covers one to three.
  EXPECT_NO_THROW(player->checkQueuedParts());
}

TEST(ReadAloudPlayer, NoPlayablePartReportsTheCodeAndStaysPaused) {
  // Three ways to end up with an empty queue: check-up parts alone, display numbers that are zero
  // or absent, and no parts at all.
  for (const char* parts : {R"([{"displayNum": 1, "partType": 2}, {"displayNum": 2, "partType": 2}])",
                            R"([{"displayNum": 0, "partType": 1}, {"partType": 3}])", "[]"}) {
    Steps steps;
    Codes codes;
    auto player = LessonDataPlayerReadAloud::create(doc(parts), kId, steps.callback());
    player->createQue(1);
    EXPECT_EQ(codes.seen, std::vector<std::string>{"QV01E-0007-0001"}) << parts;
    EXPECT_TRUE(player->isPaused());
    // The player paused itself when it found nothing to play, so next reports neither a part nor a
    // finish.
    player->next();
    EXPECT_TRUE(steps.seen.empty()) << parts;
  }
}

TEST(ReadAloudPlayer, EveryStoreAppendsAndLookupsGiveTheFirst) {
  Steps steps;
  auto player = LessonDataPlayerReadAloud::create(doc(R"([{"displayNum": 1, "partType": 1}])"), kId, steps.callback());
  player->createQue(1);
  EXPECT_TRUE(player->isLast()) << "a single queued part is last before the first next";
  EXPECT_EQ(player->getPartResultModel(1), nullptr);
  player->next();
  auto check = std::make_shared<ReadAloudResultConstructionCheckModel>(true);
  player->setConstructionCheckData(check);
  // A null result still appends an entry that carries the part's number and type but no model; it
  // is the second of the three checked below.
  player->setEmphasisResultData(nullptr);
  player->setPronunciationResultData(std::make_shared<ReadAloudResultModel::PronunciationList>());

  const auto& list = player->readAloudResultModelList();
  ASSERT_EQ(list.size(), 3u);
  for (const auto& r : list) {
    EXPECT_EQ(r->partNo(), 1);
    EXPECT_EQ(r->partType(), 1);
  }
  // The lookup by part number stops at the first entry, the construction check. The two later
  // entries for part 1 can be read through the list.
  EXPECT_EQ(player->getPartResultModel(1)->constructionCheckModel(), check);
  EXPECT_TRUE(check->retryFlg());
  EXPECT_FALSE(ReadAloudResultConstructionCheckModel(false).retryFlg());
  const auto& empty = *list[1];
  EXPECT_FALSE(empty.pronunciationModelList() || empty.emphasisModel() || empty.constructionCheckModel());
  // An empty pronunciation list is kept as a list and is not turned into null, so "nothing found"
  // stays distinct from "not stored".
  EXPECT_NE(list[2]->pronunciationModelList(), nullptr);
  EXPECT_EQ(player->getPartResultModel(2), nullptr);
}

TEST(ReadAloudPlayer, MediaListCoversEveryPartAndRefusesPathsLeavingTheContentRoot) {
  Steps steps;
  auto player = LessonDataPlayerReadAloud::create(
      doc(R"([{"displayNum": 0, "partType": 2, "stepExplanationImageFile": "%%/images/step.png",
               "part": {"imageFile": "%/images/a.png", "scopeImageFile": "%/images/scope.png"}},
              {"displayNum": 1, "partType": 3, "part": {"soundFile": "%/sounds/model.mp3", "imageFile": "%/images/a.png"},
               "questions": [{"question": {"soundFile": "%/../../../etc/passwd.mp3",
                 "phrases": [{"imageFile": "%/images/tip.png", "soundFile": "%/sounds/tip.mp3"},
                             {"soundFile": "%/sounds/noext"}]}}]}])"),
      kId, steps.callback());
  auto list = player->getResourcesList();
  // Both sides are sorted because the order of the list is not part of the check. "%%" resolves to
  // the common folder and "%" to the lesson's own. The image a.png is used by two parts but listed
  // once, and the path that climbs out with ".." and the sound without an extension are absent.
  std::sort(list.begin(), list.end());
  const LessonID id(kId);
  std::vector<std::string> expected{id.pathToCommon() + "/images/step.png", id.path() + "/images/a.png",
                                    id.path() + "/images/scope.png",       id.path() + "/sounds/model.mp3",
                                    id.path() + "/images/tip.png",         id.path() + "/sounds/tip.mp3"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list, expected);
}

TEST(SpeakingPartCheck, RefusesUnshownTypesAndNumbersOtherThanOneToN) {
  struct Case {
    const char* parts;
    bool refused;
  };
  // Read-aloud: types 1, 3 and 4 have a display; check-up parts are kept apart and not counted.
  const Case readAloud[] = {
      {R"([{"displayNum": 2, "partType": 3}, {"displayNum": 1, "partType": 1}, {"displayNum": 1, "partType": 2}])",
       false},
      {R"([{"displayNum": 1, "partType": 1}, {"displayNum": 2, "partType": 5}])", true},
      {R"([{"displayNum": 1, "partType": 1}, {"displayNum": 3, "partType": 4}])", true},
      {R"([{"displayNum": 1, "partType": 1}, {"displayNum": 1, "partType": 4}])", true},
      {R"([{"displayNum": 2, "partType": 1}])", true},
  };
  for (const auto& c : readAloud) {
    Steps steps;
    auto player = LessonDataPlayerReadAloud::create(doc(c.parts), kId, steps.callback());
    // The check reads the queue, so the queue has to be built first. Display numbers 2 and 1 pass
    // in either order, and the check-up that repeats 1 does not count as a duplicate. Refused are
    // type 5, the gap in 1 and 3, the repeated 1, and a single part that starts at 2.
    player->createQue(1);
    if (c.refused)
      EXPECT_THROW(player->checkQueuedParts(), std::runtime_error) << c.parts;
    else
      EXPECT_NO_THROW(player->checkQueuedParts()) << c.parts;
  }
  // Timed tasks: the scene names the types it shows (here the announcement's 8 and 9).
  const Case timed[] = {
      {R"([{"partNo": 0, "partType": 5}, {"partNo": 2, "partType": 9}, {"partNo": 1, "partType": 8}])", false},
      {R"([{"partNo": 1, "partType": 8}, {"partNo": 2, "partType": 5}])", true},
      {R"([{"partNo": 1, "partType": 8}, {"partNo": 2, "partType": 8}, {"partNo": 2, "partType": 9}])", true},
      {R"([{"partNo": 1, "partType": 8}, {"partNo": 3, "partType": 9}])", true},
      {R"([{"partNo": 1, "partType": 8}, {"partNo": 2}])", true},
  };
  // In the first case part 0 has type 5, which is not among the shown types, yet the document
  // passes: a part numbered 0 takes no place in the queue. In the last case part 2 has no type at
  // all and is refused like an unshown one.
  for (const auto& c : timed) {
    // The callback can be empty because this test builds and checks the queue without playing it.
    auto player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(doc(c.parts, "R201604SCSC01"),
                                                                             "R201604SCSC01", {});
    player->createQue(1);
    if (c.refused)
      EXPECT_THROW(player->checkQueuedParts({8, 9}), std::runtime_error) << c.parts;
    else
      EXPECT_NO_THROW(player->checkQueuedParts({8, 9})) << c.parts;
  }
}
