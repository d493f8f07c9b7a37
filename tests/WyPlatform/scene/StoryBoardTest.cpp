/*
 * Drives the scene stack through complete changes on a headless stage and checks which events come
 * in which frame, and which instances, asset groups and locks remain afterwards. A test first
 * describes its scenes in world(), then starts the stack, requests changes and pumps frames until
 * the stack is idle. The scenes record their events as they go, and find and trail read that
 * record back, so most checks compare the record with an expected order. SB, SM and world() are
 * reached through static calls and shared by the tests, so a case that needs a fresh start has to
 * tear the fixture down and set it up again.
 */
#include "SceneFixture.h"
#include "WyPlatform/scene/LoadingScene.h"
#include "WyPlatform/scene/SceneTransition.h"
#include "platform/core/Trace.h"
#include "platform/display/textures/Texture.h"

using namespace scenetest;
using platform::Value;

namespace {

const std::string kA = "test.scenes::A", kB = "test.scenes::B", kC = "test.scenes::C";

// Builds the options of a change with a time of 100. The params key is left out when nothing was
// passed, and the first test relies on this: a change without params delivers null as its event
// data, not an empty object.
Value fast(Value params = Value()) {
  Value o = Value::object({{"time", 100}});
  if (!params.isUndefined()) o.set("params", params);
  return o;
}

}  // namespace

class StoryBoardTest : public SceneFixture {
protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // The stack makes scenes from their class names, so a name has to be registered before a test
    // requests it.
    for (const auto& n : {kA, kB, kC, std::string("test.scenes::Re"), std::string("test.scenes::Bad"),
                          std::string("test.scenes::Home"), std::string("test.scenes::Waiter"),
                          std::string("test.scenes::Thrower"), std::string("test.scenes::BadDisplay"), std::string("test.scenes::Ov")})
      registerTestScene(n);
  }

  // Waits until the stack is idle with `name` current.
  bool settleOn(const std::string& name) {
    // Both halves are needed. The idle check keeps this from returning in the middle of a change,
    // and the name check rejects a stack that came to rest on some other scene, as it does after
    // an abort. It cannot tell a second entry of a scene from the first, so tests that re-enter a
    // class wait for a recorded event instead.
    return pumpUntil([&] { return stackIdle() && SB::getCurrentSceneName() == name; });
  }
};

TEST_F(StoryBoardTest, RequestsDuringAChangeRunInOrderEachStartingWhenTheOldSceneIsDestroyed) {
  startStack();
  // The three requests are made without a frame between them, so the second and third have to wait
  // for the running change. They also mix class names with a class reference to show that both
  // forms are accepted.
  SB::gotoScene(Value(kA), fast(Value::object({{"n", 1}})));
  SB::gotoScene(Value::classRef(kB), fast());
  SB::gotoScene(Value(kC), fast());
  ASSERT_TRUE(settleOn(kC));

  // Each change adds six entries: the old scene's exit, the new scene's create, willEnter and
  // enter, then the old scene's didExit and destroy. Three changes give the 18 entries here, with
  // no overlap between one change and the next.
  const std::vector<std::string> expected = {
      "Root:exitScene", "A:createScene",    "A:willEnterScene", "A:enterScene",  "Root:didExitScene",
      "Root:destroyScene", "A:exitScene",   "B:createScene",    "B:willEnterScene", "B:enterScene",
      "A:didExitScene", "A:destroyScene",   "B:exitScene",      "C:createScene", "C:willEnterScene",
      "C:enterScene",   "B:didExitScene",   "B:destroyScene"};
  EXPECT_EQ(trail(), expected);

  // Each change starts in the very frame in which the previous old scene went, and fades.
  EXPECT_EQ(find(kA, "exitScene")->frame, find("test.scenes::Root", "destroyScene")->frame);
  EXPECT_EQ(find(kB, "exitScene")->frame, find(kA, "destroyScene")->frame);
  // The gap between willEnterScene and enterScene is the fade. The old scene's didExitScene shares
  // the frame of the new scene's enterScene, so both fades end together.
  EXPECT_GT(find(kA, "enterScene")->frame, find(kA, "willEnterScene")->frame);
  EXPECT_EQ(find(kA, "enterScene")->frame, find("test.scenes::Root", "didExitScene")->frame);

  // Parameters travel with every event of the new scene; none gives null.
  for (const char* type : {"createScene", "willEnterScene", "enterScene"}) {
    EXPECT_EQ(find(kA, type)->data["n"], Value(1)) << type;
    EXPECT_TRUE(find(kB, type)->data.isNull()) << type;
  }
  EXPECT_FALSE(SB::getScene(Value(kA)));
  EXPECT_FALSE(SB::getScene(Value(kB)));
  // Only the last scene is still registered, and the single child of the scene layer shows that
  // the earlier ones were taken off the display as well.
  EXPECT_EQ(SB::getScene(Value(kC)), SB::getCurrentScene());
  EXPECT_EQ(SB::getSceneLayer()->numChildren(), 1);
  EXPECT_EQ(SB::getCurrentScene()->alpha(), 1);
}

