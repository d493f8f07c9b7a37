// Every writing question kind answered on the running application by taps, wheel and keys: text
// choices whose radios each choose their own card, picture cards that choose on a tap, an
// ordering area taller than its frame scrolled to its last piece, a long text-part directive
// scrolled to its end, typing questions with and without a meaning and with an "%ITEM%" token,
// the input method kept off outside a text field, and every sample writing lesson played to its
// post and the sample word sort to its result board.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WritingFixture.h"
#include "dialog/ModalDialog.h"
#include "lesson/LessonID.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "platform/uikit/TextInput.h"
#include "scenes/writing/SceneWriting.h"
#include "scenes/writing/WritingAnswers.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "support/lessonplay/LessonPlay.h"

using namespace lexoria;
using platform::Array;
using platform::Value;
using writingtest::PostClient;

namespace {

// The id, the lessonId in choicesDocument and the picture folder in enterChoices belong to one
// lesson: 201604 and 09 appear in both id and folder. Change them together.
constexpr const char* kChoices = "R201604WRWB09";

// Part 1: three picture cards (answer 2). Part 2: a text part whose directive is far longer than
// its field, and four text choices (answer 3). Part 3: a typing question with a meaning, then one
// without a meaning whose typed word is an "%ITEM%" token.
std::string choicesDocument() {
  std::string story;
  for (int i = 1; i <= 24; ++i) story += (i > 1 ? "\\n" : "") + std::string("Line ") + std::to_string(i) + " of the story.";
  // The raw literal is closed and reopened around the story. In part 3 the token with bool true is
  // the one to type: "am" in the first question and "%ITEM%" in the second, whose word has to come
  // from enText. Only the first has a jpText, so the second shows whether an old meaning lingers.
  return R"({
  "lessonMeta": {"lessonId": "R201604WRWB09", "subtype": "WB", "questionOrder": 1, "limitTimeQuestion": 20,
                 "clearCondition": 60, "requiredResources": []},
  "lessonData": {"parts": [
    {"partNo": 1, "partType": 1, "directiveText": "絵をえらびましょう。", "part": {}, "questions": [
      {"questionNo": 1, "choicesType": {"WR": 1}, "question": {"jpText": "ねこはどれ？"},
       "choices": [{"choiceNo": 1, "choice": {"imageFile": "%/images/dog.png"}},
                   {"choiceNo": 2, "choice": {"imageFile": "%/images/cat.png"}},
                   {"choiceNo": 3, "choice": {"imageFile": "%/images/bird.png"}}], "answer": "2"}]},
    {"partNo": 2, "partType": 3, "directiveText": ")" + story + R"(", "part": {"text": "story"}, "questions": [
      {"questionNo": 1, "choicesType": {"WR": 1}, "question": {"enText": "Which line is the last?"},
       "choices": [{"choiceNo": 1, "choice": {"text": "Line 1."}}, {"choiceNo": 2, "choice": {"text": "Line 12."}},
                   {"choiceNo": 3, "choice": {"text": "Line 24."}}, {"choiceNo": 4, "choice": {"text": "Line 25."}}],
       "answer": "3"}]},
    {"partNo": 3, "partType": 1, "directiveText": "書きましょう。", "part": {}, "questions": [
      {"questionNo": 1, "choicesType": {"WR": 3}, "question": {"enText": "I am Ken.", "jpText": "わたしはケンです。"},
       "choices": [{"choiceNo": 1, "choice": {"text": "I", "bool": false}},
                   {"choiceNo": 2, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 3, "choice": {"text": "am", "bool": true}},
                   {"choiceNo": 4, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 5, "choice": {"text": "Ken", "bool": false}},
                   {"choiceNo": 6, "choice": {"text": ".", "bool": false}}], "hint": false, "answer": ""},
      {"questionNo": 2, "choicesType": {"WR": 3}, "question": {"enText": "I like dogs."},
       "choices": [{"choiceNo": 1, "choice": {"text": "I", "bool": false}},
                   {"choiceNo": 2, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 3, "choice": {"text": "like", "bool": false}},
                   {"choiceNo": 4, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 5, "choice": {"text": "%ITEM%", "bool": true}},
                   {"choiceNo": 6, "choice": {"text": ".", "bool": false}}], "hint": false, "answer": ""}]}
  ]}
})";
}

