// The drag-and-drop kit: the controller's callback order and hit search, and the text tiles and
// slots driven by touches on the headless engine.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/dragdrop/DragDropSystem.h"
#include "control/dragdrop/DraggableText.h"
#include "control/dragdrop/DroppableText.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Sprite.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using platform::Point;
using platform::Texture;
using Log = std::vector<std::string>;

namespace {

// Logs every call; its hit shape is set by the test.
struct SpyTarget : platform::Sprite, IDroppable {
  SpyTarget(std::string n, Point c, Log* l) : name(std::move(n)), center(c), log(l) {}
  std::string name;
  Point center;
  double halfW = 50, halfH = 50, radius = 50;
  Log* log;
  Point hitCenter() const override { return center; }
  // The item's type picks the shape for a search. This value is neither shape, yet searches
  // against these targets succeed.
  std::string hitType() const override { return "ignored"; }
  double hitHalfWidth() const override { return halfW; }
  double hitHalfHeight() const override { return halfH; }
  double hitRadius() const override { return radius; }
  void dragHit(IDraggable*) override { log->push_back(name + ".hit"); }
  void dragUnhit(IDraggable*) override { log->push_back(name + ".unhit"); }
  void dragDropped(IDraggable*) override { log->push_back(name + ".dropped"); }
  void dragUndropped(IDraggable*) override { log->push_back(name + ".undropped"); }
};

// Plays the dragged piece: it records the controller's calls, answers its two questions from
// acceptStart and acceptEnd, and keeps its own centre, which the hit search reads back.
struct SpyItem : platform::Sprite, IDraggable {
  explicit SpyItem(Log* l) : log(l) {}
  Log* log;
  Point center{0, 0};
  std::string type = DragDropSystem::HIT_TYPE_RECTANGLE;
  double halfW = 50, halfH = 50, radius = 50;
  bool dragging = false, acceptStart = true, acceptEnd = true;
  Point hitCenter() const override { return center; }
  std::string hitType() const override { return type; }
  double hitHalfWidth() const override { return halfW; }
  double hitHalfHeight() const override { return halfH; }
  double hitRadius() const override { return radius; }
  bool isDragging() const override { return dragging; }
  void setIsDragging(bool d) override { dragging = d; }
  static std::string of(IDroppable* t) { return t ? dynamic_cast<SpyTarget*>(t)->name : "none"; }
  bool dragWillStart(IDroppable* t) override {
    log->push_back("willStart(" + of(t) + ")");
    return acceptStart;
  }
  void dragStarted() override { log->push_back("started"); }
  // The controller hands over a step, not a position. The search after it uses hitCenter(), so
  // without these additions the item would be tested at its old place.
  void dragMoved(double dx, double dy) override {
    center.x += dx;
    center.y += dy;
    log->push_back("moved");
  }
  bool dragWillEnd(IDroppable* t) override {
    log->push_back("willEnd(" + of(t) + ")");
    return acceptEnd;
  }
  void dragEnd(IDroppable* t) override { log->push_back("end(" + of(t) + ")"); }
};

// Sends one touch phase to a registered item as the touch processor would.
void touch(platform::DisplayObject& target, const char* phase, double x, double y, double px, double py) {
  auto t = std::make_shared<platform::Touch>(1);
  t->setPhase(phase);
  // The step is the difference between the two positions, so a call should start where the one
  // before ended: 150 then 200 moves the item by 50.
  t->setPreviousPosition(px, py);
  t->setPosition(x, y);
  t->setTarget(target.self());
  platform::TouchEvent e({t});
  target.dispatchEvent(e);
}

TEST(DragDropSystem, CallbacksComeInOrderFromPickUpToDropAndBackOut) {
  Log log;
  DragDropSystem system;
  auto item = std::make_shared<SpyItem>(&log);
  auto a = std::make_shared<SpyTarget>("a", Point{300, 0}, &log);
  system.addDraggable(item);
  system.addDroppable(a);

  touch(*item, platform::TouchPhase::BEGAN, 0, 0, 0, 0);
  touch(*item, platform::TouchPhase::MOVED, 150, 0, 0, 0);    // 50 apart: no hit
  touch(*item, platform::TouchPhase::MOVED, 200, 0, 150, 0);  // boxes meet at x 250: hit
  touch(*item, platform::TouchPhase::MOVED, 290, 0, 200, 0);  // same target: nothing told
  touch(*item, platform::TouchPhase::ENDED, 290, 0, 290, 0);
  // BEGAN already sends one move with a zero step, so three MOVED phases give four entries; ENDED
  // adds none. The target is unhit before the item is asked about the end, and it hears of the
  // drop last.
  EXPECT_EQ(log, (Log{"willStart(none)", "started", "moved", "moved", "moved", "a.hit", "moved", "a.unhit", "willEnd(a)",
                      "end(a)", "a.dropped"}));
  EXPECT_EQ(system.droppedDroppableForDraggable(item.get()), a.get());
  EXPECT_EQ(system.dropCandicateForDraggable(item.get()), nullptr);

  log.clear();
  touch(*item, platform::TouchPhase::BEGAN, 290, 0, 290, 0);
  // Picking up a dropped item names its old target in the question, frees it after the start is
  // accepted, and hits it again at once, since the centre is still within reach at 290.
  EXPECT_EQ(log, (Log{"willStart(a)", "started", "a.undropped", "moved", "a.hit"}));
  EXPECT_EQ(system.droppedDroppableForDraggable(item.get()), nullptr);
  log.clear();
  touch(*item, platform::TouchPhase::MOVED, 0, 0, 290, 0);
  touch(*item, platform::TouchPhase::ENDED, 0, 0, 0, 0);
  EXPECT_EQ(log, (Log{"moved", "a.unhit", "willEnd(none)", "end(none)"}));

  // A refused start leaves the drop where it was and ignores the rest of the touch.
  touch(*item, platform::TouchPhase::BEGAN, 0, 0, 0, 0);
  touch(*item, platform::TouchPhase::MOVED, 290, 0, 0, 0);
  touch(*item, platform::TouchPhase::ENDED, 290, 0, 290, 0);
  item->acceptStart = false;
  log.clear();
  touch(*item, platform::TouchPhase::BEGAN, 290, 0, 290, 0);
  touch(*item, platform::TouchPhase::MOVED, 0, 0, 290, 0);
  touch(*item, platform::TouchPhase::ENDED, 0, 0, 0, 0);
  EXPECT_EQ(log, (Log{"willStart(a)"}));
  EXPECT_EQ(system.droppedDroppableForDraggable(item.get()), a.get());
}

// Calls searchHit() directly with an item that was not registered; the search needs just its type,
// centre and sizes.
TEST(DragDropSystem, HitSearchByShapeEdgeNearestAndTie) {
  Log log;
  DragDropSystem system;
  SpyItem item(&log);
  auto left = std::make_shared<SpyTarget>("left", Point{-100, 0}, &log);
  auto right = std::make_shared<SpyTarget>("right", Point{100, 0}, &log);
  system.addDroppable(right);  // registered first: wins ties
  system.addDroppable(left);
  struct Case {
    const char* type;
    Point at;
    const char* expected;
  };
  // Half sizes are 50, so boxes meet up to 100 apart on each axis. At x 0 both targets are exactly
  // 100 away; (200, 100) is 100 off on both axes and still counts, while 200.5 is half a unit too
  // far. For circles the centre distance decides: (171, 71) lies 71 off on each axis, about 100.4,
  // more than the radii's sum of 100.
  const Case cases[] = {
      {DragDropSystem::HIT_TYPE_RECTANGLE, {0, 0}, "right"},     // equal distance: first registered
      {DragDropSystem::HIT_TYPE_RECTANGLE, {-10, 0}, "left"},    // nearer centre
      {DragDropSystem::HIT_TYPE_RECTANGLE, {200, 100}, "right"}, // corners touch: inclusive
      {DragDropSystem::HIT_TYPE_RECTANGLE, {200.5, 0}, "none"},
      {DragDropSystem::HIT_TYPE_RECTANGLE, {0, 100.5}, "none"},
      {DragDropSystem::HIT_TYPE_CIRCLE, {200, 0}, "right"},      // circles touch
      {DragDropSystem::HIT_TYPE_CIRCLE, {171, 71}, "none"},      // boxes would overlap, circles do not
      {DragDropSystem::HIT_TYPE_CIRCLE, {-30, 0}, "left"},
  };
  for (const auto& c : cases) {
    item.type = c.type;
    item.center = c.at;
    EXPECT_EQ(SpyItem::of(system.searchHit(item)), c.expected) << c.type << " at " << c.at.x << "," << c.at.y;
  }
  item.type = "Triangle";
  // An unknown type throws instead of reporting no hit, and the message carries the name.
  try {
    system.searchHit(item);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "無効な当たり判定タイプ: Triangle");
  }
}

