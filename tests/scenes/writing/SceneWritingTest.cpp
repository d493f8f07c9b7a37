// The writing lesson on the running application: a lesson played with taps and keys to its
// post, the one answer a question takes, time-out and give-up, the posts by mode and what a
// failed post or a quit leaves.
#include <string>

#include <gtest/gtest.h>

#include "WritingFixture.h"
#include "dialog/HelpDialog.h"
#include "scenes/writing/SceneWriting.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneContents.h"

using namespace lexoria;
using platform::Value;
using writingtest::PostClient;

namespace {

// Both the scene's parameter and the document's own lessonId; item ids in the post are built on
// it.
constexpr const char* kLesson = "R201604WRWA03";

// A choice question (answer 2), a typing question "I am Ken." and a description page.
const char* kDocument = R"({
  "lessonMeta": {"lessonId": "R201604WRWA03", "subtype": "WA", "questionOrder": 1, "limitTimeQuestion": 20,
                 "clearCondition": 60, "requiredResources": []},
  "lessonData": {"parts": [{"partNo": 1, "partType": 1, "directiveText": "正しい絵をえらびましょう。", "part": {},
    "questions": [
      {"questionNo": 1, "choicesType": {"WR": 1}, "question": {"jpText": "ねこはどれ？", "time": 30},
       "choices": [{"choiceNo": 1, "choice": {"imageFile": "%/images/dog.png"}},
                   {"choiceNo": 2, "choice": {"imageFile": "%/images/cat.png"}},
                   {"choiceNo": 3, "choice": {"imageFile": "%/images/bird.png"}}], "answer": "2"},
      {"questionNo": 2, "choicesType": {"WR": 3}, "question": {"jpText": "わたしはケンです。", "time": 60},
       "choices": [{"choiceNo": 1, "choice": {"text": "I", "bool": false}},
                   {"choiceNo": 2, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 3, "choice": {"text": "am", "bool": true}},
                   {"choiceNo": 4, "choice": {"text": " ", "bool": false}},
                   {"choiceNo": 5, "choice": {"text": "Ken", "bool": true}},
                   {"choiceNo": 6, "choice": {"text": ".", "bool": false}}], "hint": false, "answer": ""},
      {"questionNo": 3, "choicesType": {"WR": 4}, "question": {}}
    ]}]}
})";

class SceneWritingTest : public writingtest::WritingFixture {
protected:
  // Opens the lesson with the pictures its choices need. The courseId 5, year 2017 and monthId 6
  // differ from the course 3, year 2016 and month 4 of an ordinary post, so the tests can tell
  // which set was used.
  std::shared_ptr<SceneWriting> enterLesson(int kind = 9) {
    SceneWriting::registerClass();
    lesson(kLesson, kDocument);
    // The "%" in the document's imageFile entries stands for the lesson's folder, so
    // "%/images/dog.png" is looked up here.
    const std::string folder = "contents_WR/201604/rookie/lesson_03/images/";
    picture(folder + "dog.png", 500, 300, 0xFF8FB9E8);
    picture(folder + "cat.png", 300, 300, 0xFFF2A65A);
    picture(folder + "bird.png", 400, 250, 0xFF7BC47F);
    helpSeen("TYPE_WRWA");
    auto s = enter<SceneWriting>(SceneNames::WRITING,
                                 Value{{"lessonData", kLesson}, {"lessonKind", kind}, {"courseId", 5}, {"year", 2017},
                                       {"monthId", 6}});
    wait(2);  // the part header, then the cards fly in
    return s;
  }
  void tapAtDisplay(const SceneWriting&, const platform::DisplayObject& o) { headless->tapCentre(o); }
  void tapOK(const SceneWriting& s) { tapAtDisplay(s, *s.questionDisplay()->buttonOK()); }
};

