// The screen kit's makers: labels held to their box, buttons with the tap sound and a label
// slot, placements, and typed plan entries, on the headless engine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/stage/PlanEntry.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "control/FakeAssets.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

const std::string kLong = "a sentence far too long to stand on one line of this narrow box";

class SceneKitStageTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
  void SetUp() override {
    assets->add("btn", 300, 100, 0xFF3366CC);
    assets->add("btn_down", 300, 100, 0xFF224488);
    // The tap sound is shared by the whole factory. The setter returns the former one, which
    // TearDown puts back, because this function captures the fixture and must not be called after
    // it is gone.
    previousTapSound = UIFactory::setTapSound([this] { events.push_back("tap sound"); });
  }
  void TearDown() override { UIFactory::setTapSound(std::move(previousTapSound)); }

  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
  std::vector<std::string> events;
  std::function<void()> previousTapSound;
};

}  // namespace

TEST_F(SceneKitStageTest, EachFitKeepsTheTextInsideItsBoxItsOwnWay) {
  const TextLook look{.size = 40, .color = 0x333333, .hAlign = "center"};
  // The three labels share one text, look and box, so whatever differs between them comes from the
  // fit. Shrink keeps the box and gives up the font size, Wrap keeps the size and grows in height,
  // and Clip keeps both.
  auto shrunk = UIFactory::label(kLong, look, {400, 60}, Fit::Shrink);
  EXPECT_DOUBLE_EQ(shrunk->width(), 400);
  EXPECT_DOUBLE_EQ(shrunk->height(), 60);
  EXPECT_LT(shrunk->effectiveFontSize(), 40) << "the font shrinks until the text fits";
  EXPECT_LE(shrunk->textBounds().height, 60);

  auto wrapped = UIFactory::label(kLong, look, {400, 60}, Fit::Wrap);
  EXPECT_DOUBLE_EQ(wrapped->width(), 400);
  EXPECT_GT(wrapped->height(), 60) << "wrapped lines take the text's height";
  EXPECT_DOUBLE_EQ(wrapped->effectiveFontSize(), 40);

  auto clipped = UIFactory::label(kLong, look, {400, 60}, Fit::Clip);
  EXPECT_DOUBLE_EQ(clipped->height(), 60);
  EXPECT_DOUBLE_EQ(clipped->effectiveFontSize(), 40);

  // The look's keys land on the field over its style; a style's own auto-size gives way to
  // the fit.
  auto styled = UIFactory::label("x", {.style = &TypeWriter::STYLE_ENGLISH, .bold = false, .vAlign = "bottom"},
                                 {200, 80}, Fit::Clip);
  EXPECT_EQ(styled->fontName(), TypeWriter::STYLE_ENGLISH["font"].asString());
  EXPECT_DOUBLE_EQ(styled->fontSize(), TypeWriter::STYLE_ENGLISH["size"].asNumber());
  EXPECT_FALSE(styled->bold());
  EXPECT_EQ(styled->vAlign(), "bottom");
  EXPECT_EQ(styled->autoSize(), "none");
  EXPECT_EQ(shrunk->color(), 0x333333u);
  // Labels let touches pass unless the look asks for them, so a label on top of a button does not
  // catch its taps.
  EXPECT_FALSE(shrunk->touchable());
  EXPECT_TRUE(UIFactory::label("x", {.touchable = true}, {10, 10}, Fit::Clip)->touchable());
}

