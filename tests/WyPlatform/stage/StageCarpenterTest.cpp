// Building stage plans and moving their objects between states, on the headless engine.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/FakeAssets.h"
#include "platform/display/objects/MovieClip.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/uikit/Scale9Image.h"
#include "platform/uikit/TiledImage.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Receives objects by property name, as a lesson scene binds its fields.
struct Binder : Object {
  // Keeps each offered object under its property name; a name offered twice keeps the last object,
  // so the size of the map counts distinct names.
  bool setProperty(std::string_view name, const Value& v) override {
    bound[std::string(name)] = v.refAs<DisplayObject>();
    return true;
  }
  std::map<std::string, DisplayObjectPtr> bound;
};

// Wraps a plain function as a plan callback and drops the arguments it is called with. The
// function is copied into the closure, but variables it captures by reference must outlive the
// calls.
Value fn(std::function<void()> f) {
  return Value::function([f](const std::vector<Value>&) {
    f();
    return Value(true);  // whatever a callback returns is ignored
  });
}

class StageCarpenterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
  void SetUp() override {
    assets->addButtonTextures();
    // The name "pic" is registered twice, 40 by 30 without an atlas and 60 by 50 in atlasA, so an
    // object's width tells which texture was found. walk_01 and walk_02 share the prefix that the
    // animation entry gives as its name.
    assets->add("pic", 40, 30, 0xFFFF0000);
    assets->add("pic", 60, 50, 0xFF00FF00, "atlasA");
    assets->add("walk_01", 10, 10, 0xFF0000FF);
    assets->add("walk_02", 10, 10, 0xFF0000FF);
    root = make<Sprite>();
    h.stage().addChild(root);
  }

  // Only create is called here; a test that wants start states applied or transitions run calls
  // start itself. A second build replaces the carpenter, so a reference returned earlier must not
  // be used after it.
  StageCarpenter& build(Value plan) {
    carpenter = std::make_unique<StageCarpenter>(std::move(plan));
    carpenter->create(root, scene.get());
    return *carpenter;
  }
  // Steps whole frames at 60 to the second, so 0.25 gives 15 and 0.5 gives 30. Adding 0.5 before
  // the cut to int rounds to the nearest frame, in case a product such as 0.3 * 60 falls just
  // under 18.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) h.step();
  }

  // Members are destroyed from last to first, so the carpenter goes before the scene and root it
  // works on, and the engine goes last.
  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<Sprite> root;
  ScenePtr scene = Scene::create();
  std::unique_ptr<StageCarpenter> carpenter;
};

// True for T and for types derived from it, false for a null pointer, so an unknown id fails the
// check instead of crashing.
template <class T>
bool is(const DisplayObjectPtr& o) {
  return dynamic_cast<T*>(o.get()) != nullptr;
}

