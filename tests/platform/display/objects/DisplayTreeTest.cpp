/*
 * Builds small display trees by hand, without an engine or a window, and checks their geometry,
 * structure, events and named properties. A point or rectangle passes through an object's pivot,
 * scale, rotation and position, then through its parent's, so expected values are worked out one
 * level at a time. getBounds answers in the space of the object it is given, while hitTest takes a
 * point in the space of the object it is called on. Adding and removing children sets the parent
 * links and sends the events that some tests log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/display/objects/Image.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Shape.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/objects/Stage.h"

using namespace platform;

namespace {
// Compares within a small tolerance, because turned bounds go through sine and cosine and seldom
// come out exact.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-6);
  EXPECT_NEAR(r.y, y, 1e-6);
  EXPECT_NEAR(r.width, w, 1e-6);
  EXPECT_NEAR(r.height, h, 1e-6);
}
}  // namespace

TEST(DisplayTree, TransformsPivotScaleRotationAndMirroring) {
  auto stage = make<Stage>(800, 600);
  auto outer = make<Sprite>();
  auto q = make<Quad>(100, 50);
  stage->addChild(outer);
  outer->addChild(q);
  outer->setPosition(200, 100);
  outer->setScale(2);
  q->setPivot(50, 25);
  q->setPosition(10, 0);
  // Pivot at the centre, placed at (10, 0) inside a container scaled by 2 at (200, 100).
  Point g = q->localToGlobal({50, 25});
  // The pivot lands on the quad's position, (10, 0) in the container, which the container maps to
  // 2 * 10 + 200 = 220 and 2 * 0 + 100 = 100.
  EXPECT_NEAR(g.x, 220, 1e-9);
  EXPECT_NEAR(g.y, 100, 1e-9);
  // The left edge lies 50 before the pivot, at 10 - 50 = -40 in the container and 2 * -40 + 200 =
  // 120 on the stage. In the container's own space its scale does not count, so the next check
  // sees the plain size.
  expectRect(q->getBounds(stage.get()), 120, 50, 200, 100);
  expectRect(q->getBounds(outer.get()), -40, -25, 100, 50);
  Point back = q->globalToLocal({220, 100});
  EXPECT_NEAR(back.x, 50, 1e-9);
  EXPECT_NEAR(back.y, 25, 1e-9);

  // A quarter turn about the pivot swaps width and height.
  q->setRotation(std::numbers::pi / 2);
  // Half the old height, 25, now reaches to either side of x = 10, and half the old width, 50,
  // above and below y = 0.
  expectRect(q->getBounds(outer.get()), 10 - 25, -50, 50, 100);
  q->setRotation(0);

  // Angles come back into [-pi, pi]; huge or infinite ones must not hang the caller.
  for (double turns : {3.25, -3.25, 1e300, -1e300}) {
    // At 1e300 taking away one turn does not change the number at all, so a loop that subtracts
    // turns would never finish.
    q->setRotation(turns * 2 * std::numbers::pi);
    EXPECT_LE(std::fabs(q->rotation()), std::numbers::pi) << turns;
  }
  q->setRotation(6.5 * std::numbers::pi);
  // Three whole turns are 6 pi, which leaves half a pi.
  EXPECT_NEAR(q->rotation(), std::numbers::pi / 2, 1e-9);
  q->setRotation(std::numeric_limits<double>::infinity());
  // An infinite angle has no remainder, so it is ignored and the angle set before stays.
  EXPECT_NEAR(q->rotation(), std::numbers::pi / 2, 1e-9);
  q->setRotation(0);

  // A negative scale mirrors around the pivot: same bounds, corners swapped.
  q->setScaleX(-1);
  expectRect(q->getBounds(outer.get()), -40, -25, 100, 50);
  Point left = q->localToGlobal({0, 0});
  // The local origin lies 50 left of the pivot and the mirroring puts it 50 to the right, at 60 in
  // the container and 320 on the stage.
  EXPECT_NEAR(left.x, 200 + 2 * (10 + 50), 1e-9);

  // Width in the parent's space; setting it keeps the mirroring.
  q->setWidth(50);
  EXPECT_NEAR(q->width(), 50, 1e-9);
  // The new width is half of the unscaled 100, and the sign comes from the scale that was there
  // before.
  EXPECT_NEAR(q->scaleX(), -0.5, 1e-9);
}

TEST(DisplayTree, ChildOrderAndLookup) {
  auto s = make<Sprite>();
  auto a = make<Quad>(1, 1), b = make<Quad>(1, 1), c = make<Quad>(1, 1);
  a->setName("a");
  b->setName("b");
  c->setName("c");
  s->addChild(a);
  s->addChild(c);
  s->addChildAt(b, 1);
  auto names = [&] {
    std::string r;
    for (auto& ch : s->children()) r += ch->name();
    return r;
  };
  EXPECT_EQ(names(), "abc");
  s->swapChildren(a, c);
  EXPECT_EQ(names(), "cba");
  // Moving a child to an index shifts the others along, so "cba" becomes "acb", unlike a swap,
  // which touches two places.
  s->setChildIndex(a, 0);
  EXPECT_EQ(names(), "acb");
  EXPECT_EQ(s->getChildByName("b"), b);
  // Negative indices count from the end, and an index past the end gives null instead of throwing.
  EXPECT_EQ(s->getChildAt(-1), b);
  EXPECT_EQ(s->getChildAt(5), nullptr);
  // Re-adding to another parent moves the child.
  auto other = make<Sprite>();
  other->addChild(c);
  // The child left its old container without a remove call, so it can't be listed under two
  // parents at once.
  EXPECT_EQ(names(), "ab");
  EXPECT_EQ(c->parent(), other.get());
  // A container cannot be put inside itself.
  auto inner = make<Sprite>();
  s->addChild(inner);
  // This would close a loop in the tree, and a walk through parents or children would never end.
  // The call is ignored and the inner sprite stays where it was.
  inner->addChild(s);
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_TRUE(s->contains(inner.get()));
  s->removeChildren();
  EXPECT_EQ(s->numChildren(), 0);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST(DisplayTree, StageEventsReachEveryDescendant) {
  auto stage = make<Stage>(800, 600);
  auto branch = make<Sprite>();
  auto leaf = make<Quad>(1, 1);
  // The leaf joins its branch before the listeners exist, so its own "added" event is missing from
  // the log.
  branch->addChild(leaf);
  std::vector<std::string> log;
  for (auto [obj, name] : {std::pair<DisplayObjectPtr, std::string>{branch, "branch"}, {leaf, "leaf"}})
    for (const char* type : {"added", "addedToStage", "removedFromStage"})
      obj->addEventListener(type, [&log, name = name, type](Event& e) {
        // Skips events that come from another object, so an event bubbling up from the leaf is not
        // logged as the branch's own.
        if (e.currentTarget() == e.target()) log.push_back(name + ":" + type);
      });
  stage->addChild(branch);
  stage->removeChild(branch);
  // The parent hears stage events before its child, both on arriving and on leaving. "added" goes
  // to the object that was added, not to what lies below it.
  EXPECT_EQ(log, (std::vector<std::string>{"branch:added", "branch:addedToStage", "leaf:addedToStage",
                                           "branch:removedFromStage", "leaf:removedFromStage"}));
  // Not on the stage: no stage events.
  log.clear();
  auto loose = make<Sprite>();
  loose->addChild(branch);
  EXPECT_EQ(log, (std::vector<std::string>{"branch:added"}));
}

TEST(DisplayTree, PropertiesByNameAndUnknownNamesIgnored) {
  auto q = make<Quad>(10, 10, 0xFF0000);
  // The unknown name must not throw or keep the other properties from being set.
  q->setProperties(Value{{"x", 5}, {"alpha", 0.25}, {"visible", false}, {"color", 0x00FF00}, {"noSuch", 1},
                         {"name", "q"}});
  EXPECT_DOUBLE_EQ(q->x(), 5);
  EXPECT_DOUBLE_EQ(q->alpha(), 0.25);
  EXPECT_FALSE(q->visible());
  EXPECT_EQ(q->color(), 0x00FF00u);
  EXPECT_EQ(q->name(), "q");
  EXPECT_TRUE(q->getProperty("noSuch").isUndefined());
  EXPECT_EQ(q->getProperty("scaleX").asNumber(), 1);
  EXPECT_FALSE(q->setProperty("x", Value("wide")));  // wrong type: left alone
  EXPECT_DOUBLE_EQ(q->x(), 5);
  q->setProperty("alpha", 7);
  EXPECT_DOUBLE_EQ(q->alpha(), 1);  // clamped
  q->setProperty("color", -1);      // wrapped to 32 bits like a script number
  // In 32 bits -1 is 0xFFFFFFFF, and a colour keeps the low 24 bits.
  EXPECT_EQ(q->color(), 0xFFFFFFu);

  // A subclass's own numbers are set by name as they are read and tweened.
  auto sector = make<PolygonSector>(40, 100, 0, 0, 90);
  sector->setProperties(Value{{"radius", 50}, {"endAngle", 180}, {"color", 0x123456}});
  EXPECT_DOUBLE_EQ(sector->radius(), 50);
  EXPECT_DOUBLE_EQ(sector->endAngle(), 180);
  EXPECT_EQ(sector->color(), 0x123456u);
  EXPECT_EQ(sector->getProperty("radius").asNumber(), 50);
  EXPECT_FALSE(sector->setProperty("radius", Value("wide")));
  EXPECT_DOUBLE_EQ(sector->radius(), 50);
}

TEST(DisplayTree, HitTestSkipsHiddenUntouchableAndClipped) {
  auto stage = make<Stage>(800, 600);
  auto box = make<Sprite>();
  auto q = make<Quad>(100, 100);
  box->addChild(q);
  stage->addChild(box);
  box->setPosition(100, 100);
  EXPECT_EQ(stage->hitTest({150, 150}, true), q.get());
  EXPECT_EQ(stage->hitTest({50, 50}, true), stage.get());  // inside the stage, on nothing
  EXPECT_EQ(stage->hitTest({-1, 5}, true), nullptr);
  q->setTouchable(false);
  // The untouchable quad is passed over and the search falls through to the stage.
  EXPECT_EQ(stage->hitTest({150, 150}, true), stage.get());
  EXPECT_EQ(stage->hitTest({150, 150}, false), q.get());  // geometric tests ignore touchable
  q->setTouchable(true);
  box->setClipRect(Rectangle{0, 0, 40, 40});
  EXPECT_EQ(stage->hitTest({120, 120}, true), q.get());
  // The clip ends at 140 on the stage, so (160, 160) misses although the quad itself reaches to
  // 200. Bounds are cut by the clip in the same way.
  EXPECT_EQ(stage->hitTest({160, 160}, true), stage.get());
  expectRect(box->getBounds(stage.get()), 100, 100, 40, 40);
}

TEST(DisplayTree, ShapesHitTheirAreaOnly) {
  // A sector from 0 to 90 degrees covers the top-right quarter (0 at the top, clockwise).
  PolygonSector quarter(60, 100, 0, 0, 90);
  // Points are in the sector's own space, with the centre at the origin and y growing downwards,
  // so a negative y is above the centre.
  EXPECT_NE(quarter.hitTest({30, -30}), nullptr);
  EXPECT_EQ(quarter.hitTest({-30, -30}), nullptr);
  EXPECT_EQ(quarter.hitTest({30, 30}), nullptr);
  PolygonSector ring(40, 100, 80, 0, 360);
  // A point 90 from the centre lies between the inner radius of 80 and the outer one of 100, while
  // the centre falls in the hole.
  EXPECT_NE(ring.hitTest({0, -90}), nullptr);
  EXPECT_EQ(ring.hitTest({0, 0}), nullptr);
  PolygonSector empty(40, 100, 0, 0, 0);
  EXPECT_EQ(empty.numTriangles(), 0);
  // A concave L-shaped polygon: the notch is not filled.
  Polygon l({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}});
  // A simple polygon with n corners splits into n - 2 triangles, so six corners give four.
  EXPECT_EQ(l.numTriangles(), 4);
  EXPECT_NE(l.hitTest({20, 80}), nullptr);
  EXPECT_EQ(l.hitTest({80, 80}), nullptr);
  auto hex = Polygon::regular(6, 50);
  // The height is twice the radius only when corners point straight up and down. Lying on a flat
  // side, the hexagon would be about 86.6 high.
  EXPECT_NEAR(hex->getBounds(hex.get()).height, 100, 1e-6);
  Shape s;
  s.beginFill(0xFF0000);
  s.drawRoundRect(0, 0, 100, 50, 20);
  EXPECT_NE(s.hitTest({50, 25}), nullptr);
  EXPECT_EQ(s.hitTest({1, 1}), nullptr);  // cut corner
  // Rounding the corners leaves the bounds at the full rectangle.
  expectRect(s.getBounds(&s), 0, 0, 100, 50);
}

TEST(DisplayTree, DisposedObjectsAreHarmless) {
  auto stage = make<Stage>(800, 600);
  auto s = make<Sprite>();
  auto img = make<Image>(nullptr);
  s->addChild(img);
  stage->addChild(s);
  int calls = 0;
  s->addEventListener("custom", [&](Event&) { ++calls; });
  // Passing true disposes the sprite as well as removing it, and its child goes with it.
  s->removeFromParent(true);
  EXPECT_TRUE(s->isDisposed());
  EXPECT_TRUE(img->isDisposed());
  s->dispatchEventWith("custom");
  EXPECT_EQ(calls, 0);
  s->setX(3);
  s->addChild(make<Quad>(1, 1));
  s->dispose();
  // The width of 1 comes from the quad added after disposal, so the second dispose did not drop
  // it.
  EXPECT_EQ(s->getBounds(nullptr).width, 1);
  EXPECT_EQ(img->texture(), nullptr);
}

TEST(DisplayTree, ZeroScaleObjectsAreNeverHit) {
  auto stage = make<Stage>(800, 600);
  auto q = make<Quad>(100, 100);
  stage->addChild(q);
  // A scale of zero has no inverse, so a stage point can't be mapped into the quad's space. The
  // answer has to be a miss, even at the very point the quad has shrunk to.
  q->setScale(0);
  EXPECT_EQ(stage->hitTest({0, 0}, true), stage.get());
  q->setScale(1);
  EXPECT_EQ(stage->hitTest({0, 0}, true), q.get());
}
