// The content-scene base on the running scene stack: the lesson-data wait, the pausable
// scheduler and the frame counter.
#include "shell/SceneContents.h"
#include "shell/StartupFixture.h"

using namespace lexoria;
using platform::Value;

namespace {

constexpr const char* kContent = "test.shell::ContentScene";

class ContentScene : public SceneContents {
public:
  std::string className() const override { return kContent; }
};

class ContentsBase : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    platform::ClassRegistry::instance().add(kContent, [] {
      return std::static_pointer_cast<platform::Object>(SceneContents::makeScene<ContentScene>());
    });
    start();
    ASSERT_TRUE(reachLogin());
  }
};

}  // namespace

TEST_F(ContentsBase, OnlyANonEmptyLessonIdHoldsTheChangeUntilTheDocumentIsPrepared) {
  auto scene = SceneContents::makeScene<ContentScene>();
  int resumed = 0;
  bool ok = false;
  auto resume = [&](bool r) {
    ++resumed;
    ok = r;
  };
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value(), resume));
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value::object({{"lessonData", ""}}), resume));
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value::object({{"other", 1}}), resume));
  content("contents_LR/201604/rookie/lesson_03/data.json", "{\"lessonMeta\":{\"lessonId\":\"R201604LRLA03\"}}");
  EXPECT_TRUE(scene->shouldWaitBeforeChangeScene(Value::object({{"lessonData", "R201604LRLA03"}}), resume));
  EXPECT_EQ(resumed, 0) << "never at once, even for a cached document";
  ASSERT_TRUE(pumpUntil([&] { return resumed > 0; }));
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(ok);
}

TEST_F(ContentsBase, ThePausedSchedulerStandsStillWhileTheFrameCounterGoesOn) {
  StoryBoard::gotoScene(Value(kContent), Value::object({{"params", Value::object({{"x", 1}})}}));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == kContent && stackIdle(); }));
  auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->sceneParameter["x"].toNumber(), 1);
  int fired = 0;
  scene->juggler->delayedCall([&fired] { ++fired; }, 0.5);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  double before = scene->elapsedTime;
  headless->stepFrames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_GT(scene->elapsedTime, before + 0.9);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  headless->stepFrames(40);
  EXPECT_EQ(fired, 1);
  // A pausable the scene had paused itself stays paused across a pause and its resume.
  auto own = std::make_shared<PausableJuggler>();
  own->pause();
  scene->pauseManager->add(own);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  EXPECT_TRUE(own->isPaused());
  // After it has left, its frames are no longer counted.
  shelltest::registerNamedScene(SceneNames::APP_TOP);
  StoryBoard::gotoScene(Value(SceneNames::APP_TOP));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::APP_TOP && stackIdle(); }));
  double left = scene->elapsedTime;
  headless->stepFrames(30);
  EXPECT_DOUBLE_EQ(scene->elapsedTime, left);
}