// Several entries carry keys of more than one kind: "nine" has a name and a size besides its grid,
// and "textButton" has both a text and a name. The type made shows which key takes precedence.
TEST_F(StageCarpenterTest, FirstTrueKindDecidesWhatIsMade) {
  auto made = make<Quad>(5, 5);
  auto& c = build(Value::array({
      Value{{"id", "creator"}, {"creator", Value::function([made](const std::vector<Value>&) {
                                  return Value::reference(made);
                                })}},
      Value{{"id", "inner"}, {"inner", Value::array({Value{{"width", 10}, {"height", 10}}})}},
      Value{{"id", "debug"}, {"debugButton", fn([] {})}, {"text", "dev"}},
      Value{{"id", "textButton"}, {"textButton", fn([] {})}, {"text", "OK"}, {"name", "pic"}},
      Value{{"id", "image button"}, {"button", fn([] {})}, {"name", "pic"}},
      Value{{"id", "nine"},
            {"scale9Grid", Value{{"x", 10}, {"y", 10}, {"width", 20}, {"height", 10}}},
            {"name", "pic"},
            {"width", 300},
            {"height", 90}},
      Value{{"id", "tiled"}, {"tiledImage", "pic"}},
      Value{{"id", "text"}, {"text", "abc"}},
      Value{{"id", "long"}, {"longText", "abc"}},
      Value{{"id", "anim"}, {"fps", 12}, {"name", "walk_"}},
      Value{{"id", "image"}, {"name", "pic"}, {"atlasName", "atlasA"}},
      Value{{"id", "rect"}, {"width", 30}, {"height", 20}, {"color", 0x00FF00}},
  }));
  EXPECT_EQ(c.getById("creator"), made);
  EXPECT_TRUE(is<Sprite>(c.getById("inner")));
  EXPECT_TRUE(is<StandardButton>(c.getById("debug")));
  EXPECT_TRUE(is<StandardButton>(c.getById("textButton")));
  EXPECT_TRUE(is<ActivatableButton>(c.getById("image button")));
  // The check above would also pass for a type derived from ActivatableButton, so StandardButton
  // is ruled out separately.
  EXPECT_FALSE(is<StandardButton>(c.getById("image button")));
  EXPECT_TRUE(is<Scale9Image>(c.getById("nine")));
  EXPECT_DOUBLE_EQ(c.getById("nine")->width(), 300);
  EXPECT_TRUE(is<TiledImage>(c.getById("tiled")));
  EXPECT_TRUE(is<TextField>(c.getById("text")));
  EXPECT_TRUE(is<TextField>(c.getById("long")));
  ASSERT_TRUE(is<MovieClip>(c.getById("anim")));
  EXPECT_EQ(std::static_pointer_cast<MovieClip>(c.getById("anim"))->numFrames(), 2);
  ASSERT_TRUE(is<Image>(c.getById("image")));
  EXPECT_DOUBLE_EQ(c.getById("image")->width(), 60);  // the atlas's texture
  ASSERT_TRUE(is<Quad>(c.getById("rect")));
  EXPECT_EQ(std::static_pointer_cast<Quad>(c.getById("rect"))->color(), 0x00FF00u);

  // Objects lie in plan order; the inner plan's object comes before its container.
  ASSERT_EQ(root->numChildren(), 12);
  EXPECT_EQ(root->getChildAt(0), made);
  // Twelve plan entries and the quad nested in "inner" make 13 records, though root has 12 direct
  // children. Record and child positions therefore differ from the container on.
  ASSERT_EQ(c.records().size(), 13u);
  EXPECT_TRUE(is<Quad>(c.records()[1]->object));
  EXPECT_EQ(c.records()[2]->object, c.getById("inner"));
  // Three buttons registered with the scene, all inactive; everything else untouchable.
  ASSERT_EQ(scene->registeredButtons().size(), 3u);
  for (auto& b : scene->registeredButtons()) EXPECT_FALSE(b->isActive());
  for (const char* id : {"creator", "nine", "tiled", "text", "long", "anim", "image", "rect"})
    EXPECT_FALSE(c.getById(id)->touchable()) << id;
}

// An entry is left out when valid is false or ignore is true. Entry "c" has both keys with the
// opposite values, so it is the value that counts and not the presence of the key.
TEST_F(StageCarpenterTest, SkippedEntriesMakeNothingAndLeaveNoId) {
  auto& c = build(Value::array({
      Value{{"id", "a"}, {"valid", false}, {"width", 10}, {"height", 10}},
      Value{{"id", "b"}, {"ignore", true}, {"width", 10}, {"height", 10}},
      Value{{"id", "c"}, {"valid", true}, {"ignore", false}, {"width", 10}, {"height", 10}},
  }));
  EXPECT_EQ(c.getById("a"), nullptr);
  EXPECT_EQ(c.getById("b"), nullptr);
  EXPECT_NE(c.getById("c"), nullptr);
  EXPECT_EQ(root->numChildren(), 1);
}

