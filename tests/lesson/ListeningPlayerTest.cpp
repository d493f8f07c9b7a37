// Listening and listening-test players as a recording scene sees them: part renumbering, question
// order and serials, part recordings, choices, practice parts, and the check-test record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"
#include "platform/core/Clock.h"
#include "PlayerTestSupport.h"

using namespace lexoria;
using lessontest::json;
using platform::Value;

namespace {

// The numbers are deliberately out of order: parts 7 and 1, questions 3, 1, 2 and then 2, 1,
// choices 2 and 1. One sound path climbs out of the content root, and p2.png is named twice, which
// the media list has to cope with.
const char* kListening = R"({
  "lessonMeta": {"lessonId": "R201604LRLA03", "limitTimeQuestion": 20, "clearCondition": 60,
                 "lessonDataPlayerClass": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerListening"},
  "keyPhrase": {"phrases": [{"phrase": {"enText": "Hi", "soundFile": "%/sounds/k1.mp3"}, "phraseNo": 1}]},
  "lessonData": {"parts": [
    {"name": "first", "partNo": 7, "part": {"soundFile": "%/sounds/p1.mp3", "imageFile": "%%/images/bg.png"},
     "questions": [
       {"questionNo": 3, "question": {"soundFile": "%/sounds/q3.mp3"}},
       {"questionNo": 1, "question": {"soundFile": "%/sounds/q1.mp3"},
        "choices": [{"choiceNo": 2, "choice": {"imageFile": "%/images/c2.png"}},
                    {"choiceNo": 1, "choice": {"imageFile": "%/images/c1.png"}}]},
       {"questionNo": 2, "question": {"soundFile": "../../outside.mp3"}}]},
    {"name": "second", "partNo": 1, "part": {"imageFile": "%/images/p2.png"},
     "questions": [{"questionNo": 2}, {"questionNo": 1, "commentary": {"imageFile": "%/images/p2.png", "text": "x.y"}}]}
  ]}
})";

}  // namespace

// Parts keep their document order and are renumbered from it, so partNo 7 becomes 1 and partNo 1
// becomes 2. Questions are sorted by questionNo within their part, but the serial after "#" runs
// on: part 1 takes #1 to #3 and part 2 goes on with #4. The part's recording goes with the first
// question played, not with the first one written.
TEST(ListeningPlayerTest, PartsRenumberedQuestionsSortedAndSerialsRunOn) {
  lessontest::FakeListeningScene scene;
  auto player = LessonDataPlayerListening::create(&scene, json(kListening), "R201604LRLA03");
  EXPECT_EQ(player->numberOfQuestions(), 5);
  player->start();
  EXPECT_EQ(scene.calls, (std::vector<std::string>{
                             "startPart 1 first",
                             "startQuestion 1 #1 limit 20 speech %/sounds/p1.mp3",
                             "startQuestion 2 #2 limit 20 speech -",
                             "startQuestion 3 #3 limit 20 speech -",
                             "startPart 2 second",
                             "startQuestion 1 #4 limit 20 speech -",
                             "startQuestion 2 #5 limit 20 speech -",
                         }));
  EXPECT_EQ(scene.finished, 1);
  // Index 0 is the second question of the document text, moved to the front by sorting; its two
  // choices were swapped as well.
  const lexoria::LessonQuestion& q1 = player->lessonData().parts[0].questions()[0];
  EXPECT_EQ(q1.choices()[0].choiceNo, 1);
  EXPECT_EQ(q1.choices()[1].choiceNo, 2);
  EXPECT_EQ(lessontest::PlayerJson::jsonOf(q1)["choices"][1]["choiceNo"].asNumber(), 2);

  // Media: each path once, "%" forms resolved, a path leaving the content root refused.
  auto media = player->getResourcesList();
  // Putting the list into a set and comparing the sizes shows that no path is listed twice,
  // although p2.png serves both a part and a commentary. Eight paths remain once the one leaving
  // the content root is dropped.
  std::set<std::string> got(media.begin(), media.end());
  EXPECT_EQ(media.size(), got.size());
  EXPECT_EQ(got, (std::set<std::string>{
                     "contents_LR/201604/rookie/lesson_03/sounds/k1.mp3",
                     "contents_LR/201604/rookie/lesson_03/sounds/p1.mp3",
                     "contents_LR/common/images/bg.png",
                     "contents_LR/201604/rookie/lesson_03/sounds/q3.mp3",
                     "contents_LR/201604/rookie/lesson_03/sounds/q1.mp3",
                     "contents_LR/201604/rookie/lesson_03/images/c2.png",
                     "contents_LR/201604/rookie/lesson_03/images/c1.png",
                     "contents_LR/201604/rookie/lesson_03/images/p2.png",
                 }));
}

