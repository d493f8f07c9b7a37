// The tutorial movie on the headless application: the sample movie fitted to the view, the start
// button at its end (or after a failed movie), the member's tutorial record, and the pause in
// the background without the pause menu.
#include "home/GoalFixture.h"
#include "platform/runtime/Runtime.h"

using namespace lexoria;
using platform::Value;

namespace {

// The sample tutorial movie runs about 12 s (its narration and a second on the last slide).
constexpr int kMovieSecondsAtMost = 20;

using hometest::entered;

class MovieTest : public hometest::GoalFixture {
protected:
  void SetUp() override {
    GoalFixture::SetUp();
    // The wizard is a recording scene here.
    shelltest::registerNamedScene(SceneNames::FIRST_GOAL_SETTING,
                                  [](const std::string& n, const Value& p) { entered().push_back({n, p}); });
  }
  std::shared_ptr<SceneMovieHowToUse> movie() const {
    return std::dynamic_pointer_cast<SceneMovieHowToUse>(StoryBoard::getCurrentScene());
  }
  void enterMovie() {
    records(0, "");
    LessonResults(LessonResults::TUTORIAL_PLAYED, storedMember()).remove();
    StoryBoard::gotoScene(Value(SceneNames::MOVIE_HOW_TO_USE), Value::object({{"time", 0}}));
    ASSERT_TRUE(pumpUntil([this] { return movie() && stackIdle(); }, 600));
  }
  bool buttonShown() const { return movie() && movie()->startBtn() && movie()->startBtn()->visible(); }
};

TEST_F(MovieTest, PlaysFittedAndCentredThenTheStartButtonMarksThisMemberAndOpensTheWizard) {
  enterMovie();
  ASSERT_TRUE(pumpUntil([this] { return movie()->moviePlayers() && movie()->moviePlayers()->isPlaying(); }, 120));
  auto player = movie()->moviePlayers();
  // The sample movie is 1024 by 576: fitted, it fills the 16:9 view.
  EXPECT_EQ(player->width(), 1024);
  EXPECT_EQ(player->height(), 576);
  EXPECT_NEAR(player->width() * player->scaleX(), 2208, 0.01);
  EXPECT_NEAR(player->height() * player->scaleY(), 1242, 0.01);
  EXPECT_NEAR(player->x(), 0, 0.01);
  EXPECT_NEAR(player->y(), 0, 0.01);
  EXPECT_FALSE(buttonShown());
  headless->tap(1104, 621);  // where the start button will be
  headless->step();
  EXPECT_TRUE(entered().empty());
  ASSERT_TRUE(pumpUntil([this] { return buttonShown(); }, 60 * kMovieSecondsAtMost));
  EXPECT_FALSE(movie()->moviePlayers()) << "the movie is removed at its end";
  auto b = movie()->startBtn()->getBounds(nullptr);
  EXPECT_NEAR(b.x + b.width / 2, 1104, 1);
  EXPECT_NEAR(b.y + b.height / 2, 621, 1);
  tapObject(movie()->startBtn());
  ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }, 120));
  EXPECT_EQ(entered().back().scene, SceneNames::FIRST_GOAL_SETTING);
  EXPECT_EQ(entered().back().params, Value::object({{"skipFlg", 0}}));
  EXPECT_TRUE(LessonResults::isPlayedTutorial(storedMember(), "HowToUse"));
  EXPECT_EQ(LessonResults(LessonResults::TUTORIAL_PLAYED, storedMember()).load(),
            Value::object({{"pro_tutorial_HowToUse", true}}));
  EXPECT_FALSE(LessonResults::isPlayedTutorial(std::string("fedcba9876543210fedcba9876543210"), "HowToUse"));
  EXPECT_FALSE(LessonResults::isPlayedTutorial(std::nullopt, "HowToUse"));
}

TEST_F(MovieTest, TheBackgroundPausesTheMovieOnceAndTheForegroundPlaysItOn) {
  enterMovie();
  ASSERT_TRUE(pumpUntil([this] { return movie()->moviePlayers() && movie()->moviePlayers()->isPlaying(); }, 120));
  headless->step(1);
  int paused = 0, resumed = 0;
  movie()->addEventListener(SceneContents::PAUSE_PAUSED, [&](platform::Event&) { ++paused; });
  movie()->addEventListener(SceneContents::PAUSE_RESUMED, [&](platform::Event&) { ++resumed; });
  auto& rt = platform::Runtime::instance();
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  // A second push while paused adds no pause and no second foreground listener.
  movie()->headerBar()->pauseButtonPushed();
  EXPECT_TRUE(movie()->isPaused());
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(ModalDialog::openDialogCount(), 0u) << "no pause menu";
  auto stream = movie()->moviePlayers()->stream();
  EXPECT_FALSE(movie()->moviePlayers()->isPlaying());
  const double at = stream->time();
  headless->step(1);
  EXPECT_NEAR(stream->time(), at, 0.01);
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  EXPECT_FALSE(movie()->isPaused());
  EXPECT_EQ(resumed, 1);
  headless->step(0.5);
  EXPECT_TRUE(movie()->moviePlayers()->isPlaying());
  EXPECT_GT(stream->time(), at);
  EXPECT_LT(stream->time(), at + 1);
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  EXPECT_EQ(resumed, 1) << "the listener went with its pause";

  // After the end the button survives a background and works.
  ASSERT_TRUE(pumpUntil([this] { return buttonShown(); }, 60 * kMovieSecondsAtMost));
  rt.dispatchEventWith(platform::Runtime::DEACTIVATE);
  rt.dispatchEventWith(platform::Runtime::ACTIVATE);
  headless->step(0.2);
  EXPECT_TRUE(buttonShown());
  tapObject(movie()->startBtn());
  ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }, 120));
  EXPECT_EQ(entered().back().scene, SceneNames::FIRST_GOAL_SETTING);
}

TEST_F(MovieTest, AMovieThatCannotPlayStillGivesTheStartButton) {
  content("movies/qv_initialTutorialMovie.flv", "FLV but not really a movie");
  enterMovie();
  ASSERT_TRUE(pumpUntil([this] { return buttonShown(); }, 120));
  EXPECT_FALSE(movie()->moviePlayers());
  headless->step(0.5);  // the busy indicator's dimming layer fades out
  tapObject(movie()->startBtn());
  ASSERT_TRUE(pumpUntil([] { return !entered().empty(); }, 120));
  EXPECT_TRUE(LessonResults::isPlayedTutorial(storedMember(), "HowToUse"));
}

}  // namespace