constexpr const char* kOrdering = "R201604WRWF09";

// One "WF" ordering question of seven rows, six of them slots: the table and its pieces are far
// taller than the ordering area.
std::string orderingDocument() {
  // Both lists are filled in step, one row and one choice per turn. Only choice 1 gets bool false
  // and is given, so choices 2 to 7 become the six pieces to place, the same numbers as in the
  // answer list.
  std::string rows, choices;
  for (int i = 1; i <= 7; ++i) {
    rows += (i > 1 ? ", " : "") + std::string("\"項目") + std::to_string(i) + "\"";
    choices += (i > 1 ? ", " : "") + std::string(R"({"choiceNo": )") + std::to_string(i) +
               R"(, "choice": {"text": "This is sentence number )" + std::to_string(i) + R"(.", "bool": )" +
               (i > 1 ? "true" : "false") + "}}";
  }
  return R"({
  "lessonMeta": {"lessonId": "R201604WRWF09", "subtype": "WF", "questionOrder": 1, "limitTimeQuestion": 20,
                 "clearCondition": 60, "requiredResources": []},
  "lessonData": {"parts": [
    {"partNo": 1, "partType": 9, "directiveText": "Sentence one. Sentence two.\nSentence three.", "part": {},
     "questions": [{"questionNo": 1, "choicesType": {"WR": 2}, "question": {}, "choiceOrder": 1,
                    "placeHolder": {"text": [)" + rows + R"(]}, "choices": [)" + choices + R"(],
                    "answer": [2, 3, 4, 5, 6, 7]}]}]}
})";
}

// Bounds in stage coordinates, so that objects with different parents can be compared and the
// numbers can be used as pointer positions.
platform::Rectangle boundsOf(const platform::DisplayObject& o) { return o.getBounds(o.stage()); }

class WritingQuestionsTest : public writingtest::WritingFixture {
protected:
  explicit WritingQuestionsTest(std::vector<std::string> folders = {"images"}) : WritingFixture(std::move(folders)) {}