// Five-letter exercise pieces: slots in a row at y 200, tiles at y 600.
class TilesTest : public ::testing::Test {
protected:
  // Pairs share a column: slot and tile "a" at x 200, slot and tile "b" at x 500. Each piece is
  // put on the stage and then handed to the controller.
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      auto s = platform::make<DroppableText>(Texture::fromColor(100, 100, 0xFFFFFFFF), std::string(1, char('a' + i)));
      s->setPosition(200 + 300 * i, 200);
      h.stage().addChild(s);
      system.addDroppable(s);
      slots.push_back(s);
      auto t = platform::make<DraggableText>(Texture::fromColor(100, 100, 0xFF3366CC), std::string(1, char('a' + i)));
      t->setPosition(200 + 300 * i, 600);
      h.stage().addChild(t);
      system.addDraggable(t);
      tiles.push_back(t);
    }
  }
  // Flights run on the engine's global scheduler.
  void fly(double seconds = 2) {
    // Two seconds outlast the flights here: at the default 1500 units a second that covers 3000.
    for (double t = 0; t < seconds; t += 0.05) h.step(0.05);
  }
  void dragTile(int i, double toX, double toY) {
    h.drag(tiles[std::size_t(i)]->x(), tiles[std::size_t(i)]->y(), toX, toY);
    fly();
  }

  // Members are destroyed in reverse order, so the engine goes last, after the tiles whose flights
  // it runs.
  testsupport::HeadlessEngine h;
  DragDropSystem system;
  std::vector<std::shared_ptr<DroppableText>> slots;
  std::vector<std::shared_ptr<DraggableText>> tiles;
};