// With questionOrder 2 the order of the parts varies between runs, yet the part played first is
// still announced as 1. The player's document keeps its own order, so play order must not be read
// from it.
TEST(ListeningPlayerTest, RandomPartOrderStillNumbersInPlayOrderAndKeepsTheDocument) {
  Value doc = json(kListening);
  doc["lessonMeta"]["questionOrder"] = 2;
  std::set<std::string> firstParts;
  // Stops as soon as both orders have been seen. If they are equally likely, 64 runs that all
  // begin with the same part have a chance of 1 in 2^63.
  for (int run = 0; run < 64 && firstParts.size() < 2; ++run) {
    lessontest::FakeListeningScene scene;
    auto player = LessonDataPlayerListening::create(&scene, doc, "R201604LRLA03");
    player->start();
    // Two part starts and five questions.
    ASSERT_EQ(scene.calls.size(), 7u);
    EXPECT_EQ(scene.calls[0].substr(0, 12), "startPart 1 ");
    // The second part start comes after the first part's questions: "first" has three, which puts
    // it at index 4, and "second" has two, which puts it at index 3.
    const std::string second = scene.calls[0] == "startPart 1 first" ? scene.calls[4] : scene.calls[3];
    EXPECT_EQ(second.substr(0, 12), "startPart 2 ");
    firstParts.insert(scene.calls[0]);
    EXPECT_EQ(lessontest::PlayerJson::jsonOf(player->lessonData().parts[0])["name"].asString(), "first");
  }
  EXPECT_EQ(firstParts.size(), 2u) << "both orders occur";
}

// The player renumbers its own copy. The caller's value still says partNo 7 while the player says
// 1, so one parsed document can be handed to several players.
TEST(ListeningPlayerTest, EachGetOfTheSameDocumentIsOwnedByItsPlayer) {
  const Value doc = json(kListening);
  auto a = LessonDataPlayerListening::create(nullptr, doc, "R201604LRLA03");
  EXPECT_FALSE(doc["lessonData"]["parts"][0].has("__serialNo"));
  EXPECT_EQ(doc["lessonData"]["parts"][0]["partNo"].asNumber(), 7);
  EXPECT_EQ(a->lessonData().parts[0].partNo, 1);
}