  // With a document, the lesson is set up under the id first; without one, the id must exist in
  // the content folders given to the fixture, as the sample lessons do. Class, lesson and help
  // marks have to be in place before enter, which starts the scene.
  std::shared_ptr<SceneWriting> enterLesson(const char* id, const std::string& document = {}) {
    SceneWriting::registerClass();
    if (!document.empty()) lesson(id, document);
    for (const char* help : {"TYPE_WRWA", "TYPE_WRWB", "TYPE_WRWC", "TYPE_WRWD", "TYPE_WRWE", "TYPE_WRWF",
                             "TYPE_WRWF_SUMMARY"})
      helpSeen(help);
    return enter<SceneWriting>(SceneNames::WRITING, Value{{"lessonData", id}, {"lessonKind", 9}});
  }
  // The pictures are made before the lesson is entered, under the file names the document writes
  // after %/images/. Their shapes differ, 500 by 300, 300 by 300 and 400 by 250, so wide and
  // square pictures are both laid out.
  std::shared_ptr<SceneWriting> enterChoices() {
    const std::string folder = "contents_WR/201604/rookie/lesson_09/images/";
    picture(folder + "dog.png", 500, 300, 0xFF8FB9E8);
    picture(folder + "cat.png", 300, 300, 0xFFF2A65A);
    picture(folder + "bird.png", 400, 250, 0xFF7BC47F);
    return enterLesson(kChoices, choicesDocument());
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
  // The cards of a choice question have flown in and take taps.
  static bool choicesShown(const SceneWriting& s, std::size_t n) {
    // The count tells the questions apart: three cards are the picture question, four the text
    // question. It is tested first so that back() is not called on an empty list. The last card's
    // radio stands for the others: once it is opaque and touchable, callers tap any card.
    const auto& cards = s.questionDisplay()->btnTextChoices();
    return cards.size() == n && cards.back().radio->alpha() == 1 && cards.back().radio->touchable();
  }
  static bool typingOpen(const SceneWriting& s) {
    // This cannot tell one typing question from the next, so callers that wait for the second one
    // also check the number of results.
    return s.keyboard() && !s.keyboard()->disabledInput() && s.inputField();
  }
  // Answers the questions before the given step of the choices lesson: the picture choice, then
  // the four text choices; each returns once its question is up.
  enum class Step { TextChoices, Typing };
  // Returns false when a question does not come up in time. Both questions are answered right, as
  // index 1 is choiceNo 2 and index 2 is choiceNo 3, so a test starts with one result recorded at
  // TextChoices and two at Typing.
  bool reach(const SceneWriting& s, Step step) {
    const auto& q = *s.questionDisplay();
    if (!pumpCoarse([&] { return choicesShown(s, 3); })) return false;
    tap(*q.btnTextChoices()[1].radio);
    tap(*q.buttonOK());
    if (!pumpCoarse([&] { return choicesShown(s, 4); })) return false;
    if (step == Step::TextChoices) return true;
    tap(*q.btnTextChoices()[2].radio);
    tap(*q.buttonOK());
    return pumpCoarse([&] { return typingOpen(s); });
  }
  // Types the sentence's missing letters on the physical keyboard.
  void typeSentence(const SceneWriting& s) { ASSERT_TRUE(testsupport::lessonplay::typeSentence(*headless, s)); }
  void scrollIntoView(const SceneWriting& s, const platform::DisplayObject& piece) {
    EXPECT_TRUE(testsupport::lessonplay::scrollIntoView(*headless, s, piece)) << "the piece could not be scrolled into view";
  }
  // The piece carrying a choiceNo.
  static const WritingQuestionDisplay::Piece* pieceOf(const SceneWriting& s, const Value& choiceNo) {
    // The pointer refers to an entry of the display's own list, so use it before that list
    // changes. It is null when no piece carries the number.
    for (const auto& p : s.questionDisplay()->choiceButtons())
      if (WritingAnswers::looseEquals(p.choice["choiceNo"], choiceNo)) return &p;
    return nullptr;
  }
};

// A wrong card is chosen first and the right one after it, which shows that a tap moves the choice
// and does not add a second one. OK stays inactive until a card is chosen, and one press of it
// records the result.
TEST_F(WritingQuestionsTest, PictureCardsChooseOnATapAndOpenNoZoom) {
  auto s = enterChoices();
  ASSERT_TRUE(s);
  ASSERT_TRUE(pumpCoarse([&] { return choicesShown(*s, 3); }));
  const auto& q = *s->questionDisplay();
  EXPECT_FALSE(q.buttonOK()->isActive());
  tap(*q.btnTextChoices()[2].card);
  EXPECT_TRUE(q.btnTextChoices()[2].selected);
  tap(*q.btnTextChoices()[1].card);
  wait(0.3);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u) << "a card chooses; it opens nothing over the question";
  EXPECT_FALSE(q.btnTextChoices()[2].selected);
  EXPECT_TRUE(q.btnTextChoices()[1].selected);
  ASSERT_TRUE(q.selection());
  // The selection is the card's choiceNo, which counts from 1, and not its index: index 1 gives 2.
  EXPECT_EQ(q.selection()->toNumber(), 2);
  EXPECT_TRUE(q.buttonOK()->isActive());
  tap(*q.buttonOK());
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
}