TEST_F(StageCarpenterTest, BadEntriesRaiseClearErrors) {
  // An id and a position name no kind of object, and a width of 0 in the next plan does not count
  // as a size for a rectangle, so both raise an Error.
  EXPECT_THROW(build(Value::array({Value{{"id", "nothing"}, {"x", 3}}})), Error);
  EXPECT_THROW(build(Value::array({Value{{"width", 0}, {"height", 10}}})), Error);
  try {
    build(Value::array({Value{{"name", "absent"}}}));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "[SpriteManager] Texture //absent is not loaded.");
  }
}

// Being touchable passes upwards from "btn" through "mid" and "outer" to root. Root is switched
// off first, so that finding it on at the end can only come from the build. The quad in "opted"
// asks for touch itself and turns its container on, while the one in "plain" does not.
TEST_F(StageCarpenterTest, TouchableObjectsMakeTheirInnerContainersTouchable) {
  root->setTouchable(false);
  auto& c = build(Value::array({
      Value{{"id", "outer"},
            {"inner", Value::array({Value{{"id", "mid"},
                                          {"inner", Value::array({Value{{"id", "btn"}, {"button", fn([] {})},
                                                                        {"name", "pic"}}})}}})}},
      Value{{"id", "plain"}, {"inner", Value::array({Value{{"width", 10}, {"height", 10}}})}},
      Value{{"id", "opted"}, {"inner", Value::array({Value{{"width", 10}, {"height", 10}, {"touchable", true}}})}},
  }));
  EXPECT_TRUE(c.getById("btn")->touchable());
  EXPECT_TRUE(c.getById("mid")->touchable());
  EXPECT_TRUE(c.getById("outer")->touchable());
  EXPECT_TRUE(root->touchable());
  EXPECT_FALSE(c.getById("plain")->touchable());
  EXPECT_TRUE(c.getById("opted")->touchable());
}

// The "center" of a width of 100 gives 50 and the "bottom" of a height of 40 gives 40, while a
// number such as 7 is used as it is.
TEST_F(StageCarpenterTest, PivotWordsAreMeasuredOnTheObject) {
  auto& c = build(Value::array({
      Value{{"id", "r"}, {"width", 100}, {"height", 40}, {"pivotX", "center"}, {"pivotY", "bottom"}},
      Value{{"id", "n"}, {"width", 100}, {"height", 40}, {"pivotX", 7}},
  }));
  EXPECT_DOUBLE_EQ(c.getById("r")->pivotX(), 50);
  EXPECT_DOUBLE_EQ(c.getById("r")->pivotY(), 40);
  EXPECT_DOUBLE_EQ(c.getById("n")->pivotX(), 7);
}

// In "sized" the fontSize of 20 replaces the 46.3 of the style; "plain" has the same style without
// that key and keeps 46.3.
TEST_F(StageCarpenterTest, TextEntriesTakeTheirStyleKeys) {
  auto& c = build(Value::array({
      Value{{"id", "sized"}, {"text", "abc"}, {"style", TypeWriter::STYLE_CENTERINBOX}, {"fontSize", 20},
            {"maxWidth", 300}},
      Value{{"id", "plain"}, {"text", "abc"}, {"style", TypeWriter::STYLE_CENTERINBOX}, {"maxWidth", 300}},
      Value{{"id", "long"}, {"longText", "abc"}, {"leading", 9}, {"color", 0xFF0000}, {"maxWidth", 400}},
      Value{{"id", "longFixed"}, {"longText", "abc"}, {"style", Value{{"autoSize", "none"}}}, {"maxWidth", 400}},
  }));
  auto sized = std::static_pointer_cast<TextField>(c.getById("sized"));
  EXPECT_DOUBLE_EQ(sized->fontSize(), 20);
  EXPECT_EQ(sized->autoSize(), "none");
  EXPECT_DOUBLE_EQ(sized->height(), 20);  // the default box height of a text entry
  EXPECT_DOUBLE_EQ(std::static_pointer_cast<TextField>(c.getById("plain"))->fontSize(), 46.3);
  auto longText = std::static_pointer_cast<TextField>(c.getById("long"));
  EXPECT_EQ(longText->autoSize(), "vertical");
  EXPECT_DOUBLE_EQ(longText->leading(), 9);
  EXPECT_EQ(longText->color(), 0xFF0000u);
  EXPECT_DOUBLE_EQ(longText->width(), 400);
  auto fixed = std::static_pointer_cast<TextField>(c.getById("longFixed"));
  EXPECT_EQ(fixed->autoSize(), "none");
  // With growth switched off by the style, the height is that of the default box for long text,
  // 300, against 20 for a text entry.
  EXPECT_DOUBLE_EQ(fixed->height(), 300);
  // The plan's style object is not changed.
  EXPECT_DOUBLE_EQ(TypeWriter::STYLE_CENTERINBOX["size"].asNumber(), 46.3);
}

