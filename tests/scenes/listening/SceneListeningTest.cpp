// The listening lesson on the running application with the sample lesson: from the door's
// parameters through the taps of every question to the post, the board and the way back.
#include "scenes/listening/SceneListening.h"

#include <gtest/gtest.h>

#include "WyPlatform/modal/ModalLayer.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "shell/GlobalErrorHandler.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "scenes/listening/ListeningSceneFixture.h"
#include "support/dialog/DialogText.h"

using namespace lexoria;
using namespace listeningtest;
using platform::Value;

namespace {

class ListeningScene : public ListeningSceneFixture {
protected:
  // The help is marked as seen before the scene is entered, and thirty frames let the entry
  // settle. The default parameters name the sample lesson; a test passes its own for another
  // lesson or kind.
  std::shared_ptr<SceneListening> enterLesson(Value params = Value::object({{"lessonData", kLesson}, {"lessonKind", 6}})) {
    helpSeen(LessonID::TYPE_LISTENINGANDREADING);
    auto s = enter<SceneListening>(SceneNames::LISTENING, params);
    headless->stepFrames(30);
    return s;
  }
  // Waits until the question's choices have all arrived and its countdown runs.
  bool asked(SceneListening& s) {
    return pumpCoarse([&s] { return s.countdown() && s.countdown()->isStarted(); }, 10);
  }
  // Both questions of the sample lesson: the first right, the second wrong; waits for the post.
  void playThrough(SceneListening& s) {
    tapCentre(*s.rehearsalScreen()->nextButton());
    answer(s, 0);
    answer(s, 1);
    // Either ending stops the wait, the board or an error dialog, so the caller has to check which
    // one came. A dialog still remembered from earlier would end it at once.
    ASSERT_TRUE(pumpCoarse([&s] { return s.resultBoard()->isActive() || GlobalErrorHandler::lastDialog(); }, 15));
  }
  // Sends the pause event straight to the scene, so a test can pause or quit without going through
  // the pause button and its dialog.
  void sendPause(SceneListening& s, const char* type) {
    platform::Event e(type);
    s.dispatchEvent(e);
  }
  // Takes the place of the cell, counted from 0, not the choice number, counted from 1. A failed
  // ASSERT leaves this helper but not the test that called it.
  void answer(SceneListening& s, std::size_t cellIndex) {
    ASSERT_TRUE(asked(s));
    tapCentre(*s.questionDisplay()->cells().at(cellIndex));
    headless->step();
    tapCentre(*s.questionDisplay()->buttonOK);
    headless->step();
  }
};

TEST_F(ListeningScene, APlayedLessonPostsItsRecordShowsTheBoardAndFinishesToTheDoor) {
  auto scene = enterLesson();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->bar()->progressMeterMax(), 2);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  answer(*scene, 0);  // choice 1 is right
  // The scene hands out its effect under a more general type; the cast both checks that the mark
  // is the expected one and gives access to isCorrect().
  auto effect = std::dynamic_pointer_cast<AnswerEffect>(scene->answerEffect());
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->isCorrect());
  // While the mark is on screen the scene refuses to pause; the next answer waits for the
  // countdown before it taps.
  EXPECT_FALSE(scene->isPausable());
  answer(*scene, 1);  // choice 2 is wrong
  effect = std::dynamic_pointer_cast<AnswerEffect>(scene->answerEffect());
  EXPECT_FALSE(effect->isCorrect());
  // The record goes out only once the second answer's effect has run, so the test waits for the
  // post instead of reading it at once.
  ASSERT_TRUE(pumpCoarse([] { return !PostingClient::posts.empty(); }, 15));
  const auto& post = PostingClient::posts.front();
  EXPECT_EQ(post.service, "postLessionList");
  EXPECT_EQ(post.kind, 6u);
  ASSERT_TRUE(post.lesson);
  const auto& lesson = post.lesson->content.at(0).lesson.at(0);
  ASSERT_EQ(lesson.item.size(), 2u);
  // An item's id is the lesson id with a three-digit number behind it. choiceAnswer holds the
  // number of the chosen choice, right or wrong, so cell 1 of the second question is sent as 2.
  EXPECT_EQ(lesson.item[0].id, "R201604LRLA03001");
  EXPECT_EQ(lesson.item[0].cleared, 1u);
  EXPECT_EQ(lesson.item[0].choiceAnswer, 1u);
  EXPECT_EQ(lesson.item[1].cleared, 0u);
  EXPECT_EQ(lesson.item[1].choiceAnswer, 2u);
  EXPECT_TRUE(scene->lessonFinished());
  ASSERT_EQ(scene->resultBoard()->drawnRows().size(), 2u);
  EXPECT_TRUE(scene->resultBoard()->scoreChart());
  EXPECT_TRUE(scene->resultBoard()->isActive());
  run(2.5);
  shot("listening_result_board");
  tapCentre(*scene->resultBoard()->finishButton());
  ASSERT_TRUE(pumpUntil([this] { return !doors.empty(); }, 300));
  EXPECT_EQ(doors[0].scene, SceneNames::DOOR);
  // The key is written lessonFinishd in the parameters themselves, so the spelling has to match
  // here and wherever it is read. The kind the lesson was entered with goes back along with it.
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_FALSE(doors[0].params["lessonCanceled"].truthy());
  EXPECT_EQ(doors[0].params["lessonKind"].toNumber(), 6);
}