// productFlag 1 marks practice parts and 2 actual ones. The number of an actual part counts up
// while the initial stays the same and restarts when it changes, giving A1, A2, C1 and A1 again.
// Practice questions don't advance the serial: the first shows #0 and the later one #3, the serial
// of the last actual question. Only actual questions count, so 2 + 1 + 2 makes five, and a part
// without questions is still announced.
TEST(ListeningTestPlayerTest, PracticeAndActualPartsNumberingSerialsAndRecord) {
  // Time moves only through advance(), which makes the recorded seconds exact.
  auto clock = platform::useManualClock();
  const char* doc = R"({
    "lessonMeta": {"testId": "R201604AC", "okCondition": 40, "goodCondition": 60, "greatCondition": 90},
    "lessonData": {"parts": [
      {"productFlag": 1, "partInitial": "A", "limitTimePart": 5, "part": {"soundFile": "%/p.mp3"},
       "questions": [{"questionNo": 1}]},
      {"productFlag": 2, "partInitial": "A", "limitTimePart": 10, "part": {"soundFile": "%/a.mp3"},
       "questions": [{"questionNo": 2}, {"questionNo": 1}]},
      {"productFlag": 2, "partInitial": "A", "limitTimePart": 10, "questions": [{"questionNo": 1}]},
      {"productFlag": 1, "questions": [{"questionNo": 1}]},
      {"productFlag": 2, "partInitial": "C", "limitTimePart": 12, "questions": [{"questionNo": 1}, {"questionNo": 2}]},
      {"productFlag": 2, "partInitial": "A", "questions": []}
    ]}})";
  lessontest::FakeListeningTestScene scene;
  // Declared before the callback, which captures it by reference, and assigned by create()
  // afterwards; the callback uses it only once start() is running.
  std::shared_ptr<LessonDataPlayerListeningTest> player;
  int answered = 0;
  scene.onQuestion = [&](bool actual, const lexoria::LessonQuestion& q) {
    if (!actual) return;  // the scene records actual questions only
    clock->advance(4.9);
    ++answered;
    // Odd answers are correct and even ones wrong, so answers 1, 3 and 5 make three of five. The
    // running number doubles as the chosen answer, which lets each item be traced to its question.
    player->addResult(answered % 2 ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT,
                      answered);
    EXPECT_TRUE(lessontest::PlayerJson::jsonOf(q).has("__serialNo"));
  };
  player = LessonDataPlayerListeningTest::create(&scene, json(doc), "R201604AC");
  EXPECT_EQ(player->numberOfQuestions(), 5);
  player->start();
  // The second practice part has no limitTimePart, and its limit arrives as NaN rather than 0. A
  // scene has to handle that value, since every ordered comparison with NaN is false.
  EXPECT_EQ(scene.calls, (std::vector<std::string>{
                             "startPart 練習0", "practice #0 limit 5",
                             "startPart A1", "actual #1 limit 10", "actual #2 limit 10",
                             "startPart A2", "actual #3 limit 10",
                             "startPart 練習0", "practice #3 limit NaN",
                             "startPart C1", "actual #4 limit 12", "actual #5 limit 12",
                             "startPart A1",
                         }));
  const Value parts = lessontest::PlayerJson::jsonOf(player->lessonData())["lessonData"]["parts"];
  // Sorted in place; questionNo 1 plays first and carries the part's recording.
  EXPECT_EQ(parts[1]["questions"][0]["questionNo"].asNumber(), 1);
  EXPECT_EQ(parts[1]["questions"][0]["speechForPart"].asString(), "%/a.mp3");
  // The recording belongs to one question per part, so the others have no such key at all.
  EXPECT_FALSE(parts[1]["questions"][1].has("speechForPart"));
  EXPECT_EQ(parts[0]["questions"][0]["speechForPart"].asString(), "%/p.mp3");

  auto rows = player->getResultForResultBoardContent();
  // One row for each actual question, in play order; index 3 is therefore the first question of
  // part C1.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3]["partName"].asString(), "C");
  EXPECT_EQ(rows[3]["partNo"].asNumber(), 1);
  EXPECT_EQ(rows[0]["result"].asString(), "RESULT_OK");
  EXPECT_EQ(rows[1]["result"].asString(), "RESULT_NG");

  auto record = player->getResultAsCheckTest();
  ASSERT_EQ(record.content.size(), 1u);
  const auto& test = record.content[0];
  // The document's id is R201604AC, but the record uses the form with month 00.
  EXPECT_EQ(test.testId, "R201600AC");
  // Counts the correct answers, not the given ones: all five questions were answered and three
  // were right.
  EXPECT_EQ(test.answerNum, 3u);
  EXPECT_EQ(test.score, 3u);
  EXPECT_EQ(test.questionNum, 5u);
  EXPECT_EQ(test.itemNum, 5u);
  EXPECT_EQ(test.clearState, 2u);  // 60 % reaches good, not great
  EXPECT_EQ(test.time, 24u);       // five answers of 4.9 s on the total stopwatch
  ASSERT_EQ(test.item.size(), 5u);
  // The test id followed by the question's serial in three digits. Practice questions leave no
  // gap, so the fourth actual question is 004.
  EXPECT_EQ(test.item[0].questionId, "R201600AC001");
  EXPECT_EQ(test.item[3].questionId, "R201600AC004");
  EXPECT_EQ(test.item[0].partId, 1u);
  // partId counts the actual parts through the whole test: A1 is 1, A2 is 2 and C1 is 3. It is
  // neither the number shown with the letter nor the position in the document, where C1 stands
  // fifth.
  EXPECT_EQ(test.item[3].partId, 3u);
  EXPECT_EQ(test.item[0].cleared, 1u);
  EXPECT_EQ(test.item[0].score, 1);
  EXPECT_EQ(test.item[1].cleared, 0u);
  EXPECT_EQ(test.item[1].score, 0);
  EXPECT_EQ(test.item[1].choiceAnswer, 2u);
  // Fractions of a second are cut off, not rounded. The total is cut only after summing: 5 × 4.9
  // is 24.5 and gives 24, where adding the cut response times would give 20.
  EXPECT_EQ(test.item[1].responseTime, 4u);  // 4.9 s
  // Takes the manual clock out again, so that later tests don't run on a clock nobody advances.
  platform::setMonotonicClock(nullptr);
}

