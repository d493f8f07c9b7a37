// The listening test on the running application with the sample test: the practice part and the
// actual parts, what is recorded and posted, the board's boxes and the way back.
#include "scenes/listening/SceneListeningTest.h"

#include <gtest/gtest.h>

#include "lesson/doneAnimation/AnswerEffect.h"
#include "scenes/listening/ListeningSceneFixture.h"

using namespace lexoria;
using namespace listeningtest;
using platform::Value;

namespace {

// Plays the sample listening test headless from the rehearsal screen to the board and back to the
// door. answer() waits for a question, notes its label, directive and header glitter, then taps a
// cell and OK; the tests compare those notes with the record held in PostingClient::posts. A test
// has to enter the scene and tap the rehearsal's next button before the first answer(), and needs
// four answers to reach the board: one for practice and three that count.
class ListeningTestScene : public ListeningSceneFixture {
protected:
  void SetUp() override {
    ListeningSceneFixture::SetUp();
    SceneListeningTest::registerClass();
  }
  std::shared_ptr<SceneListeningTest> enterTest() {
    helpSeen(LessonID::TYPE_LISTENINGTEST);
    auto s = enter<SceneListeningTest>(SceneNames::LISTENING_TEST, Value::object({{"lessonData", kTest}}));
    headless->stepFrames(20);
    return s;
  }
  // Answers with the cell once the question is asked and waits until the next one or the end.
  void answer(SceneListeningTest& s, std::size_t cell) {
    // A failed assertion here leaves only answer(), not the test that called it, so the notes
    // below then come up short.
    ASSERT_TRUE(pumpCoarse([&s] { return s.countdown() && s.countdown()->isStarted(); }, 10));
    // Noted while the question is still open, since the OK tap can bring on the next one.
    labels.push_back(s.partDisplay()->partNoTextField->text());
    directives.push_back(s.partDisplay()->directiveTextField->text());
    glitter.push_back(s.bar()->glittering());
    tapCentre(*s.questionDisplay()->cells().at(cell));
    tapCentre(*s.questionDisplay()->buttonOK);
    headless->step();
  }
  std::vector<std::string> labels, directives;
  std::vector<bool> glitter;
};

TEST_F(ListeningTestScene, OnlyActualQuestionsCountAndTheCheckTestIsPostedWithTheContractsCourse) {
  setMode(2);  // the test belongs to the regular course whatever the mode
  auto scene = enterTest();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->bar()->progressMeterMax(), 3) << "actual questions only";
  tapCentre(*scene->rehearsalScreen()->nextButton());
  answer(*scene, 1);  // practice, wrong
  answer(*scene, 0);  // A-1, right
  answer(*scene, 1);  // A-1, wrong
  answer(*scene, 0);  // B-1, right
  ASSERT_TRUE(pumpCoarse([] { return !PostingClient::posts.empty(); }, 15));
  EXPECT_EQ(labels, (std::vector<std::string>{"練習", "A-1", "A-1", "B-1"}));
  // rfind with start 0 can match only at the beginning, so 0 means the directive opens with the
  // practice heading and npos that it does not.
  EXPECT_EQ(directives[0].rfind("【練習問題】", 0), 0u);
  EXPECT_EQ(directives[1].rfind("【練習問題】", 0), std::string::npos);
  EXPECT_EQ(glitter, (std::vector<bool>{false, true, true, true}));

  const auto& post = PostingClient::posts[0];
  EXPECT_EQ(post.service, "postCheckTest");
  EXPECT_EQ(post.course, 2u);
  EXPECT_EQ(post.year, 2016u);
  EXPECT_EQ(post.month, 4u);
  ASSERT_TRUE(post.test);
  const auto& content = post.test->content.at(0);
  // Four answers were given but three items are posted: the wrong practice answer is left out, so
  // item 0 is the first A-1 question.
  ASSERT_EQ(content.item.size(), 3u);
  std::vector<std::string> ids;
  std::vector<std::uint32_t> parts, cleared, chosen;
  for (const auto& item : content.item) {
    ids.push_back(item.questionId);
    parts.push_back(item.partId);
    cleared.push_back(item.cleared);
    chosen.push_back(item.choiceAnswer);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"R201600AC001", "R201600AC002", "R201600AC003"}));
  EXPECT_EQ(parts, (std::vector<std::uint32_t>{1, 1, 2}));
  EXPECT_EQ(cleared, (std::vector<std::uint32_t>{1, 0, 1}));
  // Cells count from 0 and choices from 1: the counted taps on cells 0, 1 and 0 are posted as 1, 2
  // and 1.
  EXPECT_EQ(chosen, (std::vector<std::uint32_t>{1, 2, 1}));

  auto board = scene->testBoard();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->partnames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_DOUBLE_EQ(board->headerBarWidth(), 652);
  EXPECT_TRUE(board->isActive());
  run(3);
  ASSERT_EQ(board->scoreBoxes().size(), 2u);
  // Part A had one right of two, part B its single question right.
  EXPECT_EQ(board->scoreBoxes()[0].countText->text(), "1/2");
  EXPECT_EQ(board->scoreBoxes()[1].countText->text(), "1/1");
  ASSERT_TRUE(board->statusBox());
  EXPECT_NEAR(board->statusBox()->alpha(), 1, 1e-6);
  shot("listening_test_board");

  tapCentre(*board->finishButton());
  ASSERT_TRUE(pumpCoarse([this] { return !doors.empty(); }, 10));
  EXPECT_EQ(doors[0].scene, SceneNames::DOOR) << "the regular door also in the short-term mode";
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_FALSE(doors[0].params["lessonCanceled"].truthy());
}

TEST_F(ListeningTestScene, AFailedPostShowsNoBoxesAndQuittingReturnsWithTheEndFlag) {
  PostingClient::code = 504;
  auto scene = enterTest();
  ASSERT_TRUE(scene);
  tapCentre(*scene->rehearsalScreen()->nextButton());
  for (std::size_t cell : {0u, 0u, 0u, 0u}) answer(*scene, cell);
  ASSERT_TRUE(pumpCoarse([&] { return scene->resultBoard()->isActive(); }, 15));
  run(2);
  auto board = scene->testBoard();
  EXPECT_FALSE(board->statusBox());
  EXPECT_EQ(board->headerOverlay()->parent(), nullptr) << "the boxes are never shown";
  platform::Event paused(SceneContents::PAUSE_PAUSED), exited(SceneContents::PAUSE_EXITED);
  // Quitting comes after all four answers, so the door is told the lesson was finished although
  // the post failed.
  scene->dispatchEvent(paused);
  scene->dispatchEvent(exited);
  ASSERT_TRUE(pumpCoarse([this] { return !doors.empty(); }, 10));
  EXPECT_TRUE(doors[0].params["lessonFinishd"].truthy());
  EXPECT_FALSE(doors[0].params["lessonCanceled"].truthy());
}

}  // namespace