TEST_F(ListeningScene, APausedCountdownHoldsAndATimeOutWithASelectionIsWrongWithoutAnOption) {
  auto scene = enterLesson();
  ASSERT_TRUE(scene);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  ASSERT_TRUE(asked(*scene));
  // Choice 1 is the right one for this question. That the result is still wrong shows that a
  // selection without OK is not judged when the time runs out.
  tapCentre(*scene->questionDisplay()->cells().at(0));  // chosen, never sent
  sendPause(*scene, SceneContents::PAUSE_PAUSED);
  const double left = scene->countdown()->remainingTime();
  run(1);
  // Compared exactly, not within a tolerance: a paused countdown may not lose even a single frame.
  EXPECT_DOUBLE_EQ(scene->countdown()->remainingTime(), left);
  sendPause(*scene, SceneContents::PAUSE_RESUMED);
  // Sets the time that is left, so the test need not wait out the question's limit; 0.3 s then
  // carries it past zero.
  scene->countdown()->remainingTime(0.2);
  run(0.3);
  auto effect = std::dynamic_pointer_cast<AnswerEffect>(scene->answerEffect());
  ASSERT_TRUE(effect);
  EXPECT_FALSE(effect->isCorrect());
  ASSERT_EQ(scene->player()->results().size(), 1u);
  EXPECT_EQ(scene->player()->results()[0].result, LessonDataPlayer::RESULT_INCORRECT);
  // No option is recorded, although one was marked on the screen, which keeps a time-out apart
  // from a wrong choice that was sent.
  EXPECT_FALSE(scene->player()->results()[0].selectedOption);
  // Quitting before the post cancels the lesson.
  sendPause(*scene, SceneContents::PAUSE_PAUSED);
  // Nothing has been posted yet, so the exit reports a cancel, and the one recorded result is
  // dropped without a post.
  sendPause(*scene, SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([this] { return !doors.empty(); }, 300));
  EXPECT_TRUE(doors[0].params["lessonCanceled"].truthy());
  EXPECT_FALSE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_TRUE(PostingClient::posts.empty());
}

TEST_F(ListeningScene, RetryComesBackToTheSameSceneObjectAndAQuitAfterThePostEndsTheLesson) {
  auto scene = enterLesson();
  ASSERT_TRUE(scene);
  playThrough(*scene);
  ASSERT_TRUE(scene->lessonFinished());
  tapCentre(*scene->resultBoard()->tryAgainButton());
  ASSERT_TRUE(scene->resultBoard()->retryDialog());
  run(0.6);  // the question opens
  tapCentre(*scene->resultBoard()->retryDialog()->buttons()[0]);
  // The scene object stays the same, so its identity alone proves nothing. The empty results show
  // that the player was replaced, since the first one held two, and the idle stack shows that the
  // change of scenes is over.
  ASSERT_TRUE(pumpCoarse([&] {
    return StoryBoard::getCurrentScene() == scene && stackIdle() && scene->player() && scene->player()->results().empty();
  }, 15));
  EXPECT_FALSE(scene->lessonFinished());
  EXPECT_TRUE(scene->rehearsalScreen()->isActive());
  EXPECT_EQ(scene->player()->results().size(), 0u) << "a new player";
  playThrough(*scene);
  // One post for each time through; the retry itself sends nothing.
  EXPECT_EQ(PostingClient::posts.size(), 2u);
  // The same exit as in the countdown test, but after a successful post: now it reports the lesson
  // as finished.
  sendPause(*scene, SceneContents::PAUSE_PAUSED);
  sendPause(*scene, SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([this] { return !doors.empty(); }, 300));
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_FALSE(doors[0].params["lessonCanceled"].truthy());
}