TEST(ListeningTestPlayerTest, CheckTestGradesFromTheDocumentConditions) {
  struct Case {
    int correct, total;
    unsigned clearState;
  };
  // Reaching a condition exactly is enough: 2 of 4 is 50 % and gives 1, 3 of 4 gives 2 and 4 of 4
  // gives 3, while 25 % stays at 0. With no answers there is no percentage to form, and the state
  // is 0.
  const Case cases[] = {{0, 4, 0}, {1, 4, 0}, {2, 4, 1}, {3, 4, 2}, {4, 4, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.correct) + "/" + std::to_string(c.total));
    auto player = LessonDataPlayerListeningTest::create(
        nullptr, json(R"({"lessonMeta": {"testId": "R201600AC", "okCondition": 50, "goodCondition": 75,
                                         "greatCondition": 100}})"),
        "R201600AC");
    // The document has no parts, so nothing is played and the results are added by hand; that also
    // works without a scene.
    player->start();
    for (int i = 0; i < c.total; ++i)
      player->addResult(i < c.correct ? LessonDataPlayer::RESULT_CORRECT : LessonDataPlayer::RESULT_INCORRECT);
    EXPECT_EQ(player->getResultAsCheckTest().content[0].clearState, c.clearState);
  }
}

// The count restarts at each change of initial, so a return to A is again number 1 and initial
// plus number doesn't identify a part uniquely. The part with productFlag 3 isn't renumbered and
// keeps its 9.
TEST(ListeningTestPlayerTest, PartsABAAreEachNumberOne) {
  auto player = LessonDataPlayerListeningTest::create(
      nullptr, json(R"({"lessonMeta": {"testId": "R201600AC"}, "lessonData": {"parts": [
        {"productFlag": 2, "partInitial": "A"}, {"productFlag": 2, "partInitial": "B"},
        {"productFlag": 2, "partInitial": "A"}, {"productFlag": 3, "partNo": 9}]}})"),
      "R201600AC");
  const Value parts = lessontest::PlayerJson::jsonOf(player->lessonData())["lessonData"]["parts"];
  EXPECT_EQ(parts[0]["partNo"].asNumber(), 1);
  EXPECT_EQ(parts[1]["partNo"].asNumber(), 1);
  EXPECT_EQ(parts[2]["partNo"].asNumber(), 1);
  EXPECT_EQ(parts[3]["partNo"].asNumber(), 9);
}

TEST(LessonDataPlayerRegistryTest, PlayersWithoutSceneByDocumentClassName) {
  // The class names are looked up in a table that this call fills, so it comes before any lookup.
  registerLessonDataPlayers();
  const Value doc = json(kListening);
  const std::string cls = doc["lessonMeta"]["lessonDataPlayerClass"].asString();
  EXPECT_TRUE(LessonDataPlayerRegistry::has(cls));
  // The class name is found with a dot before its last part as well as with the "::" that the
  // document uses.
  EXPECT_TRUE(LessonDataPlayerRegistry::has("LexoriaPackage.lesson.lessonDataPlayer.LessonDataPlayerRoleplay"));
  EXPECT_FALSE(LessonDataPlayerRegistry::has("LessonDataPlayerUnknown"));
  // The same eight paths as the player's own media list, obtained without a scene.
  EXPECT_EQ(LessonDataPlayerRegistry::resourcesFor(cls, doc, "R201604LRLA03").size(), 8u);
  // has() answers false for an unknown class, but resourcesFor throws, so callers with an
  // unchecked name must test it first or catch the error.
  EXPECT_THROW(LessonDataPlayerRegistry::resourcesFor("Nope", doc, "R201604LRLA03"), std::runtime_error);
}