TEST_F(StoryBoardTest, ReEntryThroughSceneTransitionKeepsTheInstanceAndReloadsOnlyTheDisplayGroup) {
  servePicture("images/re.png", 4, 4, 0xFFFF0000);
  servePicture("images/re_display.png", 4, 4, 0xFF00FF00);
  // The required list fills the group named after the scene, the display list fills the one with
  // the suffix ::_display. Giving each its own picture lets the server's hit counts tell which
  // group was loaded again.
  world().behaviour["test.scenes::Re"].required = list({entry({"images/re.png"})});
  world().behaviour["test.scenes::Re"].display = list({entry({"images/re_display.png"})});
  startStack();

  SB::gotoScene(Value("test.scenes::Re"), fast(Value::object({{"round", 1}})));
  // The busy indicator with its dimming layer covers the loading of the new scene's own group.
  EXPECT_TRUE(lexoria::LoadingIndicator::isShowing());
  EXPECT_EQ(lexoria::ModalLayer::modalCount(), 1);
  ASSERT_TRUE(settleOn("test.scenes::Re"));
  EXPECT_FALSE(lexoria::LoadingIndicator::isShowing());
  auto first = std::dynamic_pointer_cast<TestScene>(SB::getCurrentScene());

  // The pass-through scene gets two sets of options. The outer one times the change to itself, and
  // the nested option is handed to the change to the next scene, so round 2 arrives only with the
  // second entry.
  SB::gotoScene(Value::classRef(lexoria::SceneTransition::QUALIFIED_NAME),
                fast(Value::object({{"next", "test.scenes::Re"},
                                    {"option", fast(Value::object({{"round", 2}}))}})));
  // The index 1 asks for the second enterScene. Waiting for the name would prove little, since Re
  // is the current scene both before and after the pass.
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find("test.scenes::Re", "enterScene", 1); }));

  auto again = std::dynamic_pointer_cast<TestScene>(SB::getCurrentScene());
  EXPECT_EQ(again, first);
  // The second round has no createScene, and no destroyScene lies between the two, because the
  // same instance comes back.
  EXPECT_EQ(trail({"test.scenes::Re"}),
            (std::vector<std::string>{"Re:createScene", "Re:willEnterScene", "Re:enterScene", "Re:exitScene",
                                      "Re:didExitScene", "Re:willEnterScene", "Re:enterScene"}));
  EXPECT_EQ(find("test.scenes::Re", "enterScene", 1)->data["round"], Value(2));
  // One hit for the own picture and two for the display picture: the own group stayed loaded
  // through the pass, while the display group was dropped and fetched again.
  EXPECT_EQ(server->hitCount("images/re.png"), 1u);
  EXPECT_EQ(server->hitCount("images/re_display.png"), 2u);
  EXPECT_FALSE(SB::getScene(Value(lexoria::SceneTransition::QUALIFIED_NAME)));
  // The display group is searched before the own group, and the pass-through scene leaves no entry
  // behind.
  EXPECT_EQ(SM::searchOrder(),
            (std::vector<std::string>{"test.scenes::Re::_display", "test.scenes::Re"}));
  EXPECT_NO_THROW(SM::getTexture("re_display"));
}