TEST_F(ListeningScene, ThePostFollowsTheMembersModeAndTheLessonKind) {
  struct Case {
    const char* name;
    int mode;
    Value params;
    const char* service;
    std::uint32_t course, year, month;
  };
  // In the regular mode course 5 and month 3 come from selectLevel and selectedStage; in the
  // short-term mode course, year and month are taken from courseId, year and monthId, so 2017 and
  // 9 go out although the lesson is one of 2016. A null service stands for a post that must not
  // happen.
  const Case cases[] = {
      {"regular vocabulary", 1,
       Value::object({{"lessonData", kLesson}, {"lessonKind", 10}, {"selectLevel", 5}, {"selectedStage", 3}}),
       "postLessionList", 5, 2016, 3},
      {"short term", 2,
       Value::object(
           {{"lessonData", kLesson}, {"lessonKind", 6}, {"courseId", 3}, {"year", 2017}, {"monthId", 9}}),
       "postShortTermLessonList", 3, 2017, 9},
      {"no mode", 0, Value::object({{"lessonData", kLesson}, {"lessonKind", 6}}), nullptr, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded posts are static and outlast a scene, so they are emptied for each case before
    // the counts below.
    PostingClient::posts.clear();
    setMode(c.mode);
    auto scene = enterLesson(c.params);
    ASSERT_TRUE(scene);
    playThrough(*scene);
    // Without a mode there is no service to post to: the lesson ends in the error dialog with its
    // code, and the board stays closed. This case never goes back through the door and leaves its
    // dialog behind, so it has to remain the last one.
    if (!c.service) {
      EXPECT_TRUE(PostingClient::posts.empty());
      auto dialog = std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
      ASSERT_TRUE(dialog);
      EXPECT_NE(testsupport::dialogText(dialog).find(SceneListening::POST_MODE_ERROR_CODE), std::string::npos);
      EXPECT_FALSE(scene->resultBoard()->isActive());
      continue;
    }
    ASSERT_EQ(PostingClient::posts.size(), 1u);
    const auto& post = PostingClient::posts[0];
    EXPECT_EQ(post.service, c.service);
    EXPECT_EQ(post.course, c.course);
    EXPECT_EQ(post.year, c.year);
    EXPECT_EQ(post.month, c.month);
    // Back through the door, so that the next case enters a fresh scene.
    doors.clear();
    tapCentre(*scene->resultBoard()->finishButton());
    // Waits for the stack to settle as well as for the door, since the next case enters its scene
    // from there.
    ASSERT_TRUE(pumpCoarse([this] { return !doors.empty() && stackIdle(); }, 10));
    EXPECT_EQ(doors[0].scene, c.mode == 2 ? SceneNames::SHORT_TERM_DOOR : SceneNames::DOOR);
  }
}

TEST_F(ListeningScene, AFailedPostKeepsTheBoardWithoutAScoreAndItsFinishStillReturns) {
  // The answer code is set before the lesson begins, so the post at its end meets the failure.
  PostingClient::code = 504;
  auto scene = enterLesson();
  ASSERT_TRUE(scene);
  playThrough(*scene);
  // The score and the finished flag depend on the post's success, not on having played to the end;
  // the board opens all the same, so the member is not stuck.
  EXPECT_FALSE(scene->resultBoard()->scoreChart());
  EXPECT_FALSE(scene->lessonFinished());
  EXPECT_TRUE(scene->resultBoard()->isActive());
  ASSERT_EQ(PostingClient::posts.size(), 1u);
  EXPECT_EQ(PostingClient::posts[0].lesson->content.at(0).lesson.at(0).item.size(), 2u) << "the results are kept";
}

TEST_F(ListeningScene, ALessonWithoutQuestionsShowsNoneRightAndPostsNothing) {
  // Puts a lesson in place whose single part has a text and an empty list of questions. The folder
  // follows from the id: 201604 and lesson_06 from R201604LRLA06.
  content("contents_LR/201604/rookie/lesson_06/data.json",
          R"({"lessonMeta":{"lessonId":"R201604LRLA06","limitTimeQuestion":20,"clearCondition":60},)"
          R"("keyPhrase":{"title":{"jpText":"もんだいなし"},"phrases":[]},)"
          R"("lessonData":{"parts":[{"partNo":1,"partType":3,"directiveText":"読みましょう。",)"
          R"("part":{"text":"Nothing to answer."},"questions":[]}]}})");
  auto scene = enterLesson(Value::object({{"lessonData", "R201604LRLA06"}, {"lessonKind", 6}}));
  ASSERT_TRUE(scene);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  // With no question to ask, the scene passes from the part to the board by itself, without a tap.
  ASSERT_TRUE(pumpCoarse([&] { return scene->resultBoard()->isActive(); }, 10));
  EXPECT_TRUE(PostingClient::posts.empty()) << "a record without answers would claim a clear";
  ASSERT_TRUE(scene->resultBoard()->scoreChart());
  run(1);
  // None right out of none has to come out as 0; dividing the two would give a value that is not a
  // number.
  EXPECT_EQ(scene->resultBoard()->scoreChart()->rate(), 0);
  // The flag follows a successful post, and none was made.
  EXPECT_FALSE(scene->lessonFinished());
}

TEST_F(ListeningScene, UnreadableAnswersAreRefusedOnEntryAndAnOrderOfTheWrongLengthReachesTheErrorDialog) {
  // The answer is pasted in as raw JSON, so a caller passes the quotes of a string along with it.
  // The question is an ordered one with three choices.
  auto doc = [](const char* answer) {
    return std::string(R"({"lessonMeta":{"lessonId":"R201604LRLA0X","limitTimeQuestion":20,"clearCondition":60},)") +
           R"("keyPhrase":{"title":{"jpText":"ならべかえ"},"phrases":[]},)" +
           R"("lessonData":{"parts":[{"partNo":1,"partType":3,"directiveText":"ならべましょう。",)" +
           R"("part":{"text":"One, two, three."},"questions":[{"questionNo":1,"question":{"jpText":"じゅんばんは？"},)" +
           R"("choicesType":{"LR":3},"choiceOrder":1,"choices":[{"choiceNo":1,"choice":{"text":"one"}},)" +
           R"({"choiceNo":2,"choice":{"text":"two"}},{"choiceNo":3,"choice":{"text":"three"}}],"answer":)" + answer +
           "}]}]}}";
  };
  // Replaces the 13 characters of the placeholder id, so that the document's id agrees with the
  // folder it is stored in.
  auto withId = [](std::string d, const char* id) { return d.replace(d.find("R201604LRLA0X"), 13, id); };
  // "1,2" can be read, so this lesson passes the check on entry; its fault shows only when three
  // placed choices are compared with two. "one" cannot be read and already fails on entry.
  content("contents_LR/201604/rookie/lesson_04/data.json", withId(doc("\"1,2\""), "R201604LRLA04"));
  content("contents_LR/201604/rookie/lesson_05/data.json", withId(doc("\"one\""), "R201604LRLA05"));

  auto scene = enterLesson(Value::object({{"lessonData", "R201604LRLA04"}, {"lessonKind", 6}}));
  ASSERT_TRUE(scene);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  ASSERT_TRUE(asked(*scene));
  // An ordered question opens its OK once the three choices have their places, which is what makes
  // the lengths differ, 3 against 2.
  for (std::size_t i = 0; i < 3; ++i) tapCentre(*scene->questionDisplay()->cells().at(i));
  ASSERT_TRUE(scene->questionDisplay()->buttonOK->isActive());
  tapCentre(*scene->questionDisplay()->buttonOK);
  ASSERT_TRUE(pumpCoarse([] { return GlobalErrorHandler::lastDialog() != nullptr; }, 3));
  // The exception comes out of the judging, before a mark is shown or a result recorded, but after
  // the countdown has been taken away.
  EXPECT_FALSE(scene->answerEffect()) << "no mark";
  EXPECT_FALSE(scene->countdown()) << "the countdown is gone";
  EXPECT_TRUE(scene->player()->results().empty()) << "nothing recorded";
  // Holding the first dialog keeps it alive, so the second one cannot turn up at the same address,
  // and the wait below can tell them apart by identity.
  auto uncaught = GlobalErrorHandler::lastDialog();
  // Goes to the lesson directly rather than through enterLesson, because no new scene is expected
  // to come up: the check of the answers stops it, and the old scene stays the current one.
  StoryBoard::gotoScene(Value(SceneNames::LISTENING),
                        Value::object({{"time", 0}, {"params", Value::object({{"lessonData", "R201604LRLA05"}})}}));
  ASSERT_TRUE(pumpCoarse([uncaught] { return GlobalErrorHandler::lastDialog() != uncaught; }, 15));
  EXPECT_EQ(StoryBoard::getCurrentScene(), scene) << "the refused lesson is never shown";
}

}  // namespace