TEST_F(SceneKitStageTest, ATapButtonPlaysTheTapSoundBeforeItsCall) {
  auto button = UIFactory::tapButton(AssetLookup::getTexture("btn"), [&] { events.push_back("call"); },
                                     AssetLookup::getTexture("btn_down"));
  h.stage().addChild(button);
  button->setPosition(100, 100);
  button->activate();
  // The button is 300 by 100 and placed at (100, 100), so this tap hits its centre.
  h.tap(250, 150);
  EXPECT_EQ(events, (std::vector<std::string>{"tap sound", "call"}));

  // Any callback takes the sound before it, its arguments and result passed on.
  auto doubled = UIFactory::tapped([](int v) { return 2 * v; });
  EXPECT_EQ(doubled(21), 42);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(SceneKitStageTest, ALabelButtonsTextShrinksIntoItsSlot) {
  const TextLook look{.size = 60};
  auto whole = UIFactory::labelButton(AssetLookup::getTexture("btn"), kLong, look, {});
  // The first child is the button's picture and the second the text field, which is why the field
  // is fetched at index 1.
  ASSERT_EQ(whole->contents()->numChildren(), 2);
  auto field = std::dynamic_pointer_cast<TextField>(whole->contents()->getChildAt(1));
  ASSERT_TRUE(field);
  // Without a slot the text gets the area of the whole 300 by 100 picture.
  EXPECT_DOUBLE_EQ(field->width(), 300);
  EXPECT_DOUBLE_EQ(field->height(), 100);
  EXPECT_LT(field->effectiveFontSize(), 60);

  // The slot is measured from the button's top-left corner. It sets the field's position and
  // width, so a button can keep part of its face free of text.
  auto slotted = UIFactory::labelButton(AssetLookup::getTexture("btn"), "OK", {.size = 40}, {}, nullptr,
                                        Rectangle{90, 10, 200, 90});
  auto inSlot = std::dynamic_pointer_cast<TextField>(slotted->contents()->getChildAt(1));
  ASSERT_TRUE(inSlot);
  EXPECT_DOUBLE_EQ(inSlot->x(), 90);
  EXPECT_DOUBLE_EQ(inSlot->y(), 10);
  EXPECT_DOUBLE_EQ(inSlot->width(), 200);
  EXPECT_DOUBLE_EQ(inSlot->effectiveFontSize(), 40) << "a short text keeps its size";
}

TEST(PlacementTest, TheAnchorPointLiesAtThePlacementsPoint) {
  struct Case {
    Anchor anchor;
    double x, y;  // the top-left corner of a 100 × 40 quad placed at (500, 300)
  } cases[] = {
      {Anchor::TopLeft, 500, 300}, {Anchor::Top, 450, 300},    {Anchor::TopRight, 400, 300},
      {Anchor::Left, 500, 280},    {Anchor::Centre, 450, 280}, {Anchor::Right, 400, 280},
      {Anchor::BottomLeft, 500, 260}, {Anchor::Bottom, 450, 260}, {Anchor::BottomRight, 400, 260},
  };
  static constexpr struct {
    Placement a;
  } kTable{{.x = 500, .y = 300, .anchor = Anchor::Centre, .box = Box{100, 40}}};
  // Checked by the compiler, so placements with a box can be kept in constant tables that need no
  // work at run time.
  static_assert(kTable.a.box->width == 100);
  for (const auto& c : cases) {
    auto q = make<Quad>(100, 40);
    // The object is moved so that its anchor lands on the point. For Bottom, half the width and
    // the full height are subtracted: 500 − 50 = 450 and 300 − 40 = 260.
    place(*q, {.x = 500, .y = 300, .anchor = c.anchor});
    EXPECT_DOUBLE_EQ(q->x(), c.x) << static_cast<int>(c.anchor);
    EXPECT_DOUBLE_EQ(q->y(), c.y) << static_cast<int>(c.anchor);
  }
}

TEST_F(SceneKitStageTest, TypedPlanEntriesBuildWhatTheirPlainFormsBuild) {
  auto made = make<Quad>(5, 5);
  int pushed = 0;
  // The entries cover the main kinds: a ready object from a creator, a box with an inner entry and
  // motion, a button and a text. toPlan turns them into plain values of the sort the carpenter
  // reads.
  const Value plan = toPlan({
      {.id = "made", .creator = [made] { return DisplayObjectPtr(made); }, .start = PlanState{.x = 7, .y = 8}},
      {.id = "box",
       .inner = {{.id = "rect", .quad = Box{30, 20}, .color = 0x00FF00}},
       .start = PlanState{.x = 100, .alpha = 1},
       .transition = PlanState{.x = 0},
       .dismiss = PlanState{.alpha = 0, .visible = false},
       .time = 0.5,
       .dismissTime = 0.25,
       .lazyStart = true},
      {.id = "press", .button = [&pushed] { ++pushed; }, .name = "btn", .down = "btn_down", .pivotX = Value("center")},
      {.id = "caption", .text = "abc", .baseStyle = &TypeWriter::STYLE_CENTERINBOX, .fontSize = 20, .maxWidth = 300},
  });
  // Four entries although five objects are built, because rect is nested in the inner list of box.
  // It can still be found by its own id.
  ASSERT_EQ(plan.size(), 4u);
  const Value& box = plan[1];
  EXPECT_EQ(box["id"].asString(), "box");
  EXPECT_DOUBLE_EQ(box["start"]["x"].asNumber(), 100);
  EXPECT_FALSE(box["start"].has("y")) << "an empty state key is left out";
  EXPECT_FALSE(box["dismiss"]["visible"].truthy());
  EXPECT_TRUE(box["lazyStart"].truthy());
  EXPECT_DOUBLE_EQ(box["inner"][0]["width"].asNumber(), 30);
  EXPECT_FALSE(plan[0].has("time")) << "no motion, no time";

  auto root = make<Sprite>();
  h.stage().addChild(root);
  // The carpenter gets a plain pointer to the scene, so the scene is declared first and outlives
  // it.
  auto scene = Scene::create();
  StageCarpenter c(plan);
  c.create(root, scene.get());
  c.start();
  EXPECT_EQ(c.getById("made"), made);
  EXPECT_DOUBLE_EQ(made->x(), 7);
  EXPECT_DOUBLE_EQ(c.getById("box")->x(), 100) << "a lazy start waits for startById";
  ASSERT_TRUE(std::dynamic_pointer_cast<Quad>(c.getById("rect")));
  EXPECT_EQ(std::static_pointer_cast<Quad>(c.getById("rect"))->color(), 0x00FF00u);
  // The word center is resolved against the picture's width: half of 300 is 150.
  EXPECT_DOUBLE_EQ(c.getById("press")->pivotX(), 150);
  auto caption = std::dynamic_pointer_cast<TextField>(c.getById("caption"));
  ASSERT_TRUE(caption);
  EXPECT_DOUBLE_EQ(caption->fontSize(), 20);
  // Only the button entry registers with the scene. The box, the text and the ready object do not.
  EXPECT_EQ(scene->registeredButtons().size(), 1u);
  c.startById("box");
  // The 40 frames have to outlast the half second of the move to x 0, and the 20 further down the
  // quarter second of the dismissal.
  h.stepFrames(40);
  EXPECT_DOUBLE_EQ(c.getById("box")->x(), 0);
  c.dismissById("box");
  h.stepFrames(20);
  // The dismiss state also sets visible to false, so the box ends up hidden and not merely
  // transparent.
  EXPECT_FALSE(c.getById("box")->visible());
}