// On start "slide" runs, "lazy" is only put at its start state, "placed" has no start state and
// uses its own x and y, and "still" names no position at all.
TEST_F(StageCarpenterTest, StartAppliesStartStatesAndRunsTransitionsUnlessLazy) {
  auto& c = build(Value::array({
      Value{{"id", "slide"}, {"width", 10}, {"height", 10},
            {"start", Value{{"x", 0}, {"alpha", 0}}}, {"transition", Value{{"x", 600}, {"alpha", 1}}}, {"time", 0.5}},
      Value{{"id", "lazy"}, {"width", 10}, {"height", 10}, {"lazyStart", true},
            {"start", Value{{"x", 0}}}, {"transition", Value{{"x", 300}}}, {"time", 0.5}},
      Value{{"id", "placed"}, {"width", 10}, {"height", 10}, {"x", 40}, {"y", 50}},
      Value{{"id", "still"}, {"width", 10}, {"height", 10}},
  }));
  // Moved by hand after create, so the later check for 7 shows that start leaves alone what the
  // entry does not name.
  c.getById("still")->setPosition(7, 8);
  c.start();
  EXPECT_DOUBLE_EQ(c.getById("slide")->x(), 0);
  EXPECT_DOUBLE_EQ(c.getById("placed")->x(), 40);
  EXPECT_DOUBLE_EQ(c.getById("placed")->y(), 50);
  EXPECT_DOUBLE_EQ(c.getById("still")->x(), 7);
  // This is 15 of the tween's 30 frames. Only the open range is checked, since the value in
  // between depends on the easing.
  seconds(0.25);
  EXPECT_GT(c.getById("slide")->x(), 0);
  EXPECT_LT(c.getById("slide")->x(), 600);
  seconds(0.5);
  EXPECT_DOUBLE_EQ(c.getById("slide")->x(), 600);
  EXPECT_DOUBLE_EQ(c.getById("slide")->alpha(), 1);
  // Held at its start state until the owner starts it.
  EXPECT_DOUBLE_EQ(c.getById("lazy")->x(), 0);
  bool done = false;
  // No time is given, so the entry's own 0.5 s applies: not done after 0.25 s, done by 0.75 s.
  c.startById("lazy", std::nullopt, {}, [&] { done = true; });
  seconds(0.25);
  EXPECT_FALSE(done);
  seconds(0.5);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(c.getById("lazy")->x(), 300);
  // Starting again begins from the start states.
  c.start();
  EXPECT_DOUBLE_EQ(c.getById("slide")->x(), 0);
  EXPECT_DOUBLE_EQ(c.getById("lazy")->x(), 0);
}

