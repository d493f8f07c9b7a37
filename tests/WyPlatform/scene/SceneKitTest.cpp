// Callbacks that die with their scene, and typed tweens on a juggler advanced by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/Lifetime.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/SceneTween.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Quad.h"

using namespace lexoria;
using namespace platform;

namespace {

// The counters show whether a bound call got through. twice() returns a nonzero value for nonzero
// input, so the default 0 of an ended callback can be told apart.
class CountingScene : public Scene {
public:
  void hit() { ++hits; }
  void add(int a, int b) { sum += a + b; }
  int twice(int v) const { return 2 * v; }
  int hits = 0;
  int sum = 0;
};

std::shared_ptr<CountingScene> makeScene() { return make<CountingScene>(); }

}  // namespace

TEST(LifetimeTest, GuardedCallbacksRunUntilTheEndAndGiveADefaultAfter) {
  Lifetime life;
  int calls = 0;
  auto plain = life.guard([&calls] { ++calls; });
  auto valued = life.guard([](int v) { return std::string(static_cast<std::size_t>(v), 'x'); });
  // Copied before the end of the lifetime, to show that a copy made earlier is stopped too.
  auto copy = plain;
  plain();
  copy();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(valued(3), "xxx");
  life.end();
  EXPECT_TRUE(life.ended());
  plain();
  copy();
  EXPECT_EQ(calls, 2) << "copies share the lifetime";
  EXPECT_EQ(valued(3), "") << "a value-returning callback gives a default value";
}

TEST(LifetimeTest, AKeptOwnerThatHasGoneStopsTheCallbackToo) {
  Lifetime life;
  auto owner = std::make_shared<int>(0);
  // The owner is a second condition beside the lifetime: once it has gone, the call does nothing
  // although the lifetime has not ended. So n stays at 1.
  auto f = life.guard([](int& n) { ++n; }, owner);
  int n = 0;
  f(n);
  owner.reset();
  f(n);
  EXPECT_EQ(n, 1);
}

// How each way a scene goes ends what it bound.
TEST(SceneBindTest, BoundMethodsStopOnceTheSceneIsDestroyedDisposedOrDeleted) {
  struct Case {
    const char* how;
    // Takes the pointer by reference, so that the "deleted" case can release the test's only
    // owner.
    void (*end)(std::shared_ptr<CountingScene>&);
  } cases[] = {
      {"destroyScene", [](std::shared_ptr<CountingScene>& s) { s->dispatchEventWith(Scene::DESTROY_SCENE); }},
      {"dispose", [](std::shared_ptr<CountingScene>& s) { s->dispose(); }},
      {"deleted", [](std::shared_ptr<CountingScene>& s) { s.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto scene = makeScene();
    std::function<void()> hit = scene->bind(&CountingScene::hit);
    // The bound 10 becomes the first argument and the caller's 5 the second, so sum grows by 15.
    std::function<void(int)> addTen = scene->bind(&CountingScene::add, 10);
    std::function<int(int)> twice = scene->bind(&CountingScene::twice);
    hit();
    addTen(5);
    EXPECT_EQ(twice(4), 8);
    // Reads the counters without adding an owner. It dangles after the "deleted" case and must not
    // be used past end().
    CountingScene* raw = scene.get();
    EXPECT_EQ(raw->hits, 1);
    EXPECT_EQ(raw->sum, 15);
    c.end(scene);
    // In the "deleted" case the object no longer exists, so the callbacks must find that out
    // without touching it.
    hit();
    addTen(5);
    EXPECT_EQ(twice(4), 0);
    // The "deleted" case leaves no scene whose counters could be read.
    if (scene) {
      EXPECT_EQ(scene->hits, 1);
      EXPECT_EQ(scene->sum, 15);
      EXPECT_TRUE(scene->lifeEnded());
    }
  }
}

TEST(SceneBindTest, LeavingDoesNotEndTheCallbacksAndAGuardedLambdaDoesNotKeepTheScene) {
  auto scene = makeScene();
  int seen = 0;
  // The lambda holds only a raw pointer, so the guard has to refuse the call before the body runs.
  // With hits at 0, one call adds 1 to seen.
  std::function<void()> g = scene->guard([&seen, s = scene.get()] { seen += s->hits + 1; });
  scene->dispatchEventWith(Scene::EXIT_SCENE);
  g();
  EXPECT_EQ(seen, 1) << "a scene that has left may come back; only its end stops them";
  // The callback holds the scene weakly: it does not keep a released scene.
  std::weak_ptr<CountingScene> weak = scene;
  scene.reset();
  EXPECT_TRUE(weak.expired());
  g();
  EXPECT_EQ(seen, 1);
}

TEST(SceneTweenTest, TypedPropertiesAnimateOnTheGivenJugglerOnly) {
  Juggler on, other;
  auto q = make<Quad>(10, 10);
  int done = 0;
  tween(on, q, 1.0, {.x = 100, .alpha = 0.0, .scale = 2.0}, [&done] { ++done; });
  // Advancing a juggler that does not hold the tween must not move the quad.
  other.advanceTime(1.0);
  EXPECT_DOUBLE_EQ(q->x(), 0);
  // Half of the one-second tween: x goes from 0 to 50, alpha from 1 to 0.5, and both scales from 1
  // to 1.5.
  on.advanceTime(0.5);
  EXPECT_DOUBLE_EQ(q->x(), 50);
  EXPECT_DOUBLE_EQ(q->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(q->scaleX(), 1.5);
  EXPECT_DOUBLE_EQ(q->scaleY(), 1.5);
  EXPECT_DOUBLE_EQ(q->y(), 0) << "a property left empty is not touched";
  on.advanceTime(0.5);
  EXPECT_DOUBLE_EQ(q->x(), 100);
  EXPECT_EQ(done, 1);
}

TEST(SceneTweenTest, DelayAndTransitionAreApplied) {
  Juggler on;
  auto q = make<Quad>(10, 10);
  tween(on, q, 1.0, {.y = 100, .transition = "easeIn", .delay = 0.5});
  // The delay uses up exactly this step, so the next one takes the tween to its half-way point,
  // where a linear y would be 50.
  on.advanceTime(0.5);
  EXPECT_DOUBLE_EQ(q->y(), 0);
  on.advanceTime(0.5);
  EXPECT_GT(q->y(), 0);
  EXPECT_LT(q->y(), 50) << "ease-in lags behind the linear half-way";
}