TEST_F(StoryBoardTest, AnInstanceKeptForAPassThroughGoesWithItsGroupsOnceTheChangeMovesElsewhere) {
  servePicture("images/re.png", 4, 4, 0xFFFF0000);
  servePicture("images/re_display.png", 4, 4, 0xFF00FF00);
  servePicture("images/home.png", 4, 4, 0xFF0000FF);
  world().behaviour["test.scenes::Re"].required = list({entry({"images/re.png"})});
  world().behaviour["test.scenes::Re"].display = list({entry({"images/re_display.png"})});
  world().behaviour["test.scenes::Home"].required = list({entry({"images/home.png"})});
  startStack();
  // Makes one trip through the pass-through scene and waits for its target. Successive calls have
  // to name different scenes, because the wait goes by name.
  auto through = [&](const std::string& next) {
    SB::gotoScene(Value::classRef(lexoria::SceneTransition::QUALIFIED_NAME),
                  fast(Value::object({{"next", next}, {"option", fast()}})));
    return pumpUntil([&] { return stackIdle() && SB::getCurrentSceneName() == next; });
  };
  // A lesson entered and left through the pass-through scene, as the homes and the lessons'
  // finish buttons do, again and again on the manual clock.
  ASSERT_TRUE(through("test.scenes::Home"));
  ASSERT_TRUE(through("test.scenes::Re"));
  ASSERT_TRUE(through("test.scenes::Home"));
  // The baseline is taken after a full trip from Home to Re and back, so whatever the first visits
  // load is already counted. From here on a further round must change neither number.
  const auto groups = SM::groupNames();
  const std::size_t textures = platform::Texture::liveRootCount();
  EXPECT_EQ(groups, std::vector<std::string>{"test.scenes::Home"});
  EXPECT_FALSE(SB::getScene(Value("test.scenes::Re")));
  // With 50 rounds, even one group or root texture left behind per visit would show clearly
  // against the baseline.
  for (int cycle = 0; cycle < 50; ++cycle) {
    ASSERT_TRUE(through("test.scenes::Re")) << cycle;
    ASSERT_TRUE(through("test.scenes::Home")) << cycle;
  }
  EXPECT_EQ(SM::groupNames(), groups);
  EXPECT_EQ(platform::Texture::liveRootCount(), textures);
  EXPECT_FALSE(SB::getScene(Value("test.scenes::Re")));
  EXPECT_EQ(SM::searchOrder(), (std::vector<std::string>{"test.scenes::Home"}));
}

TEST_F(StoryBoardTest, ANewInstanceOfTheSceneOnShowKeepsTheGroupsItShares) {
  servePicture("images/re.png", 4, 4, 0xFFFF0000);
  servePicture("images/re_display.png", 4, 4, 0xFF00FF00);
  world().behaviour["test.scenes::Re"].required = list({entry({"images/re.png"})});
  world().behaviour["test.scenes::Re"].display = list({entry({"images/re_display.png"})});
  startStack();
  SB::gotoScene(Value("test.scenes::Re"), fast(Value::object({{"round", 1}})));
  ASSERT_TRUE(settleOn("test.scenes::Re"));
  auto first = SB::getCurrentScene();

  // Straight into its own class: a second instance comes while the first fades out and goes.
  SB::gotoScene(Value("test.scenes::Re"), fast(Value::object({{"round", 2}})));
  // The name does not change here, so the wait is for the first instance's destroyScene. That is
  // the moment at which the groups could go with it, and the checks below have to come after it.
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find("test.scenes::Re", "destroyScene"); }));
  auto second = SB::getCurrentScene();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // The registry must already point to the second instance. Destroying the first may not remove
  // the entry that now belongs to its successor.
  EXPECT_EQ(SB::getScene(Value("test.scenes::Re")), second);
  EXPECT_TRUE(SM::isLoaded({"test.scenes::Re"})) << "the own group the new instance uses";
  EXPECT_TRUE(SM::isLoaded({"test.scenes::Re::_display"}));
  EXPECT_NO_THROW(SM::getTexture("re"));
  EXPECT_NO_THROW(SM::getTexture("re_display"));
}

