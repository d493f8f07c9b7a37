// The word-sort lesson on the running application: rehearsal screen, words placed with taps,
// undo and clear, time-out with empty and full sentences, the result board and the post, and the
// review board that posts nothing.
#include <gtest/gtest.h>

#include "WritingFixture.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"

using namespace lexoria;
using platform::Value;
using writingtest::PostClient;

namespace {

// Must match the lessonId inside the document. The ids of the posted items start with it.
constexpr const char* kLesson = "R201604FIZB04";

// Two questions of one part: "I _ _ school." (go to) and "_ is _." (This, mine).
const char* kDocument = R"({
  "lessonMeta": {"lessonId": "R201604FIZB04", "questionOrder": 1, "limitTimeQuestion": 20, "clearCondition": 50,
                 "requiredResources": []},
  "keyPhrase": {"title": {"jpText": "ことばを並べよう"}, "phrases": [
    {"phraseNo": 1, "phrase": {"enText": "I go to school.", "jpText": "わたしは学校に行きます。"}}]},
  "lessonData": {"parts": [{"partNo": 4, "directiveText": "正しい順に並べましょう。", "part": {}, "questions": [
    {"questionNo": 1, "question": {"enText": "I go to school.", "jpText": "わたしは学校に行きます。"},
     "placeHolder": {"text": "I _ _ school."},
     "choices": [{"choiceNo": 1, "choice": {"text": "to"}}, {"choiceNo": 2, "choice": {"text": "go"}},
                 {"choiceNo": 3, "choice": {"text": "at"}}], "answer": [2, 1]},
    {"questionNo": 2, "question": {"enText": "This is mine.", "jpText": "これはわたしのです。"},
     "placeHolder": {"text": "_ is _."},
     "choices": [{"choiceNo": 1, "choice": {"text": "mine"}}, {"choiceNo": 2, "choice": {"text": "This"}}],
     "answer": [2, 1]}]}]}
})";

class SceneWordSortsTest : public writingtest::WritingFixture {
protected:
  // Opens the lesson at its rehearsal screen. The class and the document are put in place before
  // enter, which needs both to build the scene. The level 2 and stage 3 given here come back as
  // course and month of the post. The result can be null, so callers assert it first.
  std::shared_ptr<SceneWordSortsAndFillInTheBlanks> enterLesson(int kind = 10) {
    SceneWordSortsAndFillInTheBlanks::registerClass();
    lesson(kLesson, kDocument);
    helpSeen("TYPE_FIZB");
    helpSeen("WordSortsAndFillInTheBlanks");
    auto s = enter<SceneWordSortsAndFillInTheBlanks>(
        SceneNames::WORD_SORTS, Value{{"lessonData", kLesson}, {"lessonKind", kind}, {"selectLevel", 2}, {"selectedStage", 3}});
    wait(0.5);
    return s;
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // The pool's button of a word.
  std::shared_ptr<ActivatableButtonWithProperty> word(const SceneWordSortsAndFillInTheBlanks& s, const std::string& text) {
    // Searches by the word shown, not by position, so a test does not depend on how the pool is
    // laid out. A word that is not in the current question gives null.
    for (const auto& b : s.choiceButtons())
      if (b->property()["choice"]["choice"]["text"].asString() == text) return b;
    return nullptr;
  }
  // Joins the blanks in sentence order, with "[]" for an empty one and "[?]" when a button has no
  // text field, so a single comparison checks both the words and their places.
  std::string blanks(const SceneWordSortsAndFillInTheBlanks& s) {
    std::string out;
    for (const auto& b : s.blankButtons()) {
      auto f = std::dynamic_pointer_cast<platform::TextField>(b->property()["textField"].ref());
      out += "[" + (f ? f->text() : std::string("?")) + "]";
    }
    return out;
  }
  // True while a question can be answered: the pool is filled and the timer shows. bar() is tested
  // before it is used because this is polled while the scene is still building up.
  bool answering(const SceneWordSortsAndFillInTheBlanks& s) {
    return !s.choiceButtons().empty() && s.bar() && s.bar()->isTimerShowing();
  }
  // Lists the words in the order of the document's choices. It fits the first question alone: for
  // a word of another question word() returns null, which is not checked here.
  std::vector<bool> activeWords(const SceneWordSortsAndFillInTheBlanks& s) {
    std::vector<bool> v;
    for (const char* w : {"to", "go", "at"}) v.push_back(word(s, w)->isActive());
    return v;
  }
};

// Follows one sentence through each state. OK needs all blanks filled, undo and clear need at
// least one word, and a word in use can't be taken twice.
TEST_F(SceneWordSortsTest, PlacingUndoClearAndOKKeepTheButtonsInStep) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  tap(*s->rehearsalScreen()->nextButton());
  ASSERT_TRUE(pumpUntil([&] { return answering(*s); }, 600));
  wait(0.5);
  // The document calls this part 4, but it is the first one played.
  EXPECT_EQ(s->partsNo()->text(), "1") << "parts are numbered in play order";
  EXPECT_FALSE(s->okButton()->isActive());
  EXPECT_FALSE(s->undoButton()->isActive());
  tap(*word(*s, "go"));
  EXPECT_EQ(blanks(*s), "[go][]");
  EXPECT_TRUE(s->undoButton()->isActive());
  EXPECT_TRUE(s->clearButton()->isActive());
  // "go" is in the sentence, so its button is off; "to" and "at" can still fill the second blank.
  EXPECT_EQ(activeWords(*s), (std::vector<bool>{true, false, true}));
  tap(*word(*s, "at"));
  EXPECT_EQ(blanks(*s), "[go][at]");
  EXPECT_TRUE(s->okButton()->isActive());
  EXPECT_EQ(activeWords(*s), (std::vector<bool>{false, false, false})) << "a full sentence closes the pool";
  shot("wordsort_full");
  // Undo takes back the last word alone. With a blank free again, OK goes off and the pool reopens
  // except for "go", which is still in use.
  tap(*s->undoButton());
  EXPECT_EQ(blanks(*s), "[go][]");
  EXPECT_FALSE(s->okButton()->isActive());
  EXPECT_EQ(activeWords(*s), (std::vector<bool>{true, false, true}));
  // Clear empties both blanks in one step and gives all three words back.
  tap(*s->clearButton());
  EXPECT_EQ(blanks(*s), "[][]");
  EXPECT_FALSE(s->undoButton()->isActive());
  EXPECT_EQ(activeWords(*s), (std::vector<bool>{true, true, true}));
  tap(*word(*s, "to"));
  tap(*s->undoButton());
  EXPECT_FALSE(s->undoButton()->isActive()) << "undo of the only word";
  EXPECT_FALSE(s->clearButton()->isActive());
  // Choices 2 and 1 in this sequence are the document's answer.
  tap(*word(*s, "go"));
  tap(*word(*s, "to"));
  tap(*s->okButton());
  // The second tap must add nothing, which the check for exactly one result proves.
  tap(*s->okButton());
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
  // The answer is a sequence of words, so no single option is recorded.
  EXPECT_FALSE(s->player()->results()[0].selectedOption);
  wait(2.5);
  EXPECT_EQ(blanks(*s), "[go][to]");
  // By now the second question of the same part has begun.
  wait(3);
  EXPECT_EQ(s->partsText()->text(), "") << "the directive shows only during the part's first question";
}