// Takes one question of each sort: a choice confirmed with OK, a typed sentence that ends with its
// last letter, and a page that needs just OK.
TEST_F(SceneWritingTest, PlayedWithTapsAndKeysToItsPostAndBackToTheDoor) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  auto& q = *s->questionDisplay();
  ASSERT_EQ(q.btnTextChoices().size(), 3u);
  EXPECT_FALSE(q.buttonOK()->isActive());
  // Index 1 is choice 2, the right one. The document gives its answer as the text "2", which still
  // matches the chosen number.
  tapAtDisplay(*s, *q.btnTextChoices()[1].radio);
  EXPECT_TRUE(q.buttonOK()->isActive());
  shot("writing_choice");
  tapOK(*s);
  tapOK(*s);  // a second OK counts for nothing
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_EQ(s->player()->results()[0].selectedOption, 2);
  EXPECT_FALSE(s->isPausable()) << "no pause while the mark shows";
  // The keyboard exists only for a typing question, so its arrival marks question 2.
  ASSERT_TRUE(pumpUntil([&] { return s->keyboard() != nullptr; }, 400));
  wait(0.3);
  // Only the choices with "bool": true are typed, here "am" and "Ken". "I", the spaces and the
  // full stop are given, so the keys wanted are A, M, shift K, E, N.
  headless->keyPress(SDL_SCANCODE_A);
  headless->keyPress(SDL_SCANCODE_Z);  // a miss shows the hint
  EXPECT_TRUE(s->inputField()->currentWord()->highlightText()->visible());
  // The wrong Z did not use up a letter: M is still the next one expected.
  headless->keyPress(SDL_SCANCODE_M);
  shot("writing_typing");
  headless->keyPress(SDL_SCANCODE_K);  // a capital needs shift
  headless->keyPress(SDL_SCANCODE_K, KMOD_LSHIFT);
  headless->keyPress(SDL_SCANCODE_E);
  // One letter is missing, so nothing has been recorded yet. The N below completes the sentence
  // and records the result without OK.
  EXPECT_EQ(s->player()->results().size(), 1u);
  headless->keyPress(SDL_SCANCODE_N);
  ASSERT_EQ(s->player()->results().size(), 2u);
  EXPECT_EQ(s->player()->results()[1].result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_FALSE(s->player()->results()[1].selectedOption);
  headless->keyPress(SDL_SCANCODE_X);  // after the last letter: ignored
  EXPECT_EQ(s->player()->results().size(), 2u);
  // A page has nothing to choose, so its OK is active from the start, unlike that of a choice
  // question.
  ASSERT_TRUE(pumpUntil([&] { return q.buttonOK()->isActive(); }, 400));
  EXPECT_FALSE(s->keyboard()) << "the next step removes the keyboard";
  EXPECT_EQ(q.buttonOK()->x(), WritingQuestionDisplay::PAGE_OK_X);
  wait(0.3);
  shot("writing_page");
  tapOK(*s);
  ASSERT_TRUE(pumpUntil([&] { return !doors.empty(); }));
  ASSERT_EQ(PostClient::posts.size(), 1u);
  const auto& post = PostClient::posts[0];
  EXPECT_FALSE(post.shortTerm());
  // In this mode the post ignores the courseId, year and monthId handed to the scene.
  EXPECT_EQ(post.course, 3u);
  EXPECT_EQ(post.year, 2016u);
  EXPECT_EQ(post.month, 4u);
  EXPECT_EQ(post.kind, 9u);
  const auto& l = post.lesson->content.at(0).lesson.at(0);
  // The page is posted as an item too, so the item numbers run on to 003.
  ASSERT_EQ(l.item.size(), 3u);
  EXPECT_EQ(l.item[0].id, "R201604WRWA03001");
  EXPECT_EQ(l.item[0].choiceAnswer, 2u);
  EXPECT_EQ(l.item[2].id, "R201604WRWA03003");
  EXPECT_EQ(l.item[2].cleared, 9u);
  // Two of three are right, 66.7 percent, which meets the clearCondition of 60.
  EXPECT_EQ(l.clearState, 1u) << "a page keeps the lesson from perfect";
  EXPECT_EQ(doors[0].scene, SceneNames::DOOR);
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_EQ(doors[0].params["lessonKind"].toNumber(), 9);
}