TEST_F(TilesTest, DropFillsAFreeSlotAndAnOccupiedSlotSendsTheTileHome) {
  std::vector<std::string> completed;
  tiles[0]->onDropCompleted = [&](IDroppable* t) { completed.push_back(dynamic_cast<DroppableText*>(t)->textData); };
  // Let go 10 off on each axis; the flight then sets the tile exactly on the slot's position.
  dragTile(0, 210, 190);
  EXPECT_EQ(slots[0]->droppedDraggable(), tiles[0].get());
  EXPECT_EQ(tiles[0]->x(), 200);
  EXPECT_EQ(tiles[0]->y(), 200);
  EXPECT_EQ(tiles[0]->alpha(), 1);
  EXPECT_EQ(slots[0]->scaleX(), 1);
  EXPECT_EQ(completed, (std::vector<std::string>{"a"}));

  // The occupant stays and the newcomer returns to its start, so a slot holds one tile at a time.
  dragTile(1, 200, 200);
  EXPECT_EQ(slots[0]->droppedDraggable(), tiles[0].get());
  EXPECT_EQ(tiles[1]->x(), 500);
  EXPECT_EQ(tiles[1]->y(), 600);

  // Taken from its slot and let go over nothing: home is where it was first picked up.
  dragTile(0, 1000, 900);
  EXPECT_EQ(slots[0]->droppedDraggable(), nullptr);
  EXPECT_EQ(system.droppedDroppableForDraggable(tiles[0].get()), nullptr);
  EXPECT_EQ(tiles[0]->x(), 200);
  EXPECT_EQ(tiles[0]->y(), 600);
}

TEST_F(TilesTest, SlotLightsOnlyWhileFreeAndHit) {
  h.press(500, 600);
  h.move(500, 400);
  // 10 from the slot's centre, well inside reach; the stop at 400 was 200 away.
  h.move(500, 210);
  EXPECT_DOUBLE_EQ(slots[1]->scaleX(), 1.3);
  EXPECT_EQ(slots[1]->background()->color(), 0xFFDDF7u);
  EXPECT_DOUBLE_EQ(tiles[1]->scaleX(), 1.2);
  EXPECT_DOUBLE_EQ(tiles[1]->alpha(), 0.7);
  h.move(500, 600);
  EXPECT_EQ(slots[1]->scaleX(), 1);
  EXPECT_EQ(slots[1]->background()->color(), 0xFFFFFFu);
  h.release(500, 600);
}

TEST_F(TilesTest, ATouchBeginningInFlightIsIgnoredToItsEnd) {
  h.drag(200, 600, 1000, 1000);  // over nothing: flies home
  // No fly() has run, and about 894 units home take 0.6 seconds, so the tile must still be in the
  // air.
  ASSERT_TRUE(tiles[0]->isFlying());
  // The second touch has to begin where the tile is now, or it would miss the tile and prove
  // nothing.
  const double x = tiles[0]->x(), y = tiles[0]->y();
  h.drag(x, y, 200, 200);
  EXPECT_FALSE(tiles[0]->isDragging());
  fly();
  // The ignored touch ended right over this slot, so an accepted one would have filled it.
  EXPECT_EQ(slots[0]->droppedDraggable(), nullptr);
  EXPECT_EQ(tiles[0]->y(), 600);
}