TEST_F(WritingQuestionsTest, FourTextChoicesEachRadioChoosesItsOwnCard) {
  auto s = enterChoices();
  ASSERT_TRUE(s);
  ASSERT_TRUE(reach(*s, Step::TextChoices));
  const auto& q = *s->questionDisplay();
  const auto& cards = q.btnTextChoices();
  // The bar's position is given in the question display's own coordinates; it is turned into a
  // stage position because boundsOf measures there.
  const double barTop = q.localToGlobal({0, WritingQuestionDisplay::BUTTON_BAR_Y}).y;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(i);
    const auto radio = boundsOf(*cards[i].radio), card = boundsOf(*cards[i].card);
    EXPECT_NEAR(radio.y + radio.height / 2, card.y + card.height / 2, 1) << "the radio stands on its own card";
    EXPECT_LE(std::max(card.y + card.height, radio.y + radio.height), barTop) << "above the button bar";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_TRUE(boundsOf(*cards[j].card).intersection(card).isEmpty()) << "over card " << j;
    tap(*cards[i].radio);
    ASSERT_TRUE(q.selection());
    EXPECT_EQ(q.selection()->toNumber(), cards[i].choice["choiceNo"].toNumber());
    // Card i is chosen and the others are not, so a radio wired to the wrong card or left on fails
    // here.
    for (std::size_t j = 0; j < cards.size(); ++j) EXPECT_EQ(cards[j].selected, i == j) << j;
    EXPECT_EQ(cards[i].radioOn->visible(), true);
  }
  // The loop has ended on the last card, so this tap has to move the choice back to the first. The
  // radio tap after it picks choiceNo 3, the right answer.
  tap(*cards[0].card);
  EXPECT_TRUE(cards[0].selected) << "a tap on the text card chooses it too";
  tap(*cards[2].radio);
  shot("writing_text_choice");
  tap(*q.buttonOK());
  ASSERT_EQ(s->player()->results().size(), 2u);
  EXPECT_EQ(s->player()->results()[1].result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_EQ(s->player()->results()[1].selectedOption, 3);
}

TEST_F(WritingQuestionsTest, ALongTextPartDirectiveScrollsToItsEnd) {
  auto s = enterChoices();
  ASSERT_TRUE(s);
  ASSERT_TRUE(reach(*s, Step::TextChoices));
  const auto& field = s->partDisplay()->textScrollField();
  ASSERT_TRUE(field->visible());
  ASSERT_EQ(s->partDisplay()->textHolder()->numChildren(), 1);
  const auto& text = *s->partDisplay()->textHolder()->getChildAt(0);
  EXPECT_GT(text.height(), field->frameHeight()) << "the story is longer than its field";
  EXPECT_GT(field->scrollRangeY(), 0);
  EXPECT_EQ(field->scrollY(), 0);
  // The wheel over the story's visible lines, above the question.
  const auto frame = boundsOf(*field);
  // The window ends between two lines: its last row of pixels cuts no glyph in half.
  headless->step();
  // Counts the pixels that are not white on one row, 1.5 above the lower edge. The mask drops the
  // top byte of the pixel, so only its colour counts. The scan starts 4 in from the left and stops
  // 80 short of the right, which keeps the field's sides out of the count.
  int inked = 0;
  for (double x = frame.x + 4; x < frame.x + frame.width - 80; x += 1)
    if ((headless->pixelAt(x, frame.y + frame.height - 1.5) & 0xFFFFFF) != 0xFFFFFF) ++inked;
  EXPECT_EQ(inked, 0) << "a line cut by the window's lower edge";
  // The loop ends as soon as the end is reached; the limit of 200 turns keeps a field that does
  // not move from holding the test up for ever.
  for (int i = 0; i < 200 && field->scrollY() < field->scrollRangeY(); ++i) {
    headless->wheel(frame.x + 600, frame.y + 150, -3);
    wait(0.1);
  }
  // Movement left over from the wheel has to end first, since the position is then compared
  // exactly with the end of the range.
  wait(0.5);
  EXPECT_DOUBLE_EQ(field->scrollY(), field->scrollRangeY());
  EXPECT_LE(text.y() + text.height() - field->scrollY(), field->frameHeight() + 1) << "the last line is in the field";
  ASSERT_TRUE(field->verticalKnob());
  const auto knob = boundsOf(*field->verticalKnob());
  EXPECT_LE(knob.x + knob.width, 2208) << "the scroll bar is in view";
  // A drag back to the top.
  for (int i = 0; i < 3; ++i) {
    // Each drag pulls the contents down by 800, towards the top of the story. However far three of
    // them reach, scrollY must come to rest at exactly 0.
    headless->drag(frame.x + 600, frame.y + 60, frame.x + 600, frame.y + 860, 20);
    wait(0.3);
  }
  EXPECT_EQ(field->scrollY(), 0);
}