// The entry has a time of 1 and a delay of 2, yet a given time of 0 skips both: the end values
// hold and the callback has run before any frame is stepped.
TEST_F(StageCarpenterTest, MovesByIdWithTimeZeroApplyAtOnce) {
  auto& c = build(Value::array({
      Value{{"id", "a"}, {"width", 10}, {"height", 10}, {"start", Value{{"x", 0}, {"pivotX", "right"}}},
            {"transition", Value{{"x", 100}, {"transition", "easeOut"}, {"delay", 2}, {"visible", false}}},
            {"time", 1}},
  }));
  c.start();
  EXPECT_DOUBLE_EQ(c.getById("a")->pivotX(), 10);  // a pivot word is measured, not assigned
  int calls = 0;
  c.startById("a", 0.0, {}, [&] { ++calls; });
  EXPECT_DOUBLE_EQ(c.getById("a")->x(), 100);
  EXPECT_FALSE(c.getById("a")->visible());
  EXPECT_EQ(calls, 1);
  c.unstartById("a", 0.0);
  EXPECT_DOUBLE_EQ(c.getById("a")->x(), 0);
  // Unknown ids are ignored, their callbacks never run.
  c.startById("nobody", 0.0, {}, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(c.getById("nobody"), nullptr);
}

// Undismissing goes to the start state with the transition's keys laid over it. Here x is 0 from
// the start state, as the transition names none, and alpha is the transition's 1 instead of the
// start state's 0.
TEST_F(StageCarpenterTest, DismissStatesRunAndUndismissReturnsToStartOverlaidWithTransition) {
  auto& c = build(Value::array({
      Value{{"id", "panel"}, {"width", 10}, {"height", 10},
            {"start", Value{{"x", 0}, {"alpha", 0}}}, {"transition", Value{{"alpha", 1}}}, {"time", 0.2},
            {"dismiss", Value{{"x", -500}, {"alpha", 0.5}}}, {"dismissTime", 0.4}},
      Value{{"id", "stays"}, {"width", 10}, {"height", 10}, {"x", 5}},
  }));
  c.start();
  seconds(0.3);
  c.dismiss();
  // Halfway through the dismiss time of 0.4 s; the next wait brings the total to 0.5 s, past its
  // end.
  seconds(0.2);
  EXPECT_LT(c.getById("panel")->x(), 0);
  EXPECT_GT(c.getById("panel")->x(), -500);
  seconds(0.3);
  EXPECT_DOUBLE_EQ(c.getById("panel")->x(), -500);
  EXPECT_DOUBLE_EQ(c.getById("panel")->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(c.getById("stays")->x(), 5);

  bool back = false;
  c.undismissById("panel", std::nullopt, {}, [&] { back = true; });
  seconds(0.3);
  EXPECT_FALSE(back);  // over the dismiss time, 0.4 s
  seconds(0.2);
  EXPECT_TRUE(back);
  EXPECT_DOUBLE_EQ(c.getById("panel")->x(), 0);
  EXPECT_DOUBLE_EQ(c.getById("panel")->alpha(), 1);

  // The 0.1 s given here replaces the entry's 0.4 s, under which the panel would still be on its
  // way after 0.2 s.
  c.dismissById("panel", 0.1, "easeIn");
  seconds(0.2);
  EXPECT_DOUBLE_EQ(c.getById("panel")->x(), -500);
}

TEST_F(StageCarpenterTest, LaterEntryWithTheSameIdWins) {
  auto& c = build(Value::array({
      Value{{"id", "twin"}, {"width", 10}, {"height", 10}},
      Value{{"id", "twin"}, {"width", 20}, {"height", 20}},
      Value{{"id", "other"}, {"width", 30}, {"height", 30}},
  }));
  EXPECT_DOUBLE_EQ(c.getById("twin")->width(), 20);
  Binder binder;
  c.setPropertiesByIds(binder);
  // Three entries give two names. The map would merge a repeated name in any case, so it is the
  // check on "twin" that shows which object was bound.
  ASSERT_EQ(binder.bound.size(), 2u);
  EXPECT_EQ(binder.bound["twin"], c.getById("twin"));
  EXPECT_EQ(binder.bound["other"], c.getById("other"));
}

// An entry's function gets the entry's own object first and the arguments given to the carpenter
// after it, so 1.5 arrives as args[1]. Entry "b" has no function and is passed over.
TEST_F(StageCarpenterTest, EnterFrameCallsEachEntryWithItsObjectAndTheArguments) {
  std::vector<std::pair<DisplayObjectPtr, double>> calls;
  Value onFrame = Value::function([&](const std::vector<Value>& args) {
    calls.emplace_back(args[0].refAs<DisplayObject>(), args[1].toNumber());
    return Value();
  });
  auto& c = build(Value::array({
      Value{{"id", "a"}, {"width", 10}, {"height", 10}, {"enterFrame", onFrame}},
      Value{{"id", "b"}, {"width", 10}, {"height", 10}},
      Value{{"id", "c"}, {"width", 10}, {"height", 10}, {"enterFrame", onFrame}},
  }));
  c.enterFrame({Value(1.5)});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, c.getById("a"));
  EXPECT_EQ(calls[1].first, c.getById("c"));
  EXPECT_DOUBLE_EQ(calls[1].second, 1.5);
}

TEST_F(StageCarpenterTest, DismissCanEmptyTheRemovePoolAtOnceWhileTweensRun) {
  auto& c = build(Value::array({
      Value{{"id", "panel"}, {"width", 10}, {"height", 10}, {"dismiss", Value{{"x", 200}}}, {"dismissTime", 0.5}},
  }));
  auto pooled = make<Quad>(5, 5);
  root->addChild(pooled);
  c.addRemovePool(pooled);
  // The true empties the pool inside the call, without waiting for the 0.5 s tween, which then
  // goes on as usual.
  c.dismiss(true);
  EXPECT_TRUE(pooled->isDisposed());
  EXPECT_EQ(pooled->parent(), nullptr);
  EXPECT_EQ(c.removePoolSize(), 0u);
  seconds(0.25);
  EXPECT_GT(c.getById("panel")->x(), 0);
  EXPECT_LT(c.getById("panel")->x(), 200);
}

// A push adds 1 for "go" and 10 for "img", so 11 after two taps means that each callback ran once.
TEST_F(StageCarpenterTest, PlanButtonsCallTheirCallbackWithTheLookOfTheirEntry) {
  int pushes = 0;
  auto& c = build(Value::array({
      Value{{"id", "go"}, {"textButton", fn([&] { ++pushes; })}, {"text", "OK"}, {"highLighted", true},
            {"avoidFilter", true}, {"x", 100}, {"y", 100}},
      Value{{"id", "img"}, {"button", fn([&] { pushes += 10; })}, {"name", "pic"}, {"down", "walk_01"},
            {"over", Value{{"spriteName", "walk_02"}, {"x", 3}, {"y", 4}}}, {"x", 1000}, {"y", 100}},
  }));
  c.start();
  auto go = std::static_pointer_cast<StandardButton>(c.getById("go"));
  EXPECT_TRUE(go->highLighted());
  EXPECT_TRUE(go->avoidFilter());
  EXPECT_DOUBLE_EQ(go->alpha(), 0.5);  // inactive, half transparent instead of grey
  auto img = std::static_pointer_cast<ActivatableButton>(c.getById("img"));
  EXPECT_EQ(img->downState(), AssetLookup::getTexture("walk_01"));
  ASSERT_EQ(img->contents()->numChildren(), 2);
  EXPECT_DOUBLE_EQ(img->contents()->getChildAt(1)->x(), 3);
  EXPECT_DOUBLE_EQ(img->contents()->getChildAt(1)->y(), 4);
  h.step();
  // Plan buttons are created inactive, so they are switched on before the taps.
  for (auto& b : scene->registeredButtons()) b->activate();
  h.tap(200, 150);
  h.tap(1010, 110);
  EXPECT_EQ(pushes, 11);
}

}  // namespace