// A choice that was tapped but not confirmed does not count when time runs out: the result is
// wrong and has no option.
TEST_F(SceneWritingTest, TimeOutOnAChoiceRecordsWrongWithoutOptionAndRevealsTheRightOne) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  auto& q = *s->questionDisplay();
  tapAtDisplay(*s, *q.btnTextChoices()[0].radio);
  // The question's own time of 30 seconds applies, not the lesson's limit of 20.
  wait(30.5, 0.5);
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].result, LessonDataPlayer::RESULT_INCORRECT);
  EXPECT_FALSE(s->player()->results()[0].selectedOption);
  tapOK(*s);  // too late: nothing more is taken
  EXPECT_EQ(s->player()->results().size(), 1u);
  // First the player's own choice is cleared, and for a moment nothing is selected. The right one
  // lights up later, so the two waits check either side of that step.
  wait(2.3);
  EXPECT_FALSE(q.btnTextChoices()[0].selected);
  EXPECT_FALSE(q.btnTextChoices()[1].selected);
  wait(0.6);
  EXPECT_TRUE(q.btnTextChoices()[1].selected) << "the right choice is shown 0.6 s after the mark";
}

// Giving up records the wrong answer at once, while the reveal and the next step follow on timers.
// The waits below are set just before and just after each of those moments.
TEST_F(SceneWritingTest, GiveUpRevealsTheMissingLettersAndGoesOnAfterThreeSeconds) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  tapAtDisplay(*s, *s->questionDisplay()->btnTextChoices()[1].radio);
  tapOK(*s);
  ASSERT_TRUE(pumpUntil([&] { return s->keyboard() != nullptr; }, 400));
  wait(0.3);
  headless->keyPress(SDL_SCANCODE_A);
  headless->keyPress(SDL_SCANCODE_M);  // "Ken" is left
  tapAtDisplay(*s, *s->questionDisplay()->giveUpBtn());
  ASSERT_EQ(s->player()->results().size(), 2u);
  EXPECT_EQ(s->player()->results()[1].result, LessonDataPlayer::RESULT_INCORRECT);
  EXPECT_TRUE(s->keyboard()->disabledInput());
  // This is the right next letter, but input is off after giving up, so it must not complete the
  // word or add a result.
  headless->keyPress(SDL_SCANCODE_K, KMOD_LSHIFT);
  EXPECT_EQ(s->player()->results().size(), 2u);
  // The list holds the typed words alone: index 0 is "am" and index 1 is "Ken", with one box per
  // letter.
  auto& boxes = s->inputField()->questionWords()[1]->getBoxTextFields();
  ASSERT_TRUE(pumpUntil([&] { return LxKeyboardInputWord::isTyped(*boxes[0]); }, 300)) << "revealed after the mark";
  EXPECT_FALSE(LxKeyboardInputWord::isTyped(*boxes[2]));
  // The third letter follows the first by 0.2 s, so 0.25 s is enough to see it.
  wait(0.25);
  EXPECT_TRUE(LxKeyboardInputWord::isTyped(*boxes[2])) << "one letter every 0.1 s";
  // Adds up to 3.15 s since the first letter, just short of the 3.3 s at which the lesson goes on.
  // The next 0.25 s makes it 3.4 s and passes that point.
  wait(2.9);
  EXPECT_TRUE(s->keyboard()) << "the next step comes 3.3 s after the reveal began";
  wait(0.25);
  EXPECT_FALSE(s->keyboard());
}

// One row of the table: the app's mode, the code and error code the post answers with, and what
// must follow. A null errorCode leaves the client's value as it is, and shortTerm is read only
// when posted is true.
struct ModeCase {
  int mode;
  std::uint32_t code;
  const char* errorCode;
  bool posted, shortTerm, leaves;
};

class ByMode : public SceneWritingTest, public ::testing::WithParamInterface<ModeCase> {};

