// The writing and word-sort data players with recording scenes, the writing answer rules, the
// sentence-with-blanks reading and the post target table.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "scenes/result/LessonRecordPost.h"
#include "scenes/writing/LessonDataPlayerWriting.h"
#include "scenes/writing/WritingAnswers.h"
#include "scenes/writing/wordsort/LessonDataPlayerWordSortsAndFillInTheBlanks.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "scenes/writing/wordsort/WordSortPlaceholder.h"

using namespace lexoria;
using platform::Array;
using platform::Value;

namespace {

// Parses a literal for a test. A value-returning function can't use ASSERT_TRUE, so a parse error
// is recorded as a failure with the parser's message and the test still goes on with r.value.
Value json(const std::string& text) {
  auto r = platform::parseJson(text);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

// Stands in for the writing scene and logs the order of the player's calls. The step methods call
// next() before they return, so player->start() has run the lesson through to performFinish by the
// time it returns, and the tests can read calls straight away.
struct WritingRecorder : IWritingScene {
  std::vector<std::string> calls;
  // Hook for a test that has to answer. It runs before next(), so a result added in it is stored
  // before the player moves on.
  std::function<void(Value&)> onQuestion;
  int finished = 0;
  void startPart(SubType subType, Value& part, Continuation next) override {
    calls.push_back("part " + std::string(lettersOf(subType)) + " " + part["partNo"].toString());
    next();
  }
  // Logs "q<number> #<serial> <limit>". The limit goes through Value so that 15.0 prints as 15.
  void startQuestion(SubType, Value& q, double limit, Continuation next) override {
    calls.push_back("q" + q["questionNo"].toString() + " #" + q["__serialNo"].toString() + " " + Value(limit).toString());
    if (onQuestion) onQuestion(q);
    next();
  }
  void performFinish() override { ++finished; }
};

// Two parts of three questions each, listed out of order.
std::string writingDoc(int order, int clear = 60) {
  // Part 1 lists questions 3, 1, 2 and part 2 lists 2, 1, 3, so serials in document order never
  // match the question numbers by accident in part 1: question 3 is #1, question 1 is #2, question
  // 2 is #3. The one question of kind 1 also carries choices and an answer, since the player
  // refuses that kind without them.
  return R"({"lessonMeta": {"lessonId": "R201604WRWC05", "subtype": "WC", "questionOrder": )" + std::to_string(order) +
         R"(, "limitTimeQuestion": 15, "clearCondition": )" + std::to_string(clear) + R"(},
  "lessonData": {"parts": [
    {"partNo": 1, "partType": 1, "questions": [
      {"questionNo": 3, "choicesType": {"WR": 4}},
      {"questionNo": 1, "choicesType": {"WR": 1}, "choices": [{"choiceNo": 1, "choice": {"text": "a"}}], "answer": 1},
      {"questionNo": 2, "choicesType": {"WR": 5}}]},
    {"partNo": 2, "partType": 9, "questions": [
      {"questionNo": 2, "choicesType": {"WR": 6}},
      {"questionNo": 1, "choicesType": {"WR": 4}},
      {"questionNo": 3, "choicesType": {"WR": 4}}]}]}})";
}

// Order 1 plays by questionNo inside a part, while __serialNo is the position in the document
// counted across parts. Part 2 therefore starts with question 1 as #5, then question 2 as #4 and
// question 3 as #6.
TEST(LessonDataPlayerWriting, SerialsFollowTheDocumentAndStepsTheQuestionNumbers) {
  WritingRecorder scene;
  auto player = LessonDataPlayerWriting::create(&scene, json(writingDoc(1)), "R201604WRWC05");
  EXPECT_EQ(player->numberOfQuestions(), 6);
  player->start();
  EXPECT_EQ(scene.calls, (std::vector<std::string>{"part WC 1", "q1 #2 15", "q2 #3 15", "q3 #1 15", "part WC 2",
                                                   "q1 #5 15", "q2 #4 15", "q3 #6 15"}));
  EXPECT_EQ(scene.finished, 1);
}