TEST_F(StoryBoardTest, FailingOwnGroupIsAnsweredByTheHandler) {
  servePicture("images/ok.png", 4, 4, 0xFF000000);
  // Only ok.png is served, so the group loads in part and then fails on late.png. This makes it
  // possible to tell a scene shown with what was loaded from one whose retry succeeded.
  world().behaviour["test.scenes::Bad"].required = list({entry({"images/ok.png", "images/late.png"})});
  struct Case {
    const char* answer;  // null: the default handler
    const char* current;
    bool queueHome;  // the error dialog requests the home scene right after answering
  };
  const Case cases[] = {
      {nullptr, "test.scenes::Bad", false},
      {"SCENECHANGE_RETRY", "test.scenes::Bad", false},
      {"SCENECHANGE_ABORT", lexoria::Scene::QUALIFIED_NAME, false},
      {"SCENECHANGE_ABORT", "test.scenes::Home", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "default");
    // The framework sets the fixture up once per test, but the serial numbers and instance counts
    // checked below start from zero. Each case therefore rebuilds the fixture and then gives its
    // pictures and behaviour again.
    StoryBoardTest::TearDown();
    StoryBoardTest::SetUp();
    servePicture("images/ok.png", 4, 4, 0xFF000000);
    world().behaviour["test.scenes::Bad"].required = list({entry({"images/ok.png", "images/late.png"})});
    startStack();
    std::vector<std::string> messages;
    SB::Answer pending;
    if (c.answer) {
      // The handler stores the answer function and does not call it. The change stays suspended in
      // the meantime, so the test can look at the indicator and serve the late picture before it
      // decides.
      SB::onSceneChangeError = [&](const std::string& m, SB::Answer a) {
        messages.push_back(m);
        pending = a;
      };
    }
    const bool aborts = c.answer && std::string(c.answer) == "SCENECHANGE_ABORT";
    // What an earlier load left in the scene's group must go with the dropped instance.
    if (aborts) {
      ASSERT_TRUE(load("test.scenes::Bad", list({entry({"images/ok.png"})})));
    }
    platform::ScopedTraceCapture traces;
    SB::gotoScene(Value("test.scenes::Bad"), fast());
    if (c.answer) {
      ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(pending); }));
      // The handler receives the name with a dot before the class, while the trace keeps the
      // double colon. Comparing the whole vector also shows that the question was asked once.
      EXPECT_EQ(messages, std::vector<std::string>{"test.scenes.Bad"});
      EXPECT_TRUE(traces.contains("errors:test.scenes::Bad : ")) << traces.joined();
      EXPECT_FALSE(lexoria::LoadingIndicator::isShowing());
      // The picture has to be available before the answer is given, as the retry would otherwise
      // fail and ask again.
      if (std::string(c.answer) == "SCENECHANGE_RETRY") servePicture("images/late.png", 4, 4, 0xFF000000);
      // The answer is moved out before the call so that a new question raised by it would land in
      // an empty variable, which the check further down looks for. The explicit null is needed
      // because a moved-from std::function has an unspecified state.
      auto answer = std::move(pending);
      pending = nullptr;
      answer(c.answer);
      // Requested while the change to the empty scene may still be running, so that scene is
      // entered first and then left for Home.
      if (c.queueHome) SB::gotoScene(Value("test.scenes::Home"), fast());
    }
    ASSERT_TRUE(settleOn(c.current));
    EXPECT_FALSE(pending) << "asked again";
    if (aborts) {
      // The empty scene is entered (and left for the queued request); the dropped instance's
      // group goes with it.
      EXPECT_FALSE(find("test.scenes::Bad", "createScene"));
      EXPECT_FALSE(SM::isLoaded({"test.scenes::Bad"}));
      EXPECT_TRUE(find("test.scenes::Root", "destroyScene"));
      // Without a queued request the empty scene stays current and registered. With one it has
      // been replaced by Home and is gone from the registry.
      EXPECT_EQ(static_cast<bool>(SB::getScene(Value(lexoria::Scene::QUALIFIED_NAME))), !c.queueHome);
      if (!c.queueHome) {
        EXPECT_TRUE(SB::getCurrentScene()->created);
      }
      EXPECT_EQ(world().instances, c.queueHome ? 3 : 2);  // root, the dropped instance, home
    } else {
      // The failed instance never got an event; a fresh one is entered (ignoring too remakes it).
      auto scene = std::dynamic_pointer_cast<TestScene>(SB::getCurrentScene());
      EXPECT_EQ(find("test.scenes::Bad", "createScene")->instance, scene->serial());
      // Serial 1 is the root, 2 the instance whose group failed and 3 the one that was entered.
      // The createScene event carries the same number, so the failed instance did not receive it.
      EXPECT_EQ(scene->serial(), 3);
      EXPECT_EQ(SM::getTexture("ok")->width(), 4);
      // getTexture throws for a picture that is not loaded, so the catch turns this into a flag.
      // It is true after the retry and false with the default handler.
      bool late = true;
      try {
        SM::getTexture("late");
      } catch (const std::exception&) {
        late = false;
      }
      EXPECT_EQ(late, c.answer != nullptr);  // ignored: shown with what could be loaded
    }
    EXPECT_TRUE(stackIdle());
  }
}

