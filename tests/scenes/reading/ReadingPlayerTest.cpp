// The reading data player: parts in document order, questions shuffled within their part when
// asked, serial numbers in the played order, and the answer forms the scene accepts.
#include <gtest/gtest.h>

#include <set>

#include "lesson/PlayerTestSupport.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"
#include "scenes/reading/SceneReading.h"

using namespace lexoria;
using lessontest::json;
using platform::Array;
using platform::Value;

namespace {

// Runs LessonDataPlayerReading against a fake scene that logs part and question starts, then
// checks SceneReading's static answer helpers without any scene. start() plays the lesson through
// to its end before it returns, so the tests read the logs directly afterwards. This document has
// questionOrder 2, the shuffled order; part 0 has four questions, and part 2 lists its two as 2,
// 1.
Value shuffledDocument() {
  return json(R"({"lessonMeta":{"lessonId":"R201604RERB05","questionOrder":2,"limitTimeQuestion":30,"subtype":"RB"},
    "lessonData":{"parts":[
      {"partNo":0,"questions":[{"questionNo":1},{"questionNo":2},{"questionNo":3},{"questionNo":4}]},
      {"partNo":2,"questions":[{"questionNo":2},{"questionNo":1}]}]}})");
}

}  // namespace

TEST(ReadingPlayer, ShuffledQuestionsAreNumberedInPlayedOrderWithinTheirOwnPart) {
  std::set<std::string> orders;
  for (int run = 0; run < 30; ++run) {
    lessontest::FakeListeningScene scene;
    std::vector<std::pair<double, double>> played;  // (questionNo, serial)
    scene.onQuestion = [&](const LessonQuestion& q) { played.emplace_back(q.questionNo, q.serialNo()); };
    auto player = LessonDataPlayerReading::create(&scene, shuffledDocument(), "R201604RERB05");
    player->start();
    ASSERT_EQ(scene.finished, 1);
    ASSERT_EQ(played.size(), 6u);
    std::string order;
    for (std::size_t i = 0; i < played.size(); ++i) {
      EXPECT_EQ(played[i].second, static_cast<double>(i + 1)) << "serials follow the played order";
      // One digit per question: 3, 1, 4, 2 followed by 2, 1 becomes "314221", whose first four
      // characters belong to part 0.
      order += std::to_string(static_cast<int>(played[i].first));
    }
    // The first part's four questions come first; the parts keep their numbers.
    EXPECT_EQ(std::set<char>(order.begin(), order.begin() + 4), (std::set<char>{'1', '2', '3', '4'}));
    EXPECT_EQ(scene.calls.front(), "startPart 0 -");
    // Entry 0 starts the first part and entries 1 to 4 its questions, so the second part starts at
    // entry 5.
    EXPECT_EQ(scene.calls[5], "startPart 2 -");
    orders.insert(order);
    player->dispose();
  }
  // Four and two questions allow 24 x 2 = 48 orders; were they equally likely, thirty equal runs
  // would be practically impossible.
  EXPECT_GT(orders.size(), 1u) << "a new order on every entry";
}

TEST(ReadingPlayer, UnshuffledQuestionsFollowTheirNumbersAndChoicesTheirOwnOrder) {
  lessontest::FakeListeningScene scene;
  std::vector<std::string> choices;
  scene.onQuestion = [&](const LessonQuestion& q) {
    std::string s;
    for (const LessonChoice& c : q.choices()) s += std::to_string(c.choiceNo);
    choices.push_back(s);
  };
  auto player = LessonDataPlayerReading::create(
      &scene,
      json(R"({"lessonMeta":{"lessonId":"R201604RERA05","questionOrder":1,"limitTimeQuestion":30},
        "lessonData":{"parts":[{"partNo":1,"questions":[
          {"questionNo":2,"choiceOrder":1,"choices":[{"choiceNo":3},{"choiceNo":1},{"choiceNo":2}]},
          {"questionNo":1,"choiceOrder":1,"choices":[{"choiceNo":2},{"choiceNo":1}]}]}]}})"),
      "R201604RERA05");
  player->start();
  // The document lists question 2 before question 1, yet questionOrder 1 plays them by questionNo.
  EXPECT_EQ(scene.calls, (std::vector<std::string>{"startPart 1 -", "startQuestion 1 #1 limit 30 speech -",
                                                  "startQuestion 2 #2 limit 30 speech -"}));
  // With choiceOrder 1 the choices are sorted by choiceNo: question 1 lists 2, 1 and gives "12",
  // question 2 lists 3, 1, 2 and gives "123".
  EXPECT_EQ(choices, (std::vector<std::string>{"12", "123"}));
}

TEST(ReadingAnswers, OnlyTheDocumentedFormsAreRead) {
  struct Case {
    const char* answer;
    std::optional<std::vector<double>> read;
  } cases[] = {
      {"2", std::vector<double>{2}},         {"[2, 1]", std::vector<double>{2, 1}},
      {"\"2,1\"", std::vector<double>{2, 1}}, {"\" 2 , 3\"", std::vector<double>{2, 3}},
      {"\"2\"", std::vector<double>{2}},     {"\"two\"", std::nullopt},
      {"\"2,,3\"", std::nullopt},            {"\"\"", std::nullopt},
      {"[]", std::nullopt},                  {"[\"2\"]", std::nullopt},
      {"null", std::nullopt},                {"true", std::nullopt},
      {"{\"n\":2}", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto read = SceneReading::normalizeAnswer(json(std::string("{\"a\":") + c.answer + "}")["a"]);
    ASSERT_EQ(read.has_value(), c.read.has_value());
    // Both sides agree on having a value by now, so past this line c.read can be dereferenced.
    if (!read) continue;
    std::vector<double> got;
    for (const auto& v : *read) got.push_back(v.toNumber());
    EXPECT_EQ(got, *c.read);
  }
  // The first number of the document's answer decides: {2, 1} matches a selected 2, {1, 2} does
  // not, and an empty selection does not match {2}.
  EXPECT_TRUE(SceneReading::isAnswersMatchedForSingle(Array{Value(2), Value(1)}, Array{Value(2)}));
  EXPECT_FALSE(SceneReading::isAnswersMatchedForSingle(Array{Value(1), Value(2)}, Array{Value(2)}));
  EXPECT_FALSE(SceneReading::isAnswersMatchedForSingle(Array{Value(2)}, Array{}));
}