// With order 2 a question may move inside its part but must not leave it or take a new serial. One
// run could come out in any order, so 30 runs are collected and at least two different orders are
// required.
TEST(LessonDataPlayerWriting, ShuffledQuestionsKeepTheirSerialsAndTheirPart) {
  std::set<std::vector<std::string>> orders;
  for (int run = 0; run < 30; ++run) {
    WritingRecorder scene;
    auto player = LessonDataPlayerWriting::create(&scene, json(writingDoc(2)), "R201604WRWC05");
    player->start();
    // Two part headers and six questions make eight calls. ASSERT stops here on a short log,
    // because the fixed indexes below would read past its end.
    ASSERT_EQ(scene.calls.size(), 8u);
    EXPECT_EQ(scene.calls[0], "part WC 1");
    EXPECT_EQ(scene.calls[4], "part WC 2");
    // Calls 1 to 3 are the questions of part 1 (the end iterator is exclusive). A multiset drops
    // their order but still notices a missing or repeated question.
    std::multiset<std::string> first(scene.calls.begin() + 1, scene.calls.begin() + 4);
    EXPECT_EQ(first, (std::multiset<std::string>{"q1 #2 15", "q2 #3 15", "q3 #1 15"}));
    orders.insert(scene.calls);
  }
  EXPECT_GT(orders.size(), 1u) << "question order 2 shuffles";
}

// Pins the clear boundary. A page counts as a question but can't be answered right, so 8 of 9
// gives 88.9 percent: a clearCondition of 88 is met and one of 89 is not.
TEST(LessonDataPlayerWriting, NineQuestionsWithAPageAndEightRightClearAtMost88) {
  for (int clear : {88, 89}) {
    std::string doc = R"({"lessonMeta": {"lessonId": "R201604WRWA03", "subtype": "WA", "clearCondition": )" +
                      std::to_string(clear) + R"(}, "lessonData": {"parts": [{"partNo": 1, "questions": [)";
    // Questions 1 to 8 are of kind 3 and question 9 is a page of kind 4. The choices carry "bool":
    // true because a kind 3 question without such a choice is refused.
    for (int i = 1; i <= 9; ++i)
      doc += std::string(i > 1 ? "," : "") + R"({"questionNo": )" + std::to_string(i) + R"(, "choicesType": {"WR": )" +
             (i == 9 ? "4" : "3") + R"(}, "choices": [{"choiceNo": 1, "choice": {"text": "a", "bool": true}}]})";
    doc += "]}]}}";
    WritingRecorder scene;
    // Declared before the hook, which captures it by reference. It is assigned by create and first
    // used during start, so the hook never sees it empty.
    std::shared_ptr<LessonDataPlayerWriting> player;
    scene.onQuestion = [&](Value& q) {
      const int kind = static_cast<int>(q["choicesType"]["WR"].toNumber());
      // With no answer and no time-out, kind 3 is judged correct and kind 4 gets RESULT_NONE,
      // which gives the eight right answers and one neutral result this test needs.
      const auto o = WritingAnswers::judge(kind, {}, nullptr, false);
      player->addResult(o.result);
    };
    player = LessonDataPlayerWriting::create(&scene, json(doc), "R201604WRWA03");
    player->start();
    const auto record = player->getResultAsLessonInfo();
    const auto& lesson = record.content.at(0).lesson.at(0);
    EXPECT_EQ(lesson.questionNum, 9u);
    EXPECT_EQ(lesson.answerNum, 8u);
    EXPECT_EQ(lesson.clearState, clear <= 88 ? 1u : 0u) << clear;
    // The rate is a fraction of 1, not a percentage, and its divisor includes the page.
    EXPECT_NEAR(player->getTotalClearedRate(), 8.0 / 9, 1e-12);
  }
}

