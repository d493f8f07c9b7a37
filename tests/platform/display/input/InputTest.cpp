/*
 * Feeds made-up mouse, finger, wheel and key input into a HeadlessEngine and checks the events
 * that listeners receive. Listeners write into local logs or counters, the engine helper plays the
 * input, and the test then compares the result with what should have arrived. Mouse and wheel
 * positions are given in stage coordinates whatever the window size, so the expected values stay
 * the same while the engine maps to window pixels and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {

// What a touch looked like when its event arrived, held as plain values so that the log does not
// depend on the touch object later.
struct Record {
  std::string phase;
  Point at, previous;
  std::string target;
};

// Logs every touch of the object (its own or its children's) as it arrives.
std::vector<Record>& listen(const DisplayObjectPtr& obj, std::vector<Record>& log) {
  // The listener captures a raw pointer to the object: a shared one would make the object own
  // itself through its own listener. The log is held by reference and must outlive the events
  // sent.
  obj->addEventListener(TouchEvent::TOUCH, [&log, o = obj.get()](Event& e) {
    auto& te = static_cast<TouchEvent&>(e);
    // A touch without a target is logged with an empty name, the same as a target that has no
    // name.
    for (const auto& t : te.getTouches(o))
      log.push_back({t->phase(), t->getLocation(), t->getPreviousLocation(), t->target() ? t->target()->name() : ""});
  });
  return log;
}

}  // namespace

TEST(Input, TouchPhasesWithPreviousPositionsBubbleFromTheHitObject) {
  HeadlessEngine h(1104, 621);  // half scale
  auto box = make<Sprite>();
  auto q = make<Quad>(200, 200);
  q->setName("quad");
  box->addChild(q);
  box->setPosition(100, 100);
  h.stage().addChild(box);
  std::vector<Record> onBox;
  // Listening on the container and not on the quad shows that the events bubble up.
  listen(box, onBox);
  h.press(150, 150);
  h.move(180, 170);
  h.move(220, 190);
  h.release(220, 190);
  ASSERT_EQ(onBox.size(), 4u);
  EXPECT_EQ(onBox[0].phase, "began");
  EXPECT_EQ(onBox[0].target, "quad");
  EXPECT_EQ(onBox[1].phase, "moved");
  // At half scale one window pixel covers 2 stage units, hence the tolerance of 2 on positions
  // that went through the window.
  EXPECT_NEAR(onBox[1].previous.x, 150, 2);
  EXPECT_NEAR(onBox[1].at.x, 180, 2);
  EXPECT_NEAR(onBox[2].previous.x, 180, 2);
  EXPECT_NEAR(onBox[2].at.y, 190, 2);
  EXPECT_EQ(onBox[3].phase, "ended");
  // The target stays the object the touch began on, even after leaving it.
  onBox.clear();
  // The drag starts on the quad, which covers 100 to 300 on both axes, and ends well outside it.
  h.drag(150, 150, 900, 500);
  ASSERT_FALSE(onBox.empty());
  EXPECT_EQ(onBox.back().phase, "ended");
  EXPECT_EQ(onBox.back().target, "quad");
}

TEST(Input, TouchesOutsideAClipRectangleMissItsChildren) {
  HeadlessEngine h(2208, 1242);
  auto clip = make<Sprite>();
  // The clip is in the sprite's own space, so on the stage it covers 200 to 300, while the quad
  // below it reaches to 600.
  clip->setClipRect(Rectangle{0, 0, 100, 100});
  clip->setPosition(200, 200);
  auto big = make<Quad>(400, 400);
  big->setName("big");
  clip->addChild(big);
  h.stage().addChild(clip);
  std::vector<Record> onStage;
  // The stage hears taps that hit none of its children too, so a miss still leaves a record to
  // compare.
  listen(h.engine().stagePtr(), onStage);
  struct Case {
    double x, y;
    const char* target;
  } cases[] = {{250, 250, "big"}, {350, 250, ""}, {250, 350, ""}, {199, 250, ""}};
  for (const auto& c : cases) {
    onStage.clear();
    h.tap(c.x, c.y);
    ASSERT_FALSE(onStage.empty()) << c.x << "," << c.y;
    EXPECT_EQ(onStage.front().target, c.target) << c.x << "," << c.y;  // "" is the stage itself
  }
}

TEST(Input, HoverReportsEnterAndLeave) {
  HeadlessEngine h(2208, 1242);
  auto q = make<Quad>(100, 100);
  q->setName("q");
  h.stage().addChild(q);
  std::vector<std::string> seen;
  q->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
    auto t = static_cast<TouchEvent&>(e).getTouch(q.get());
    // Leaving also sends an event, but one that holds no touch for the quad, so the null is logged
    // as "out".
    seen.push_back(t ? t->phase() : "out");
  });
  h.hover(50, 50);
  h.hover(60, 60);
  h.hover(500, 500);
  EXPECT_EQ(seen, (std::vector<std::string>{"hover", "hover", "out"}));
}

TEST(Input, SecondFingerIgnoredWithoutMultitouch) {
  HeadlessEngine h(2208, 1242);
  // The quad covers the whole stage, so a finger can't go unnoticed by landing beside it.
  auto q = make<Quad>(2208, 1242);
  h.stage().addChild(q);
  std::vector<int> ids;
  q->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
    for (auto& t : static_cast<TouchEvent&>(e).touches())
      if (t->phase() == TouchPhase::BEGAN) ids.push_back(t->id());
  });
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    e.tfinger.x = x;
    e.tfinger.y = y;
    h.pushEvent(e);
    h.step();
  };
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);  // ignored: the mouse events made from it count
  EXPECT_TRUE(ids.empty());
  h.engine().setMultitouchEnabled(true);
  finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f);
  finger(SDL_FINGERDOWN, 2, 0.6f, 0.6f);
  EXPECT_EQ(ids.size(), 2u);
  // Both fingers are still down when multitouch goes off, so their up events arrive in the other
  // mode.
  h.engine().setMultitouchEnabled(false);
  finger(SDL_FINGERUP, 1, 0.2f, 0.2f);
  finger(SDL_FINGERUP, 2, 0.6f, 0.6f);
}

TEST(Input, WheelArrivesInStageCoordinatesUnderAnyWindowSize) {
  struct Case {
    int w, h;
  } sizes[] = {{2208, 1242}, {800, 600}, {1920, 1080}, {1000, 1000}, {3000, 1000}, {640, 360}};
  for (const auto& s : sizes) {
    HeadlessEngine h(s.w, s.h);
    std::vector<MouseWheelEvent> got;
    h.stage().addEventListener(MouseWheelEvent::MOUSE_WHEEL,
                               [&](Event& e) { got.push_back(static_cast<MouseWheelEvent&>(e)); });
    h.wheel(1500, 300, 1);
    h.wheel(20, 1200, -2);
    ASSERT_EQ(got.size(), 2u) << s.w << "x" << s.h;
    // For the 640 by 360 window this is 2208 / 640 = 3.45 stage units. Dividing by the viewport
    // and not the window keeps it right when bars surround the picture.
    double tol = 2208.0 / h.engine().viewport().width + 1e-9;  // one window pixel
    EXPECT_NEAR(got[0].stageX(), 1500, tol) << s.w << "x" << s.h;
    EXPECT_NEAR(got[0].stageY(), 300, tol) << s.w << "x" << s.h;
    EXPECT_NEAR(got[1].stageX(), 20, tol) << s.w << "x" << s.h;
    EXPECT_NEAR(got[1].stageY(), 1200, tol) << s.w << "x" << s.h;
    // One wheel notch counts as three in the event and keeps its sign, so -2 becomes -6.
    EXPECT_EQ(got[0].delta(), 3);
    EXPECT_EQ(got[1].delta(), -6);
    EXPECT_DOUBLE_EQ(got[0].data()["stageX"].asNumber(), got[0].stageX());
  }
}

TEST(Input, KeysReachTheStageWithKeyCodes) {
  HeadlessEngine h(640, 360);
  std::vector<std::string> log;
  for (const char* type : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP})
    h.stage().addEventListener(type, [&log](Event& e) {
      auto& k = static_cast<KeyboardEvent&>(e);
      log.push_back(e.type() + ":" + std::to_string(k.keyCode()) + (k.shiftKey() ? "+shift" : ""));
    });
  // keyPress sends both down and up, while keyDown sends the down event alone, which is why five
  // entries are expected from four calls.
  h.keyPress(SDL_SCANCODE_ESCAPE);
  h.keyDown(SDL_SCANCODE_A, KMOD_LSHIFT);
  h.keyDown(SDL_SCANCODE_SEMICOLON);
  h.keyDown(SDL_SCANCODE_KP_5);
  // The codes are those browsers use for keyCode, not SDL's: the semicolon is 186 and the keypad 5
  // is 101.
  EXPECT_EQ(log, (std::vector<std::string>{"keyDown:27", "keyUp:27", "keyDown:65+shift", "keyDown:186", "keyDown:101"}));
}

TEST(Input, ExceptionInATouchListenerIsReportedNotThrown) {
  HeadlessEngine h(640, 360);
  // The size is in stage units, so the quad fills the stage although the window is far smaller.
  auto q = make<Quad>(2208, 1242);
  h.stage().addChild(q);
  q->addEventListener(TouchEvent::TOUCH, [](Event&) { throw std::runtime_error("listener failed"); });
  int reported = 0;
  RunLoop::main().setErrorHandler([&](std::exception_ptr) { ++reported; });
  EXPECT_NO_THROW(h.tap(10, 10));
  // The handler refers to a local counter and would outlive it if left on the shared loop.
  RunLoop::main().setErrorHandler(nullptr);
  EXPECT_EQ(reported, 2);  // began and ended
}