// Leaves the first question empty and completes the second without tapping OK. Both end by
// time-out, which judges whatever stands in the blanks.
TEST_F(SceneWordSortsTest, TimeOutJudgesEmptyWrongAndFullCorrectThenBoardAndPost) {
  auto s = enterLesson(10);
  ASSERT_TRUE(s);
  tap(*s->rehearsalScreen()->nextButton());
  ASSERT_TRUE(pumpUntil([&] { return answering(*s); }, 600));
  // Half a second more than the document's limit of 20 seconds.
  wait(20.5, 0.25);
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_INCORRECT);
  wait(2.5);
  EXPECT_EQ(blanks(*s), "[go][to]") << "the correct sentence is filled in after the mark";
  // Both questions have two blanks, so the count can't tell them apart. The word "go" missing from
  // the pool shows that the second question is up.
  ASSERT_TRUE(pumpUntil([&] { return answering(*s) && s->blankButtons().size() == 2 && word(*s, "go") == nullptr; }, 600));
  wait(0.5);
  // "This" has to be tapped before "mine": a word goes into the next free blank, while the
  // document lists "mine" first. Hence two passes over the pool.
  for (const auto& b : s->choiceButtons())
    if (b->property()["choice"]["choice"]["text"].asString() == "This") tap(*b);
  for (const auto& b : s->choiceButtons())
    if (b->property()["choice"]["choice"]["text"].asString() == "mine") tap(*b);
  shot("wordsort_question");
  wait(20.5, 0.25);
  ASSERT_EQ(s->player()->results().size(), 2u);
  EXPECT_EQ(s->player()->results()[1].result, LessonDataPlayer::RESULT_CORRECT) << "a full sentence at time-out";
  // The post goes out before the finish button is tapped.
  ASSERT_TRUE(pumpUntil([&] { return !PostClient::posts.empty(); }, 900));
  const auto& post = PostClient::posts[0];
  EXPECT_EQ(post.course, 2u) << "kind 10 posts the level chosen at the door";
  EXPECT_EQ(post.month, 3u);
  EXPECT_EQ(post.year, 2016u);
  const auto& l = post.lesson->content.at(0).lesson.at(0);
  ASSERT_EQ(l.item.size(), 2u);
  // An item id is the lesson id with a three-digit number added, 001 for the first question.
  EXPECT_EQ(l.item[0].id, "R201604FIZB04001");
  wait(1);
  EXPECT_TRUE(s->lessonfinished());
  EXPECT_TRUE(s->resultBoard()->finishButton()->isActive());
  shot("wordsort_board");
  tap(*s->resultBoard()->finishButton());
  // The door is reached through the board's finish button and is told that the lesson was
  // finished.
  ASSERT_TRUE(pumpUntil([&] { return !doors.empty(); }, 300));
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
}

// The board opened from the rehearsal screen has a row for both questions although none was
// played. It leads back to the rehearsal, so there is no finish button.
TEST_F(SceneWordSortsTest, TheReviewBoardListsEveryQuestionAndPostsNothing) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  tap(*s->rehearsalScreen()->resultButton());
  wait(1);
  EXPECT_EQ(s->resultBoard()->drawnRows().size(), 2u);
  EXPECT_TRUE(s->resultBoard()->backToRehearsalButton()->visible());
  EXPECT_FALSE(s->resultBoard()->finishButton()->visible());
  // Gives a late post time to show up before its absence is checked.
  wait(1);
  EXPECT_TRUE(PostClient::posts.empty());
  EXPECT_FALSE(s->isPausable());
}

}  // namespace