TEST_F(WritingQuestionsTest, ATypingQuestionWithoutAMeaningShowsNoneAndItsItemTokenIsTheSentencesWord) {
  auto s = enterChoices();
  ASSERT_TRUE(s);
  ASSERT_TRUE(reach(*s, Step::Typing));
  // The reference is kept over both typing questions, so the later checks look at the same text
  // object and would find a meaning left in it.
  const auto& meaning = *s->questionDisplay()->textQuestionJpTyping();
  EXPECT_TRUE(meaning.visible());
  EXPECT_EQ(meaning.text(), "わたしはケンです。");
  typeSentence(*s);
  // The two choice questions and this one make three results. Without the count the wait could end
  // on the question just answered, before the one without a meaning is up.
  ASSERT_TRUE(pumpCoarse([&] { return typingOpen(*s) && s->player()->results().size() == 3; }));
  EXPECT_FALSE(meaning.visible()) << "no meaning is kept from the question before";
  EXPECT_EQ(meaning.text(), "");
  ASSERT_EQ(s->inputField()->questionWords().size(), 1u);
  EXPECT_EQ(s->inputField()->questionWords()[0]->word(), "dogs");
  typeSentence(*s);
  ASSERT_EQ(s->player()->results().size(), 4u);
  EXPECT_EQ(s->player()->results()[3].result, LessonDataPlayer::RESULT_CORRECT);
  ASSERT_TRUE(pumpCoarse([&] { return !doors.empty(); }));
  EXPECT_EQ(PostClient::posts.size(), 1u);
}

TEST_F(WritingQuestionsTest, AnOrderingAreaTallerThanItsFrameScrollsToItsLastPiece) {
  auto s = enterLesson(kOrdering, orderingDocument());
  ASSERT_TRUE(s);
  ASSERT_TRUE(pumpCoarse([&] { return s->questionDisplay()->choiceButtons().size() == 6; }));
  wait(0.5);
  const auto& q = *s->questionDisplay();
  const auto& area = q.orderingArea();
  ASSERT_TRUE(area && area->visible());
  EXPECT_EQ(area->frameHeight(), 770);
  EXPECT_GT(area->contentsHeight(), area->frameHeight());
  EXPECT_EQ(area->scrollY(), 0);
  const auto frame = boundsOf(*area->parent());
  const auto& last = *q.choiceButtons().back().button;
  EXPECT_GT(boundsOf(last).y, frame.y + area->frameHeight()) << "the last piece starts below the frame";
  // Every piece placed in order, each reached by scrolling; the last one last.
  const Value answer = Value::array({2, 3, 4, 5, 6, 7});
  // The numbers are those of the document's answer, in the same order. Each tap must add one piece
  // to the placed list: a tap that misses, or one that takes a piece back, fails at once with the
  // choiceNo in the message.
  for (const Value& no : answer.arr()) {
    const auto* piece = pieceOf(*s, no);
    ASSERT_TRUE(piece);
    scrollIntoView(*s, *piece->button);
    const std::size_t placed = q.pushedButtonsList().size();
    tap(*piece->button);
    ASSERT_EQ(q.pushedButtonsList().size(), placed + 1) << no.toNumber();
  }
  EXPECT_NEAR(area->scrollY(), area->scrollRangeY(), 200) << "the last piece lies at the bottom";
  shot("writing_ordering_scrolled");
  ASSERT_TRUE(q.buttonOK()->isActive());
  tap(*q.buttonOK());
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
  // The scroll bar shows the position inside the frame.
  ASSERT_TRUE(area->verticalKnob());
  const auto knob = boundsOf(*area->verticalKnob());
  EXPECT_LE(knob.x + knob.width, frame.x + area->frameWidth() + 1);
}