TEST_F(StoryBoardTest, AbortsLeaveAnEmptySceneCurrentAndBothLocksFree) {
  servePicture("images/own.png", 4, 4, 0xFF000000);
  // The own group loads in each of these phases and createScene is sent, so the change is
  // abandoned later than in the test before: while the scene waits, while it names its display
  // assets, or while those load.
  enum class Phase { WaitFails, DisplayListThrows, DisplayGroupFails };
  struct Case {
    const char* name;
    const char* scene;
    Phase phase;
  };
  const Case cases[] = {
      {"resumeChange(false)", "test.scenes::Waiter", Phase::WaitFails},
      {"getDisplayAssetsList throws", "test.scenes::Thrower", Phase::DisplayListThrows},
      {"display group fails, abort", "test.scenes::BadDisplay", Phase::DisplayGroupFails},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoryBoardTest::TearDown();
    StoryBoardTest::SetUp();
    servePicture("images/own.png", 4, 4, 0xFF000000);
    auto& b = world().behaviour[c.scene];
    b.required = list({entry({"images/own.png"})});
    b.wait = c.phase == Phase::WaitFails;
    b.throwDisplay = c.phase == Phase::DisplayListThrows;
    if (c.phase == Phase::DisplayGroupFails) b.display = list({entry({"images/absent.png"})});
    std::vector<std::string> asked;
    // This handler answers inside the callback itself, so the stack has to cope with an abort that
    // arrives before its own call has returned.
    SB::onSceneChangeError = [&](const std::string& m, SB::Answer a) {
      asked.push_back(m);
      a(SB::SCENECHANGE_ABORT);
    };
    // A broken display list leaves no choice to make. The handler only gets a function to call
    // when the message has been dealt with, and the change then ends like an abort.
    SB::onDisplayListError = [&](const std::string& m, std::function<void()> answered) {
      asked.push_back(m);
      answered();
    };
    startStack();
    platform::ScopedTraceCapture traces;
    SB::gotoScene(Value(c.scene), fast());
    if (c.phase == Phase::WaitFails) {
      // The waiting scene's continuation appears in world().resumes once the change has reached
      // that point. Calling it with false gives the change up.
      ASSERT_TRUE(pumpUntil([] { return !world().resumes.empty(); }));
      world().resumes.begin()->second(false);
    }
    ASSERT_TRUE(settleOn(lexoria::Scene::QUALIFIED_NAME));
    auto empty = SB::getCurrentScene();
    EXPECT_TRUE(empty->created);
    // Full opacity and a single child in the layer show that the fade to the empty scene ran to
    // its end and that neither the root nor the dropped scene is still displayed.
    EXPECT_EQ(empty->alpha(), 1);
    EXPECT_EQ(SB::getSceneLayer()->numChildren(), 1);
    EXPECT_TRUE(find(c.scene, "createScene"));
    EXPECT_FALSE(find(c.scene, "willEnterScene"));
    EXPECT_FALSE(SB::getScene(Value(c.scene)));
    // The dropped instance's groups go with it in every phase.
    EXPECT_FALSE(SM::isLoaded({c.scene}));
    EXPECT_FALSE(SM::isLoaded({std::string(c.scene) + "::_display"}));
    EXPECT_TRUE(find("test.scenes::Root", "destroyScene"));
    switch (c.phase) {
      case Phase::WaitFails:
        EXPECT_TRUE(asked.empty());
        break;
      case Phase::DisplayListThrows:
        EXPECT_EQ(asked, std::vector<std::string>{"test.scenes::Thrower : display list broken"});
        EXPECT_TRUE(traces.contains("exception! display list broken"));
        break;
      case Phase::DisplayGroupFails:
        // The size is asserted first because the next lines index into the vector. A result of 0
        // from rfind with start position 0 means that the text begins with the prefix.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].rfind("test.scenes::BadDisplay : ", 0), 0u) << asked[0];
        EXPECT_NE(asked[0].find("images/absent.png"), std::string::npos) << asked[0];
        break;
    }
    // The next change leaves the empty scene like any other.
    SB::gotoScene(Value(kA), fast());
    ASSERT_TRUE(settleOn(kA));
    EXPECT_TRUE(empty->isDisposed());
  }
}