// Documents are checked in create, so a bad one fails at loading and not halfway through a lesson
// when an index is used.
TEST(LessonDataPlayerWriting, RefusesDocumentsWhoseQuestionsWouldIndexPastTheirLists) {
  // In order: a kind above 6; kind 1 with an answer but no choices; kind 1 with an empty choice
  // and no answer; kind 2 with two placeholder texts but one choice and one answer; kind 2 with
  // two texts and two choices but one answer; kind 3 with no choice marked by "bool".
  const char* broken[] = {
      R"({"questionNo": 1, "choicesType": {"WR": 7}})",
      R"({"questionNo": 1, "choicesType": {"WR": 1}, "answer": 1})",
      R"({"questionNo": 1, "choicesType": {"WR": 1}, "choices": [{"choiceNo": 1, "choice": {}}]})",
      R"({"questionNo": 1, "choicesType": {"WR": 2}, "choices": [{"choiceNo": 1, "choice": {"bool": true}}],
          "placeHolder": {"text": ["a", "b"]}, "answer": [1]})",
      R"({"questionNo": 1, "choicesType": {"WR": 2}, "choices": [{"choiceNo": 1, "choice": {"bool": true}},
          {"choiceNo": 2, "choice": {"bool": true}}], "placeHolder": {"text": ["a", "b"]}, "answer": [1]})",
      R"({"questionNo": 1, "choicesType": {"WR": 3}, "choices": [{"choiceNo": 1, "choice": {"text": "a"}}]})",
  };
  for (const char* q : broken) {
    const std::string doc = R"({"lessonMeta": {"lessonId": "R201604WRWD06", "subtype": "WD"},
      "lessonData": {"parts": [{"partNo": 1, "questions": [)" + std::string(q) + "]}]}}";
    // The scene is null, so the exception has to come before the player makes any use of it. The
    // fragment is printed to tell which entry failed.
    EXPECT_THROW(LessonDataPlayerWriting::create(nullptr, json(doc), "R201604WRWD06"), std::runtime_error) << q;
  }
}

// Answers come as a number, a text, a comma-separated text or a list. normalize turns them all
// into an Array: "1,3" becomes {1, 3} and 4 becomes {4}, while the entries of a list keep their
// types, so looseEquals has to compare number with text.
TEST(WritingAnswers, NormalisationAndLooseEquality) {
  EXPECT_EQ(WritingAnswers::normalize(json(R"("1,3")")), (Array{1, 3}));
  EXPECT_EQ(WritingAnswers::normalize(json(R"("2")")), (Array{2}));
  EXPECT_EQ(WritingAnswers::normalize(json(R"([3, "1"])")), (Array{3, "1"}));
  EXPECT_EQ(WritingAnswers::normalize(json("4")), (Array{4}));
  struct Case {
    Value a, b;
    bool equal;
  };
  // Text that reads wholly as a number equals that number, with spaces around it ignored, but "1a"
  // does not equal 1. Unlike == in JavaScript, an empty text is not equal to 0. A null value is
  // not equal to 0 either.
  for (const auto& c : {Case{1, 1, true}, Case{1, "1", true}, Case{"2", 2, true}, Case{" 2 ", 2, true},
                        Case{1, "1a", false}, Case{1, 2, false}, Case{"a", "a", true}, Case{0, "", false},
                        Case{Value(), 0, false}})
    EXPECT_EQ(WritingAnswers::looseEquals(c.a, c.b), c.equal) << c.a.toString() << " ~ " << c.b.toString();
}