TEST_F(WritingQuestionsTest, TheInputMethodIsOnOnlyWhileATextFieldHasFocus) {
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off from the start";
  // A plain text field first shows that focus does switch the input method on. Without it, the
  // checks that it is off would also pass if it never came on.
  auto field = platform::make<platform::TextInput>();
  field->setSize(600, 80);
  headless->stage().addChild(field);
  field->setFocus();
  EXPECT_TRUE(SDL_IsTextInputActive());
  field->removeFromParent();
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off when the field goes";
  auto s = enterChoices();
  ASSERT_TRUE(s);
  EXPECT_FALSE(SDL_IsTextInputActive());
  ASSERT_TRUE(reach(*s, Step::Typing));
  EXPECT_FALSE(SDL_IsTextInputActive()) << "typed letters are keys: the input method stays off";
  typeSentence(*s);
  ASSERT_TRUE(pumpCoarse([&] { return typingOpen(*s) && s->player()->results().size() == 3; }));
  typeSentence(*s);
  ASSERT_TRUE(pumpCoarse([&] { return !doors.empty(); }));
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(WritingTypingTokens, ItemTokensTakeTheSentencesWordAtTheirPlace) {
  struct Case {
    std::vector<std::string> tokens;
    std::string enText;
    std::vector<std::string> expected;
  };
  // In the third case a line break token matches the space in the sentence. The last three keep
  // their tokens: the first word differs, nothing is left for the item after "I ", and an empty
  // sentence has no word to give.
  const std::vector<Case> cases = {
      {{"I", " ", "like", " ", "%ITEM%", "."}, "I like dogs.", {"I", " ", "like", " ", "dogs", "."}},
      {{"%ITEM%", " ", "is", " ", "%ITEM%"}, "Ken is tall", {"Ken", " ", "is", " ", "tall"}},
      {{"Hi", "\n", "I", " ", "am", " ", "%ITEM%", "."}, "Hi I am Aki.", {"Hi", "\n", "I", " ", "am", " ", "Aki", "."}},
      // A sentence that does not follow the tokens explains nothing.
      {{"I", " ", "like", " ", "%ITEM%"}, "You like cats.", {"I", " ", "like", " ", "%ITEM%"}},
      {{"I", " ", "%ITEM%"}, "I ", {"I", " ", "%ITEM%"}},
      {{"%ITEM%"}, "", {"%ITEM%"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WritingAnswers::typingTokens(c.tokens, c.enText), c.expected) << c.enText;
}

// The sample content's writing lessons, every question answered right by taps and keys, to the
// post and back to the door.
class SampleWritingLessons : public WritingQuestionsTest, public ::testing::WithParamInterface<const char*> {
protected:
  SampleWritingLessons() : WritingQuestionsTest({"images", "contents_WR"}) {}
  // The questions in play order (the samples keep the document's order).
  static std::vector<Value> questionsOf(const std::string& id) {
    // Reads the lesson from the source tree, not from the running application, to know what each
    // question expects. A file that cannot be read counts as empty text, so the test first checks
    // that there are questions at all.
    const auto path = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" /
                      "contents_root" / LessonID(id).pathToJSON();
    return testsupport::lessonplay::writingQuestions(platform::parseJson(platform::readFileBytes(path).value_or("")).value);
  }
  void answer(const SceneWriting& s, const Value& question) {
    // An empty text from answerWriting means success; otherwise the text shows in the failure.
    // ASSERT_EQ leaves only this helper, so the test itself goes on to its own check of the result
    // count.
    ASSERT_EQ(testsupport::lessonplay::answerWriting(*headless, s, question), "");
  }
};

TEST_P(SampleWritingLessons, AnsweredRightToThePostAndTheDoor) {
  const std::vector<Value> questions = questionsOf(GetParam());
  ASSERT_FALSE(questions.empty());
  auto s = enterLesson(GetParam());
  ASSERT_TRUE(s);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    answer(*s, questions[i]);
    ASSERT_EQ(s->player()->results().size(), i + 1);
    // Pages are recorded like questions, with RESULT_NONE in place of a verdict, so they count in
    // the results and, further down, in the posted items.
    const QuestionResult expected = WritingAnswers::isPage(static_cast<int>(questions[i]["choicesType"]["WR"].toNumber()))
                                     ? LessonDataPlayer::RESULT_NONE
                                     : LessonDataPlayer::RESULT_CORRECT;
    EXPECT_EQ(s->player()->results()[i].result, expected);
  }
  ASSERT_TRUE(pumpCoarse([&] { return !doors.empty(); }, 60));
  ASSERT_EQ(PostClient::posts.size(), 1u);
  const auto& lesson = PostClient::posts[0].lesson->content.at(0).lesson.at(0);
  EXPECT_EQ(lesson.item.size(), questions.size());
  EXPECT_EQ(doors[0].scene, SceneNames::DOOR);
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
}

// The name of each run is the id without its first nine characters: R201604WRWA03 gives WA03. The
// names must differ from each other and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, SampleWritingLessons,
                         ::testing::Values("R201604WRWA03", "R201604WRWB04", "R201604WRWC05", "R201604WRWD06",
                                           "R201604WRWE07", "R201604WRWF08"),
                         [](const ::testing::TestParamInfo<const char*>& c) { return std::string(c.param).substr(9); });

// The sample word sort, its sentence placed right, to its result board; pausing is allowed again
// once the post has answered, whether it succeeded or failed.
class SampleWordSort : public writingtest::WritingFixture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
  SampleWordSort() : WritingFixture({"images", "contents_FI"}) {}
};