TEST_F(StoryBoardTest, RootEntryOfTheLoadingSceneRunsItsCallbackAfterEntering) {
  auto loading = lexoria::LoadingScene::create();
  // The scene has to be on the stage before initWithStage, which takes it up as the root scene
  // instead of creating one.
  headless->stage().addChild(loading);
  int called = 0;
  platform::ScopedTraceCapture traces;
  SB::initWithStage(nullptr, Value::object({{"params", Value::object({{"onEnterScene", Value::function([&](const auto&) {
                                                                         ++called;
                                                                         return Value();
                                                                       })}})}}));
  EXPECT_TRUE(lexoria::LoadingIndicator::isShowing());
  EXPECT_EQ(lexoria::ModalLayer::modalCount(), 0);  // no dimming layer
  EXPECT_EQ(loading->alpha(), 0);
  EXPECT_EQ(SB::getStage()->getChildIndex(SB::getPopupLayer().get()), 2);
  // The first frame shows the scene and invokes the title loader, and the callback follows only in
  // the second. Stepping one frame at a time keeps the two apart.
  frames(1);
  EXPECT_EQ(loading->alpha(), 1);
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(traces.contains("title loader invoked"));
  frames(1);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(stackIdle());
  // The indicator lies above the layers, at the centre of the view.
  auto indicator = lexoria::LoadingIndicator::instance();
  EXPECT_EQ(headless->stage().getChildIndex(indicator.get()), headless->stage().numChildren() - 1);
  // The position is half of a 2208 by 1242 view: 1104 and 621.
  EXPECT_EQ(indicator->x(), 1104);
  EXPECT_EQ(indicator->y(), 621);

  // time 0 ends both fades on the next frame.
  SB::gotoScene(Value(kA), Value::object({{"time", 0}}));
  // The indicator goes with the request itself, while enterScene still needs a frame even when the
  // time is 0.
  EXPECT_FALSE(lexoria::LoadingIndicator::isShowing());
  EXPECT_FALSE(find(kA, "enterScene"));
  frames(1);
  EXPECT_TRUE(find(kA, "enterScene"));
  EXPECT_TRUE(loading->isDisposed());
  EXPECT_TRUE(stackIdle());
}

TEST_F(StoryBoardTest, AChangeRequestedByTheRootsEnterSceneKeepsItsEntryLock) {
  auto rootScene = platform::make<TestScene>("test.scenes::Root");
  headless->stage().addChild(rootScene);
  // The request is made from inside the root's enterScene, while the root's own entry is still
  // being completed. The entry lock must pass from that entry to the change to A without being
  // free in between.
  world().onEvent["test.scenes::Root:enterScene"] = [](const Event&) { SB::gotoScene(Value(kA), fast()); };
  SB::initWithStage(nullptr);
  frames(1);
  ASSERT_TRUE(find("test.scenes::Root", "enterScene"));
  // The change to A runs: an overlay waiting for the entry lock must not slip in before A is in.
  EXPECT_TRUE(SB::mutexIn()->isLocked());
  EXPECT_TRUE(SB::mutexOut()->isLocked());
  SB::showOverlay(Value("test.scenes::Ov"), fast());
  EXPECT_FALSE(find("test.scenes::Ov", "createScene"));
  ASSERT_TRUE(pumpUntil([] { return stackIdle() && find("test.scenes::Ov", "enterScene"); }));
  const Event* aIn = find(kA, "enterScene");
  ASSERT_TRUE(aIn);
  // The same frame is allowed: the overlay may be created as soon as A has entered, but not in an
  // earlier frame.
  EXPECT_LE(aIn->frame, find("test.scenes::Ov", "createScene")->frame);
  EXPECT_EQ(SB::getCurrentSceneName(), kA);
}

namespace {
// Keeps its continuation and lets go of it when disposed, as scenes drop what they hold.
class HoldingScene : public TestScene {
public:
  HoldingScene() : TestScene("test.scenes::Holder") {}
  // Returning true makes the change wait until resume is called.
  bool shouldWaitBeforeChangeScene(const Value&, std::function<void(bool)> resume) override {
    resume_ = std::move(resume);
    return true;
  }
  // Calls the stored function in place. The scene is disposed during this call, which clears
  // resume_ while it is still running. Calling a local copy instead would hide the very case the
  // test is about.
  void giveUp() { resume_(false); }
  void dispose() override {
    resume_ = nullptr;
    TestScene::dispose();
  }

private:
  std::function<void(bool)> resume_;
};
}  // namespace

TEST_F(StoryBoardTest, ASceneThatDropsItsContinuationWhenDisposedMayGiveUpThroughIt) {
  platform::ClassRegistry::instance().add("test.scenes::Holder", [] { return platform::make<HoldingScene>(); });
  startStack();
  SB::gotoScene(Value("test.scenes::Holder"), fast(Value::object({{"n", 7}})));
  // The instance is registered as soon as gotoScene returns. The pointer held here also keeps the
  // object alive through giveUp, so it can still be asked whether it was disposed.
  auto holder = std::dynamic_pointer_cast<HoldingScene>(SB::getScene(Value("test.scenes::Holder")));
  ASSERT_TRUE(holder);
  // The frames let the change reach the point where it hands over the continuation. Before that
  // resume_ is empty, and calling an empty std::function throws.
  frames(2);
  holder->giveUp();  // disposing the scene drops the very function running now
  ASSERT_TRUE(settleOn(lexoria::Scene::QUALIFIED_NAME));
  EXPECT_TRUE(holder->isDisposed());
  EXPECT_FALSE(SB::getScene(Value("test.scenes::Holder")));
  EXPECT_FALSE(find("test.scenes::Holder", "willEnterScene"));
}

