// The content-scene base on the running scene stack (the lesson-data wait, the pausable
// scheduler and the frame counter) and its kit off the stack (tweens, owned speech, players).
#include "shell/SceneContents.h"

#include "WyPlatform/stage/PlanEntry.h"
#include "content/sound/SoundManager.h"
#include "platform/display/objects/Quad.h"
#include "shell/StartupFixture.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using platform::Value;

namespace {

constexpr const char* kContent = "test.shell::ContentScene";

// Adds only the class name that the scene stack uses to find it; everything tested comes from
// SceneContents.
class ContentScene : public SceneContents {
public:
  std::string className() const override { return kContent; }
};

class ContentsBase : public shelltest::StartupFixture {
protected:
  // The scene's factory is registered before the application starts, so a later gotoScene by name
  // can build it. Start-up then runs as far as the login scene, which gives the tests a working
  // stack to change from.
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
  // Counts the calls as well as keeping the result, so a second resume would show.
  auto resume = [&](bool r) {
    ++resumed;
    ok = r;
  };
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value(), resume));
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value::object({{"lessonData", ""}}), resume));
  EXPECT_FALSE(scene->shouldWaitBeforeChangeScene(Value::object({{"other", 1}}), resume));
  // The document is put in place before the scene is asked to wait for this lesson, so the wait
  // can end in success.
  content("contents_LR/201604/rookie/lesson_03/data.json", "{\"lessonMeta\":{\"lessonId\":\"R201604LRLA03\"}}");
  EXPECT_TRUE(scene->shouldWaitBeforeChangeScene(Value::object({{"lessonData", "R201604LRLA03"}}), resume));
  EXPECT_EQ(resumed, 0) << "never at once, even for a cached document";
  ASSERT_TRUE(pumpUntil([&] { return resumed > 0; }));
  EXPECT_EQ(resumed, 1);
  EXPECT_TRUE(ok);
}

TEST_F(ContentsBase, ThePausedSchedulerStandsStillWhileTheFrameCounterGoesOn) {
  // The "params" object becomes the scene's sceneParameter, which is read back below.
  StoryBoard::gotoScene(Value(kContent), Value::object({{"params", Value::object({{"x", 1}})}}));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == kContent && stackIdle(); }));
  auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene());
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->sceneParameter["x"].toNumber(), 1);
  int fired = 0;
  // Due after half a second of the scene's own scheduler. The sixty frames stepped while paused
  // count for more than 0.9 s on elapsedTime, so the call would have fired had the scheduler not
  // stood still.
  scene->juggler->delayedCall([&fired] { ++fired; }, 0.5);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  double before = scene->elapsedTime;
  headless->stepFrames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_GT(scene->elapsedTime, before + 0.9);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  // Forty frames are enough for the full half second, none of which was used up during the pause.
  headless->stepFrames(40);
  EXPECT_EQ(fired, 1);
  // A pausable the scene had paused itself stays paused across a pause and its resume.
  auto own = std::make_shared<PausableJuggler>();
  // Paused before it is added, so the manager has to tell its own pauses from one that was already
  // there.
  own->pause();
  scene->pauseManager->add(own);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  EXPECT_TRUE(own->isPaused());
  // After it has left, its frames are no longer counted.
  shelltest::registerNamedScene(SceneNames::APP_TOP);
  StoryBoard::gotoScene(Value(SceneNames::APP_TOP));
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::APP_TOP && stackIdle(); }));
  // The shared pointer keeps the scene readable after it has left the stack, so a counter that
  // still ran would be noticed.
  double left = scene->elapsedTime;
  headless->stepFrames(30);
  EXPECT_DOUBLE_EQ(scene->elapsedTime, left);
}

// --- The scene kit on a scene off the stack: its events dispatched and its scheduler advanced
// by hand.

namespace {

// A pausable that tells when it is disposed, standing in for a lesson player.
struct DisposablePlayer : PausableJuggler {
  // Only sets a flag, which shows whether hold() or release() let go of the player.
  void dispose() { disposed = true; }
  bool disposed = false;
};

// A scene with a plan of its own that opens the base's speech and player helpers to the tests.
class PlannedScene : public SceneContents {
public:
  std::string className() const override { return kContent; }
  // The panel moves from x = 0 to 500 within one second. That gives entering the scene a running
  // move, whose end can be checked when the scene is destroyed.
  Value getSceneSprites() override {
    return toPlan({{.id = "panel", .quad = Box{100, 50}, .start = PlanState{.x = 0}, .transition = PlanState{.x = 500},
                    .time = 1}});
  }
  void speak() { ownSpeech(); }
  // Goes through the base's hold() with the `held` field as the slot, so the player already there
  // is released before the new one takes its place.
  void holdPlayer(std::shared_ptr<DisposablePlayer> p) { hold(held, std::move(p)); }
  void releasePlayer() { release(held); }
  std::shared_ptr<DisposablePlayer> held;
};

class SceneKitContents : public ::testing::Test {
protected:
  // Does by hand what the stack would do: puts the scene on the stage, then sends creation before
  // entry. The tests rely on the plan's move running once this returns.
  std::shared_ptr<PlannedScene> enter() {
    auto s = SceneContents::makeScene<PlannedScene>();
    h.stage().addChild(s);
    s->dispatchEventWith(Scene::CREATE_SCENE);
    s->dispatchEventWith(Scene::WILL_ENTER_SCENE);
    return s;
  }
  testsupport::HeadlessEngine h;
};

}  // namespace