TEST_P(SampleWordSort, PlacedRightToTheResultBoardAndPausableAfterThePost) {
  // The parameter is the code the scripted post answers with; it is set before the scene is
  // entered, so it is in force when the lesson posts.
  PostClient::code = GetParam();
  SceneWordSortsAndFillInTheBlanks::registerClass();
  helpSeen("TYPE_FIZA");
  helpSeen(LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS);
  auto s = enter<SceneWordSortsAndFillInTheBlanks>(
      SceneNames::WORD_SORTS, Value{{"lessonData", "R201604FIZA03"}, {"lessonKind", 10}, {"selectLevel", 1}, {"selectedStage", 1}});
  ASSERT_TRUE(s);
  wait(0.5);
  tapCentre(*s->rehearsalScreen()->nextButton());
  ASSERT_TRUE(pumpCoarse([&] { return !s->choiceButtons().empty() && s->bar()->isTimerShowing(); }, 60));
  wait(0.5);
  // The directive's box: 2060 wide, centred on (1214, 186) over the band.
  EXPECT_DOUBLE_EQ(s->partsText()->x(), 1214 - 2060 / 2);
  // With a box 2060 wide and 72 high, the corner is at 1214 - 1030 = 184 and 186 - 36 = 150.
  EXPECT_DOUBLE_EQ(s->partsText()->y(), 186 - 72 / 2);
  EXPECT_NE(s->partsText()->text(), "");
  // The words are tapped in the order of the sentence, each found by its text, so the test does
  // not depend on where the pieces lie.
  for (const char* w : {"usually", "walk", "to", "school."})
    for (const auto& b : s->choiceButtons())
      if (b->property()["choice"]["choice"]["text"].asString() == w) tapCentre(*b);
  ASSERT_TRUE(s->okButton()->isActive());
  tapCentre(*s->okButton());
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
  // A recorded post does not mean that its answer has been dealt with, so half a second is given
  // before the board is checked.
  ASSERT_TRUE(pumpCoarse([&] { return !PostClient::posts.empty(); }, 60));
  wait(0.5);
  EXPECT_TRUE(s->resultBoard()->isActive());
  EXPECT_TRUE(s->isPausable()) << "the header's pause and help work again after the post";
  // Only code 0 finishes the lesson; with 500 the board is up and pausing is allowed, but
  // lessonfinished has to be false.
  EXPECT_EQ(s->lessonfinished(), GetParam() == 0);
}

INSTANTIATE_TEST_SUITE_P(PostOutcomes, SampleWordSort, ::testing::Values(0u, 500u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& c) {
                           return c.param == 0 ? std::string("Posted") : std::string("Failed");
                         });

}  // namespace