TEST_F(StoryBoardTest, ForcedUnlockHandsTheLocksToAWaitingRequest) {
  startStack();
  SB::forcedMutexUnlock();  // nothing held: nothing changes
  EXPECT_TRUE(stackIdle());
  // An interrupted change leaves both locks held.
  SB::mutexIn()->tryLock();
  SB::mutexOut()->tryLock();
  SB::gotoScene(Value(kA), fast());
  // Twenty frames give the request ample time to start if it could, yet the root stays current
  // because both locks are held.
  frames(20);
  EXPECT_EQ(SB::getCurrentSceneName(), "test.scenes::Root");
  // The unlock does more than free the locks: the request that was waiting for them starts and
  // runs to its end.
  SB::forcedMutexUnlock();
  ASSERT_TRUE(settleOn(kA));
}

TEST_F(StoryBoardTest, AHeldRegisteredButtonDeactivatesTheOthersUntilItIsReleasedOrCancelled) {
  auto scene = lexoria::Scene::create();
  headless->stage().addChild(scene);
  scene->popButtonState();  // nothing saved: nothing happens
  auto texture = platform::Texture::fromColor(100, 100, 0xFFFFFFFF);
  std::vector<lexoria::ActivatableButtonPtr> buttons;
  for (int i = 0; i < 3; ++i) {
    auto b = platform::make<lexoria::ActivatableButton>(texture);
    // The buttons are 100 wide and start at x 0, 300 and 600, so a press at (50, 50) reaches only
    // the first.
    b->setPosition(300.0 * i, 0);
    scene->addChild(b);
    scene->registerButtons(b);
    buttons.push_back(b);
  }
  auto& held = buttons[0];
  auto& other = buttons[1];
  auto& off = buttons[2];
  held->activate();
  other->activate();
  off->activateLook();  // inactive, yet looking active

  struct Case {
    const char* name;
    double beyond;  // how far below the pressed button the finger is dragged
    bool cancels;
  };
  // A negative distance means that the finger is not moved. The other two lie on either side of
  // the limit: 50 px below the button still counts as held, 51 cancels.
  const Case cases[] = {{"release on the button", -1, false}, {"50 px beyond", 50, false}, {"51 px beyond", 51, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    headless->press(50, 50);
    EXPECT_TRUE(held->isDown());
    EXPECT_FALSE(other->activated());
    EXPECT_TRUE(other->looksActivated());  // its look stays while the other is held
    EXPECT_FALSE(off->activated());
    if (c.beyond >= 0) {
      platform::Rectangle b = held->getBounds(nullptr);
      headless->move(50, b.bottom() + c.beyond);
      // A cancel restores the other buttons during the drag, before the finger is lifted. At 50 px
      // they have to stay inactive until the release.
      EXPECT_EQ(other->activated(), c.cancels);
    }
    headless->release(50, c.beyond >= 0 ? held->getBounds(nullptr).bottom() + c.beyond : 50);
    EXPECT_TRUE(held->activated());
    EXPECT_TRUE(other->activated());
    EXPECT_TRUE(other->looksActivated());
    // Activity and look are restored separately, so the third button comes back inactive but
    // looking active, just as it was before the press.
    EXPECT_FALSE(off->activated());
    EXPECT_TRUE(off->looksActivated());
  }

  // The saved states stay: a second restore applies them again.
  scene->deactivateButtons();
  scene->popButtonState();
  EXPECT_TRUE(held->activated() && other->activated() && other->looksActivated());
  EXPECT_FALSE(off->activated());
  EXPECT_TRUE(off->looksActivated());

  scene->dispose();
  // Sent by hand, since this is the notice of a press on which a listening scene would switch the
  // other buttons off.
  held->dispatchEventWith(lexoria::PushCancelButton::SELECT, false, Value::object({{"isPushed", true}}));
  EXPECT_TRUE(other->activated());  // a disposed scene no longer listens
}

TEST_F(StoryBoardTest, OverlayComesAndGoesAboveTheCurrentScene) {
  startStack();
  const std::string ov = "test.scenes::Ov";
  SB::showOverlay(Value(ov), fast(Value::object({{"k", 1}})));
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find(ov, "enterScene"); }));
  auto overlay = SB::getOverlayScene();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->parent(), SB::getOverlayLayer().get());
  EXPECT_EQ(SB::getCurrentSceneName(), "test.scenes::Root");
  // The scene underneath stays current and is told the name of the overlay through overlayBegan.
  EXPECT_EQ(find("test.scenes::Root", "overlayBegan")->data["sceneName"], Value(ov));
  EXPECT_EQ(find(ov, "enterScene")->data["k"], Value(1));

  SB::hideOverlay(true);  // only removed: stays registered for the next show
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find("test.scenes::Root", "overlayEnded"); }));
  EXPECT_FALSE(SB::getOverlayScene());
  EXPECT_FALSE(overlay->parent());
  EXPECT_EQ(SB::getScene(Value(ov)), overlay);
  EXPECT_FALSE(find(ov, "destroyScene"));

  SB::showOverlay(Value(ov), fast());
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find(ov, "enterScene", 1); }));
  EXPECT_EQ(SB::getOverlayScene(), overlay);
  // The second show reuses the registered instance, so willEnterScene and enterScene come again
  // but createScene does not.
  EXPECT_FALSE(find(ov, "createScene", 1));
  SB::hideOverlay();
  ASSERT_TRUE(pumpUntil([&] { return stackIdle() && find(ov, "destroyScene"); }));
  EXPECT_FALSE(SB::getScene(Value(ov)));
  EXPECT_EQ(trail({ov}), (std::vector<std::string>{"Ov:createScene", "Ov:willEnterScene", "Ov:enterScene",
                                                    "Ov:exitScene", "Ov:didExitScene", "Ov:willEnterScene",
                                                    "Ov:enterScene", "Ov:exitScene", "Ov:didExitScene",
                                                    "Ov:destroyScene"}));
  SB::hideOverlay();  // none shown: the exit lock is only taken and released
  EXPECT_TRUE(stackIdle());
}