TEST_F(SceneKitContents, ASceneTweenStandsStillWhilePausedAndEndsWithTheScene) {
  auto scene = enter();
  auto q = platform::make<platform::Quad>(10, 10);
  scene->addChild(q);
  int done = 0;
  scene->tween(q, 1.0, {.x = 100}, [&done] { ++done; });
  // The tween just made must not appear in this count. It belongs to the scene's own scheduler,
  // which is what lets a pause stop it.
  EXPECT_EQ(h.engine().juggler().size(), 1u) << "only the plan's move is on the engine's scheduler";
  // Half of the one-second tween from 0 to 100, so x is 50. Advancing the paused scheduler by the
  // same amount has to leave it there, and the last half second finishes the tween.
  scene->juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(q->x(), 50);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  scene->juggler->advanceTime(0.5);
  EXPECT_DOUBLE_EQ(q->x(), 50);
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  scene->juggler->advanceTime(0.5);
  EXPECT_EQ(done, 1);

  // Destroyed half-way: the scene's tween and the plan's move both end, neither calls back.
  scene->tween(q, 1.0, {.x = 0}, [&done] { ++done; });
  scene->dispatchEventWith(Scene::DESTROY_SCENE);
  // Both schedulers are checked because the two movements live in different places: the tween on
  // the scene's, the plan's move on the engine's.
  EXPECT_EQ(scene->juggler->size(), 0u);
  EXPECT_EQ(h.engine().juggler().size(), 0u);
  scene->juggler->advanceTime(2);
  EXPECT_EQ(done, 1);
}

TEST_F(SceneKitContents, AThenOfAGoneSceneDoesNotRunEvenOnAnotherAdvance) {
  auto scene = enter();
  auto q = platform::make<platform::Quad>(10, 10);
  int done = 0;
  // Kept separately so the scheduler can still be advanced once the scene is disposed; the
  // callback must stay silent even then.
  auto juggler = scene->juggler;
  scene->tween(q, 1.0, {.alpha = 0.0}, [&done] { ++done; });
  scene->dispose();
  juggler->advanceTime(1);
  EXPECT_EQ(done, 0);
}

TEST_F(SceneKitContents, OwnedSpeechPausesResumesAndStopsWithTheScene) {
  auto quiet = enter();
  auto speaking = enter();
  speaking->speak();
  // The pause level is shared by all scenes, so it is read first and compared relatively. Only the
  // scene that called ownSpeech() may raise it by one, and its resume takes that one back.
  const int level = SoundManager::speechPauseLevel();
  quiet->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level) << "a scene that does not own the speech leaves it";
  quiet->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  speaking->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level + 1);
  speaking->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  EXPECT_EQ(SoundManager::speechPauseLevel(), level);

  // Leaving from the pause drops the scene's tweens.
  speaking->tween(platform::make<platform::Quad>(1, 1), 1, {.x = 1});
  // Both scenes get one tween and the same exit event. Only the one that owns the speech loses its
  // tween; the other still has its single entry.
  quiet->tween(platform::make<platform::Quad>(1, 1), 1, {.x = 1});
  speaking->dispatchEventWith(SceneContents::PAUSE_EXITED);
  quiet->dispatchEventWith(SceneContents::PAUSE_EXITED);
  EXPECT_EQ(speaking->juggler->size(), 0u);
  EXPECT_EQ(quiet->juggler->size(), 1u);
}

TEST_F(SceneKitContents, AHeldPlayerPausesWithTheSceneAndIsReleasedWhenReplaced) {
  auto scene = enter();
  auto first = std::make_shared<DisposablePlayer>();
  auto second = std::make_shared<DisposablePlayer>();
  // Holding also registers the player with the pause manager, which is why the scene's pause
  // reaches it without a separate call.
  scene->holdPlayer(first);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_TRUE(first->isPaused());
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  // Replacing has two effects that are checked apart: the first player is disposed, and it no
  // longer follows the scene's pauses.
  scene->holdPlayer(second);
  EXPECT_TRUE(first->disposed);
  scene->dispatchEventWith(SceneContents::PAUSE_PAUSED);
  EXPECT_FALSE(first->isPaused()) << "out of the pause manager";
  EXPECT_TRUE(second->isPaused());
  scene->dispatchEventWith(SceneContents::PAUSE_RESUMED);
  scene->releasePlayer();
  EXPECT_EQ(scene->held, nullptr);
  EXPECT_TRUE(second->disposed);
  // Releasing takes the second player out as well, so only the entry the scene had from the start
  // is left.
  EXPECT_EQ(scene->pauseManager->pausables().size(), 1u) << "the scene's own scheduler stays";
}
