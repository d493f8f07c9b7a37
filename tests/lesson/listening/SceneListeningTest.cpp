// The listening lesson on the running application with the sample lesson: from the door's
// parameters through the taps of every question to the post, the board and the way back.
#include "lesson/listening/SceneListening.h"

#include <gtest/gtest.h>

#include "WyPlatform/modal/ModalLayer.h"
#include "dialog/ModalDialog.h"
#include "lesson/doneAnimation/AnswerEffect.h"
#include "lesson/listening/ListeningSceneFixture.h"

using namespace lexoria;
using namespace listeningtest;
using platform::Value;

namespace {

class ListeningScene : public ListeningSceneFixture {
protected:
  // The default parameters name lesson kind 6, the number the test expects again in the post and
  // in the door's parameters. Thirty frames are stepped before the scene is handed over.
  std::shared_ptr<SceneListening> enterLesson(Value params = Value::object({{"lessonData", kLesson}, {"lessonKind", 6}})) {
    helpSeen(LessonID::TYPE_LISTENINGANDREADING);
    auto s = enter<SceneListening>(SceneNames::LISTENING, params);
    headless->stepFrames(30);
    return s;
  }
  // Waits until the question's choices have all arrived and its countdown runs.
  bool asked(SceneListening& s) {
    // The countdown pointer is tested before it is asked whether it has started, so a question
    // without one yet counts as not asked. The result is false when the limit of 600 runs out.
    return pumpUntil([&s] { return s.countdown() && s.countdown()->isStarted(); }, 600);
  }
  // Picks a choice and confirms it with OK, stepping a frame after each tap. cellIndex counts from
  // zero while the posted choiceAnswer counts from one: cell 0 is recorded as 1. If the question
  // is never asked, the helper returns before any tap.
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
  EXPECT_EQ(scene->commonHeaderBar()->progressMeterMax(), 2);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  answer(*scene, 0);  // choice 1 is right
  auto effect = std::dynamic_pointer_cast<AnswerEffect>(scene->answerEffect());
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->isCorrect());
  EXPECT_FALSE(scene->isPausable());
  answer(*scene, 1);  // choice 2 is wrong
  effect = std::dynamic_pointer_cast<AnswerEffect>(scene->answerEffect());
  EXPECT_FALSE(effect->isCorrect());
  ASSERT_TRUE(pumpUntil([] { return !PostingClient::posts.empty(); }, 900));
  const auto& post = PostingClient::posts.front();
  EXPECT_EQ(post.service, "postLessionList");
  EXPECT_EQ(post.kind, 6u);
  ASSERT_TRUE(post.lesson);
  // The record is nested, and both answers must lie in the first lesson of the first content, in
  // the order they were given.
  const auto& lesson = post.lesson->content.at(0).lesson.at(0);
  ASSERT_EQ(lesson.item.size(), 2u);
  EXPECT_EQ(lesson.item[0].id, "R201604LRLA03001");
  EXPECT_EQ(lesson.item[0].cleared, 1u);
  EXPECT_EQ(lesson.item[0].choiceAnswer, 1u);
  // A wrong answer stays in the record, with cleared 0 and the choice that was tapped: cell 1
  // gives choiceAnswer 2.
  EXPECT_EQ(lesson.item[1].cleared, 0u);
  EXPECT_EQ(lesson.item[1].choiceAnswer, 2u);
  EXPECT_TRUE(scene->lessonFinished());
  ASSERT_EQ(scene->resultBoard()->drawnRows().size(), 2u);
  EXPECT_TRUE(scene->resultBoard()->scoreChart());
  EXPECT_TRUE(scene->resultBoard()->isActive());
  run(2.5);
  shot("listening_result_board");
  tapCentre(*scene->resultBoard()->finishButton());
  ASSERT_TRUE(pumpUntil([this] { return !doorEntries.empty(); }, 300));
  EXPECT_EQ(doorEntries[0].scene, SceneNames::DOOR);
  EXPECT_TRUE(doorEntries[0].params["lessonFinishd"].truthy());
  EXPECT_FALSE(doorEntries[0].params["lessonCanceled"].truthy());
  EXPECT_EQ(doorEntries[0].params["lessonKind"].toNumber(), 6);
}

}  // namespace
