// A scene built from a stage plan on the real scene stack: what it shows (software-renderer
// pixel probes) and when its remove pool goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "control/FakeAssets.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

const char* kPlanned = "test.stage::Planned";
const char* kNext = "test.stage::Next";
constexpr std::uint32_t kBackdrop = 0x204060;

Value noop() {
  return Value::function([](const std::vector<Value>&) { return Value(); });
}

class NamedScene : public Scene {
public:
  // The stack reports the current scene by className, so the name given here has to match the one
  // a test waits for.
  explicit NamedScene(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

private:
  std::string name_;
};

// The usual life of a planned screen: built on "createScene", started on every
// "willEnterScene", buttons activated on "enterScene", pool emptied on "didExitScene".
class PlannedScene : public NamedScene {
public:
  PlannedScene() : NamedScene(kPlanned) {
    carpenter = std::make_unique<StageCarpenter>(Value::array({
        Value{{"width", 2208}, {"height", 1242}, {"color", kBackdrop}},
        Value{{"id", "ok"}, {"textButton", noop()}, {"text", "決定"}, {"x", 200}, {"y", 200}},
        Value{{"id", "red"}, {"textButton", noop()}, {"text", "はい"}, {"highLighted", true}, {"x", 200}, {"y", 500}},
        Value{{"id", "grey"}, {"textButton", noop()}, {"text", "いいえ"}, {"x", 200}, {"y", 800}},
        Value{{"id", "title"}, {"text", "■■■"}, {"color", 0xFF0000}, {"fontSize", 120}, {"maxWidth", 600},
              {"start", Value{{"x", 1200}, {"y", 300}}}},
    }));
    // The plan is built on the event and not in the constructor, because self() hands out a shared
    // pointer to the scene and needs the finished object.
    addEventListener(CREATE_SCENE, [this](Event&) {
      carpenter->create(std::static_pointer_cast<DisplayObjectContainer>(self()), this);
      pooled = make<Quad>(10, 10);
      addChild(pooled);
      carpenter->addRemovePool(pooled);
    });
    addEventListener(WILL_ENTER_SCENE, [this](Event&) { carpenter->start(); });
    // The order matters. activateButtons switches the registered buttons on, so the grey one has
    // to be switched off after it, or it would be drawn as active.
    addEventListener(ENTER_SCENE, [this](Event&) {
      activateButtons();
      std::static_pointer_cast<ActivatableButton>(carpenter->getById("grey"))->deactivate();
    });
    addEventListener(EXIT_SCENE, [this](Event&) { pooledAtExit = pooled->isDisposed(); });
    addEventListener(DID_EXIT_SCENE, [this](Event&) { carpenter->removeRemovePool(); });
  }

  std::unique_ptr<StageCarpenter> carpenter;
  std::shared_ptr<Quad> pooled;
  // Starts as true so that the test also fails if exitScene does not arrive: only the event
  // handler can set it to false.
  bool pooledAtExit = true;
};

class PlannedSceneTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
  void SetUp() override {
    assets->addButtonTextures();
    registerSceneClasses();
    ClassRegistry::instance().add(kPlanned, [] { return std::static_pointer_cast<Object>(make<PlannedScene>()); });
    ClassRegistry::instance().add(kNext, [] { return std::static_pointer_cast<Object>(make<NamedScene>(kNext)); });
    // The root goes on the stage before initWithStage, which takes it up as the first current
    // scene.
    h.stage().addChild(make<NamedScene>("test.stage::Root"));
    StoryBoard::initWithStage(nullptr);
    ASSERT_TRUE(settleOn("test.stage::Root"));
  }
  void TearDown() override {
    StoryBoard::forTest_reset();
    LoadingIndicator::forTest_reset();
    ModalLayer::forTest_reset();
  }

  // Steps at most 600 frames and then returns false, so a change that gets stuck fails the test
  // instead of hanging it. The indicator must be gone too, as it would cover pixels that are
  // probed.
  bool settleOn(const std::string& name) {
    for (int i = 0; i < 600; ++i) {
      if (!StoryBoard::mutexIn()->isLocked() && !StoryBoard::mutexOut()->isLocked() &&
          StoryBoard::getCurrentSceneName() == name && !LoadingIndicator::isShowing())
        return true;
      h.step();
    }
    return false;
  }

  // Pixels of the region that satisfy `pred`.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& pred) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        std::uint32_t p = h.pixelAt(x, y);
        if (pred((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) ++n;
      }
    return n;
  }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
};

::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
    if (std::abs(g - w) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "pixel 0x" << (got & 0xFFFFFF) << ", wanted 0x" << want;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PlannedSceneTest, ShowsItsButtonsAndTextAtTheirPlaces) {
  StoryBoard::gotoScene(Value(kPlanned), Value{{"time", 100}});
  ASSERT_TRUE(settleOn(kPlanned));
  h.step();

  EXPECT_TRUE(near(h.pixelAt(100, 100), kBackdrop, 0));
  // White button textures: the tint, then a quarter-white overlay on top.
  EXPECT_TRUE(near(h.pixelAt(220, 220), 0x929292));  // grey 0x6E6E6E
  // The button reaches from 200 to 712 across and from 200 to 365 down, so x 700 is still inside
  // it and x 720 already shows the backdrop.
  EXPECT_TRUE(near(h.pixelAt(700, 350), 0x929292));  // far corner, 512 by 165
  EXPECT_TRUE(near(h.pixelAt(720, 350), kBackdrop, 0));
  EXPECT_TRUE(near(h.pixelAt(220, 520), 0xE89083));  // highlighted 0xE16B5A
  // Inactive: luma at 70 % opacity over the backdrop.
  EXPECT_TRUE(near(h.pixelAt(220, 820), 0x707A84, 4));
  // The white label sits in the middle of the button.
  auto white = [](int r, int g, int b) { return r > 235 && g > 235 && b > 235; };
  // The button's middle is at x 456, so this region spans 100 px to either side of it. The check
  // after it shows that the left part holds no label pixels.
  EXPECT_GT(count(356, 230, 556, 340, white), 20);
  EXPECT_EQ(count(200, 200, 330, 365, white), 0);

  // The red text starts at its start state's place.
  auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
  EXPECT_GT(count(1200, 300, 1800, 500, red), 500);
  EXPECT_EQ(count(1000, 250, 1195, 500, red), 0);
  EXPECT_EQ(count(1200, 200, 1800, 295, red), 0);
}

TEST_F(PlannedSceneTest, RemovePoolIsDisposedOnlyAfterTheSceneHasLeft) {
  StoryBoard::gotoScene(Value(kPlanned), Value{{"time", 100}});
  ASSERT_TRUE(settleOn(kPlanned));
  // These pointers keep the scene and the pooled quad alive after the change, so their state can
  // be read once the stack has let go of them.
  auto planned = std::static_pointer_cast<PlannedScene>(StoryBoard::getCurrentScene());
  auto pooled = planned->pooled;
  StoryBoard::gotoScene(Value(kNext), Value{{"time", 100}});
  ASSERT_TRUE(settleOn(kNext));
  // Still alive at exitScene and disposed by the end: the pool is emptied on didExitScene, so its
  // objects stay visible while the scene fades out.
  EXPECT_FALSE(planned->pooledAtExit);
  EXPECT_TRUE(pooled->isDisposed());
  EXPECT_EQ(pooled->parent(), nullptr);
  EXPECT_EQ(planned->carpenter->removePoolSize(), 0u);
}

}  // namespace