TEST_F(StoryBoardTest, ALayerStartedWhileTheLoadingLayerIsUpDimsTheSceneEnteredAfterIt) {
  servePicture("images/veil_b.png", 4, 4, 0xFFFF0000);
  servePicture("images/veil_c.png", 4, 4, 0xFF00FF00);
  world().behaviour[kB].required = list({entry({"images/veil_b.png"})});
  world().behaviour[kC].required = list({entry({"images/veil_c.png"})});
  startStack();
  // Started while the new scene's group loads, or on entering it while the loading layer fades out.
  for (const auto& [when, scene] : {std::pair{"loading", kB}, std::pair{"entering", kC}}) {
    SCOPED_TRACE(when);
    std::shared_ptr<lexoria::ModalLayer> notice;
    // Stores the layer in a variable outside the function, so it can be opened either directly or
    // from the scene's event and still be checked afterwards.
    auto open = [&] {
      notice = std::make_shared<lexoria::ModalLayer>(Value::object({{"alpha", 0.7}}));
      notice->start();
    };
    const bool onEntering = std::string(when) == "entering";
    if (onEntering) world().onEvent[scene + ":enterScene"] = [&](const Event&) { open(); };
    SB::gotoScene(Value(scene), fast());
    ASSERT_EQ(lexoria::ModalLayer::modalCount(), 1);  // the loading layer
    if (!onEntering) open();
    ASSERT_TRUE(settleOn(scene));
    ASSERT_TRUE(notice);
    // The loading layer fades out in its own time. Once the count is down to one, only the notice
    // is left, and the further frames let its dimming settle before the exact opacity is compared.
    ASSERT_TRUE(pumpUntil([] { return lexoria::ModalLayer::modalCount() == 1; }));
    frames(30);
    EXPECT_DOUBLE_EQ(notice->contents()->getChildAt(0)->alpha(), 0.7);
    EXPECT_EQ(notice->contents()->parent(), SB::getPopupLayer().get());
    // The popup layer has to lie above the scene layer, or the notice would dim nothing of the
    // scene that was entered after it.
    EXPECT_GT(SB::getStage()->getChildIndex(SB::getPopupLayer().get()),
              SB::getStage()->getChildIndex(SB::getSceneLayer().get()));
    notice->dismiss();
    // The notice must be gone before the next round, which expects the loading layer to be the
    // only one at its start.
    ASSERT_TRUE(pumpUntil([&] { return notice->isDismissed(); }));
    // The event hook refers to variables of this round, so it may not outlive them.
    world().onEvent.clear();
  }
}