TEST_F(TilesTest, DeactivateMidDragDropsWhereTheTileIsAndIgnoresTouchesUntilActivated) {
  h.press(200, 600);
  h.move(200, 300);
  h.move(200, 210);
  // Ends the drag as a release would, at (200, 210), which is over the first slot.
  system.deactivate();
  fly();
  EXPECT_FALSE(tiles[0]->isDragging());
  EXPECT_EQ(slots[0]->droppedDraggable(), tiles[0].get());
  h.release(200, 210);
  dragTile(1, 500, 200);
  EXPECT_EQ(slots[1]->droppedDraggable(), nullptr);
  EXPECT_EQ(tiles[1]->y(), 600);
  system.activate();
  dragTile(1, 500, 200);
  EXPECT_EQ(slots[1]->droppedDraggable(), tiles[1].get());
}

TEST_F(TilesTest, ATileLeavingTheStageMidDragGoesHomeAndKeepsNoHandler) {
  h.press(200, 600);
  h.move(200, 900);
  tiles[0]->removeFromParent();
  EXPECT_FALSE(tiles[0]->isDragging());
  // The flight runs on the global scheduler, so it finishes even though the tile has no parent.
  fly();
  EXPECT_EQ(tiles[0]->y(), 600);
  // Removal must take off the stage listener as well as the touch one, or the tile would stay tied
  // to a controller that has dropped it.
  system.removeDraggable(tiles[0].get());
  EXPECT_FALSE(tiles[0]->hasEventListener(platform::TouchEvent::TOUCH));
  EXPECT_FALSE(tiles[0]->hasEventListener("removedFromStage"));
  h.release(200, 900);
}

TEST_F(TilesTest, RemovingEveryDraggableKeepsDropRecordsAndOccupants) {
  dragTile(0, 200, 200);
  // Without an argument every draggable is taken out. Touch handling stops, but who lies where is
  // kept.
  system.removeDraggable();
  EXPECT_TRUE(system.getDraggableList().empty());
  EXPECT_EQ(system.droppedDroppableForDraggable(tiles[0].get()), slots[0].get());
  EXPECT_EQ(slots[0]->droppedDraggable(), tiles[0].get());
  for (auto& t : tiles) EXPECT_FALSE(t->hasEventListener(platform::TouchEvent::TOUCH));
  dragTile(1, 500, 200);
  EXPECT_EQ(slots[1]->droppedDraggable(), nullptr);
  // Works on a tile no longer in the list, and clears both sides of the drop: the slot's occupant
  // and the controller's record.
  system.cancelDraggable(tiles[0].get());
  EXPECT_EQ(slots[0]->droppedDraggable(), nullptr);
  EXPECT_EQ(system.droppedDroppableForDraggable(tiles[0].get()), nullptr);
}

TEST(DraggableTextFlight, TimeIsDistanceOverSpeedWithAFloor) {
  DraggableText t(Texture::fromColor(10, 10, 0xFF000000));
  struct Case {
    double distance, seconds;
  };
  // The default speed is 1500: 750 / 1500 = 0.5. For 100 the quotient is 0.067 and the floor of
  // 0.15 applies; 225 is where both agree.
  for (const Case c : {Case{0, 0.15}, Case{100, 0.15}, Case{225, 0.15}, Case{750, 0.5}, Case{1500, 1}})
    EXPECT_DOUBLE_EQ(t.flightTime(c.distance), c.seconds) << c.distance;
  t.flySpeed = 500;
  EXPECT_DOUBLE_EQ(t.flightTime(1500), 3);
}

TEST(TextWithBackgroundTexture, RefusesNoTextureAndMakesTheLabelOnlyWhenNeeded) {
  try {
    TextWithBackgroundTexture t(nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Texture cannot be null");
  }
  TextWithBackgroundTexture t(Texture::fromColor(80, 40, 0xFFFFFFFF));
  // Font and text can be asked for before a label exists; they answer with defaults.
  EXPECT_EQ(t.label(), nullptr);
  EXPECT_EQ(t.fontName(), "Verdana");
  EXPECT_EQ(t.fontSize(), 12);
  EXPECT_EQ(t.text(), "");
  t.setText("go");
  ASSERT_NE(t.label(), nullptr);
  EXPECT_EQ(t.label()->parent(), &t);
  EXPECT_FALSE(t.label()->touchable());
  EXPECT_EQ(t.textBounds().width, 80);
  // Empty text detaches the label but keeps the object, so label() is still not null afterwards.
  t.setText("");
  EXPECT_EQ(t.label()->parent(), nullptr);
  EXPECT_EQ(t.text(), "");
}

}  // namespace