// Checks that the scene leaves for a door after a successful post, and otherwise stays where it is
// with a dialog open.
TEST_P(ByMode, FinishPostsByModeAndLeavesOnlyOnSuccess) {
  const auto c = GetParam();
  setMode(c.mode);
  // The answer has to be set before the scene runs, because the post is made inside performFinish.
  PostClient::code = c.code;
  if (c.errorCode) PostClient::errorCode = c.errorCode;
  auto s = enterLesson(11);
  ASSERT_TRUE(s);
  // Called directly: how a lesson ends does not depend on having played its questions, and this
  // spares each mode a full run.
  s->performFinish();
  wait(1);
  EXPECT_EQ(PostClient::posts.size(), c.posted ? 1u : 0u);
  if (c.posted) {
    EXPECT_EQ(PostClient::posts[0].shortTerm(), c.shortTerm);
    if (c.shortTerm) {
      // The short-term post takes the courseId, year and monthId that enterLesson passed in.
      EXPECT_EQ(PostClient::posts[0].course, 5u);
      EXPECT_EQ(PostClient::posts[0].year, 2017u);
      EXPECT_EQ(PostClient::posts[0].month, 6u);
    }
    EXPECT_EQ(PostClient::posts[0].kind, 11u);
  }
  wait(1);
  EXPECT_EQ(!doors.empty(), c.leaves);
  // Mode 2 returns to its own door. When the scene stays, either the error handler's dialog or
  // another modal one is accepted.
  if (c.leaves) EXPECT_EQ(doors[0].scene, c.mode == 2 ? SceneNames::SHORT_TERM_DOOR : SceneNames::DOOR);
  else EXPECT_TRUE(GlobalErrorHandler::lastDialog() || ModalDialog::openDialogCount() > 0);
  EXPECT_FALSE(s->isPausable());
}

// Modes 1 and 2 are run with success and with code 500. Mode 3 posts nothing and does not leave
// even though its code is 0.
INSTANTIATE_TEST_SUITE_P(Modes, ByMode,
                         ::testing::Values(ModeCase{1, 0, nullptr, true, false, true},
                                           ModeCase{2, 0, nullptr, true, true, true},
                                           ModeCase{1, 500, nullptr, true, false, false},
                                           ModeCase{2, 500, "QV11E-0023-0001", true, true, false},
                                           ModeCase{3, 0, nullptr, false, false, false}),
                         [](const ::testing::TestParamInfo<ModeCase>& c) {
                           // Test names must be unique and without punctuation. Mode and code
                           // together are enough, as in Mode2Code500.
                           return "Mode" + std::to_string(c.param.mode) + "Code" + std::to_string(c.param.code);
                         });

// Sends the pause and exit events straight to the scene, without opening the menu. Leaving this
// way must reach the door as canceled, not finished, and without a post.
TEST_F(SceneWritingTest, QuitFromThePauseMenuPostsNothingAndCancels) {
  auto s = enterLesson();
  ASSERT_TRUE(s);
  s->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  s->dispatchEventWith(SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([&] { return !doors.empty(); }));
  EXPECT_TRUE(PostClient::posts.empty());
  EXPECT_TRUE(doors[0].params["lessonCanceled"].truthy());
  EXPECT_FALSE(doors[0].params["lessonFinishd"].truthy());
}

TEST_F(SceneWritingTest, ABrokenDocumentIsRefusedWithTheDocumentDialog) {
  std::string broken = kDocument;
  // Changes the page's kind from 4 to 8, which is outside the known kinds. The 24 is the length of
  // the searched text; if that text were absent, replace would throw and the test would not run on
  // an intact document.
  broken.replace(broken.find(R"("choicesType": {"WR": 4})"), 24, R"("choicesType": {"WR": 8})");
  SceneWriting::registerClass();
  lesson(kLesson, broken);
  // Goes to the scene directly, since the lesson is expected never to open and there is no scene
  // to hand back.
  StoryBoard::gotoScene(Value(SceneNames::WRITING), Value::object({{"time", 0}, {"params", Value{{"lessonData", kLesson}}}}));
  wait(2);
  // The refusal must leave the app outside the writing scene and tell the user through a dialog.
  EXPECT_NE(StoryBoard::getCurrentSceneName(), SceneNames::WRITING);
  EXPECT_TRUE(GlobalErrorHandler::lastDialog());
}

}  // namespace