TEST(WritingAnswers, OutcomeByKindAndEnding) {
  const Array answers{2};
  // The table below keeps pointers to these arrays, so they must outlive it. In orderRight the
  // first entry is the text "3", which equals 3 loosely but is no number.
  const Array right{2}, wrong{1}, order{3, 1, 2}, orderRight{"3", 1, 2};
  struct Case {
    int kind;
    const Array* answered;
    bool timedOut;
    QuestionResult result;
    int option;  // -1: none
  };
  // A null answered means nothing was chosen. Kind 1 is judged by the chosen number and reports it
  // as the option; kind 3 is right unless time ran out; kinds 4 and 6 stay neutral, so they are
  // neither right nor wrong.
  const Case cases[] = {
      {1, &right, false, LessonDataPlayer::RESULT_CORRECT, 2},
      {1, &wrong, false, LessonDataPlayer::RESULT_INCORRECT, 1},
      {1, nullptr, true, LessonDataPlayer::RESULT_INCORRECT, -1},
      {3, nullptr, false, LessonDataPlayer::RESULT_CORRECT, -1},
      {3, nullptr, true, LessonDataPlayer::RESULT_INCORRECT, -1},
      {4, nullptr, false, LessonDataPlayer::RESULT_NONE, -1},
      {6, nullptr, false, LessonDataPlayer::RESULT_NONE, -1},
  };
  for (const auto& c : cases) {
    const auto o = WritingAnswers::judge(c.kind, answers, c.answered, c.timedOut);
    EXPECT_EQ(o.result, c.result) << c.kind;
    EXPECT_EQ(o.selectedOption.value_or(-1), c.option) << c.kind;
  }
  const auto ordered = WritingAnswers::judge(2, {3, 1, 2}, &orderRight, false);
  EXPECT_EQ(ordered.result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_EQ(ordered.selectedOption, std::nullopt) << "a text first entry is not a number";
  // The same three numbers in another sequence are wrong: for kind 2 the answers are compared
  // place by place.
  EXPECT_EQ(WritingAnswers::judge(2, {1, 3, 2}, &order, false).result, LessonDataPlayer::RESULT_INCORRECT);
  // Three entries given against two expected can't be paired, so judge throws instead of calling
  // the answer wrong.
  EXPECT_THROW(WritingAnswers::judge(2, {1, 2}, &order, false), std::runtime_error);
}

TEST(WordSortPlaceholder, BlanksTextsAndLines) {
  // Writes the parsed lines in a compact form: "|" opens a line, "[]" is a blank and "<...>" a
  // text, which makes stray or empty items visible in the comparison.
  auto render = [](const std::string& text) {
    std::string out;
    for (const auto& line : WordSortPlaceholder::parse(text)) {
      out += "|";
      for (const auto& item : line) out += item.blank ? "[]" : "<" + item.text + ">";
    }
    return out;
  };
  struct Case {
    const char* text;
    const char* shown;
    std::size_t blanks;
  };
  // Each underscore is one blank, so "__" gives two. No empty text item is made before a leading
  // blank or after a final one, and the lone space between two blanks is dropped. At most two
  // lines are kept: "C _" disappears.
  for (const auto& c : {Case{"I __ to school.", "|<I >[][]< to school.>", 2},
                        Case{"_ is my bag.", "|[]< is my bag.>", 1},
                        Case{"This is _", "|<This is >[]", 1},
                        Case{"He _ _ tennis.", "|<He >[][]< tennis.>", 2},
                        Case{"A _\nB _\nC _", "|<A >[]|<B >[]", 2},
                        Case{"no blanks", "|<no blanks>", 0}})
    EXPECT_EQ(render(c.text), c.shown) << c.text;
  // The count follows the lines that are kept, so the blank on the third line is left out and the
  // result is 2, not 3.
  EXPECT_EQ(WordSortPlaceholder::blankCount("A _\nB _\nC _"), 2u);
}

// Records the word-sort player's calls and, like WritingRecorder, continues at once. A part logs
// one header and two calls per question, so two questions make a block of five entries.
struct SortRecorder : IWordSortScene {
  std::vector<std::string> calls;
  int finished = 0;
  void startPart(Value& part, Continuation next) override {
    calls.push_back("part " + part["partNo"].toString() + " " + part["directiveText"].asString());
    next();
  }
  void performQuestionIntro(Value& part, Value& q, Continuation next) override {
    calls.push_back("intro " + part["directiveText"].asString() + q["questionNo"].toString());
    next();
  }
  void performQuestion(Value& q, double limit, Continuation next) override {
    calls.push_back("q #" + q["__serialNo"].toString() + " " + Value(limit).toString());
    next();
  }
  void performFinish() override { ++finished; }
};

// All three parts have partNo 9, so any other number in the log was set by the player. Question 2
// is listed before question 1, which makes part A's question 1 serial #2.
std::string sortDoc(int order) {
  std::string parts;
  for (const char* name : {"A", "B", "C"}) {
    parts += std::string(parts.empty() ? "" : ",") + R"({"partNo": 9, "directiveText": ")" + name + R"(", "questions": [)";
    for (int q : {2, 1})
      parts += std::string(q == 2 ? "" : ",") + R"({"questionNo": )" + std::to_string(q) +
               R"(, "placeHolder": {"text": "I _."}, "choices": [{"choiceNo": 1, "choice": {"text": "go"}}], "answer": [1]})";
    parts += "]}";
  }
  return R"({"lessonMeta": {"lessonId": "R201604FIZB04", "questionOrder": )" + std::to_string(order) +
         R"(, "limitTimeQuestion": 30}, "lessonData": {"parts": [)" + parts + "]}}";
}

// With order 1 the parts run A, B, C and their questions by number. Question 1 of A is logged
// first as #2, and question 2 follows as #1.
TEST(LessonDataPlayerWordSorts, PartsArePlayedAndRenumberedInOrderWithDocumentSerials) {
  SortRecorder scene;
  auto player = LessonDataPlayerWordSortsAndFillInTheBlanks::create(&scene, json(sortDoc(1)), "R201604FIZB04");
  player->start();
  EXPECT_EQ(scene.calls[0], "part 1 A");
  EXPECT_EQ(scene.calls[1], "intro A1");
  EXPECT_EQ(scene.calls[2], "q #2 30");
  EXPECT_EQ(scene.calls[4], "q #1 30");
  EXPECT_EQ(scene.calls[5], "part 2 B");
  EXPECT_EQ(scene.finished, 1);

  std::set<std::string> firstParts;
  // With order 2 the parts are shuffled as well. Whichever part comes first is numbered 1, so the
  // headers at 0, 5 and 10 read 1, 2, 3 in each run while their names change.
  for (int run = 0; run < 30; ++run) {
    SortRecorder shuffled;
    auto p = LessonDataPlayerWordSortsAndFillInTheBlanks::create(&shuffled, json(sortDoc(2)), "R201604FIZB04");
    p->start();
    ASSERT_EQ(shuffled.calls.size(), 15u);
    EXPECT_EQ(shuffled.calls[0].substr(0, 7), "part 1 ");
    EXPECT_EQ(shuffled.calls[5].substr(0, 7), "part 2 ");
    EXPECT_EQ(shuffled.calls[10].substr(0, 7), "part 3 ");
    firstParts.insert(shuffled.calls[0]);
    // Serials stay those of the document: part A holds 1 and 2, B 3 and 4, C 5 and 6.
    for (std::size_t i : {2u, 4u, 7u, 9u, 12u, 14u}) {
      // Skips "q #"; stoi then stops at the space before the time limit.
      const int serial = std::stoi(shuffled.calls[i].substr(3));
      // Integer division finds the header of the block: for i = 9 it is entry 5. The last
      // character of the header is the part's letter.
      const char name = shuffled.calls[(i / 5) * 5].back();
      EXPECT_TRUE(serial == 2 * (name - 'A') + 1 || serial == 2 * (name - 'A') + 2) << shuffled.calls[i];
    }
  }
  EXPECT_GT(firstParts.size(), 1u);
}

// The three documents have two blanks but one answer, an answer 2 where only choice 1 exists, and
// no placeHolder at all. Each would leave a blank or a word that can't be resolved.
TEST(LessonDataPlayerWordSorts, RefusesAnswersThatDoNotFitTheBlanks) {
  for (const char* q : {R"({"questionNo": 1, "placeHolder": {"text": "I _ _."}, "choices": [{"choiceNo": 1}], "answer": [1]})",
                        R"({"questionNo": 1, "placeHolder": {"text": "I _."}, "choices": [{"choiceNo": 1}], "answer": [2]})",
                        R"({"questionNo": 1, "choices": [{"choiceNo": 1}], "answer": [1]})"}) {
    const std::string doc = R"({"lessonMeta": {"lessonId": "R201604FIZA03"}, "lessonData": {"parts": [{"questions": [)" +
                            std::string(q) + "]}]}}";
    EXPECT_THROW(LessonDataPlayerWordSortsAndFillInTheBlanks::create(nullptr, json(doc), "R201604FIZA03"),
                 std::runtime_error)
        << q;
  }
}

TEST(LessonRecordPostTarget, CourseYearAndMonthByModeAndKind) {
  // The values differ from one another and from the defaults given to targetFor, so a result shows
  // which source was read.
  const Value p{{"selectLevel", 7}, {"selectedStage", 8}, {"courseId", 5}, {"year", 2017}, {"monthId", 6}};
  struct Case {
    std::uint32_t mode;
    int kind;
    std::uint32_t course, year, month;
  };
  // Kinds 10 and 11 take course and month from selectLevel and selectedStage. In mode 1 the year
  // is the default 2016, and kind 6 uses the defaults 3, 2016, 4 throughout. In mode 2 the year
  // comes from the params, and kind 6 takes courseId 5 and monthId 6 too.
  for (const auto& c : {Case{1, 10, 7, 2016, 8}, Case{1, 11, 7, 2016, 8}, Case{1, 6, 3, 2016, 4},
                        Case{2, 10, 7, 2017, 8}, Case{2, 6, 5, 2017, 6}}) {
    Value params = p;
    params.set("lessonKind", c.kind);
    const auto t = LessonRecordPost::targetFor(c.mode, params, {3, 2016, 4});
    EXPECT_EQ(t.course, c.course) << c.mode << "/" << c.kind;
    EXPECT_EQ(t.year, c.year) << c.mode << "/" << c.kind;
    EXPECT_EQ(t.month, c.month) << c.mode << "/" << c.kind;
  }
}

}  // namespace
