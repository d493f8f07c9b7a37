/*
 * Runs whole frames through a headless engine and checks who is told about a frame, what a frame
 * rate of zero stops, what event hooks see and when zero-delay calls fire. Objects go on the stage
 * first, then stepping drives listeners, jugglers and drawing, and results are read from counters,
 * positions or window pixels. Errors thrown by hooks go to RunLoop::main(), whose handler is
 * shared and is cleared after use.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

TEST(Engine, EnterFrameReachesEveryObjectOnTheStageWithThePassedTime) {
  HeadlessEngine h(640, 360);
  auto branch = make<Sprite>();
  auto leaf = make<Quad>(1, 1);
  auto offStage = make<Quad>(1, 1);
  branch->addChild(leaf);
  h.stage().addChild(branch);
  std::vector<double> times;
  int offStageCalls = 0;
  // Naming the base pointer type gives the braced list one element type, which Sprite and Quad
  // pointers would not share.
  for (auto& o : {DisplayObjectPtr(branch), DisplayObjectPtr(leaf)})
    o->addEventListener("enterFrame", [&](Event& e) { times.push_back(e.data().asNumber()); });
  offStage->addEventListener("enterFrame", [&](Event&) { ++offStageCalls; });
  // A stage listener that removes the branch mid-pass does not cut the pass short.
  h.stage().addEventListener("enterFrame", [&](Event&) { h.stage().removeChild(branch); });
  h.step(0.25);
  EXPECT_EQ(times, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(offStageCalls, 0);
}

TEST(Engine, FrameRateZeroStopsJugglersAndFrameHandlersButNotDrawing) {
  HeadlessEngine h(640, 360);
  auto q = make<Quad>(2208, 1242, 0xFF0000);
  h.stage().addChild(q);
  int frames = 0;
  q->addEventListener("enterFrame", [&](Event&) { ++frames; });
  h.juggler().tween(q, 1, Value{{"x", 100}});
  h.engine().setFrameRate(0);
  EXPECT_EQ(h.engine().frameRate(), 0);
  h.stepFrames(30);
  EXPECT_EQ(frames, 0);
  EXPECT_DOUBLE_EQ(q->x(), 0);
  // The mask drops the top byte so that only the colour is compared.
  EXPECT_EQ(h.windowPixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  // Recolouring at rate zero shows that frames are still drawn: the new colour must be visible
  // after one step.
  q->setColor(0x00FF00);
  h.step();
  EXPECT_EQ(h.windowPixel(10, 10) & 0xFFFFFF, 0x00FF00u);
  h.engine().setFrameRate(60);
  h.step(0.5);
  EXPECT_EQ(frames, 1);
  // Half of the one-second tween gives 50. The 30 steps at rate zero are not made up for
  // afterwards.
  EXPECT_NEAR(q->x(), 50, 1e-9);
}

TEST(Engine, EventHooksSeeEveryEventUntilTheirTokenGoes) {
  HeadlessEngine h(640, 360);
  std::vector<InputEvent::Type> seen;
  auto token = h.engine().addEventHook([&](const InputEvent& e) { seen.push_back(e.type); });
  auto failing = h.engine().addEventHook([](const InputEvent&) { throw std::runtime_error("hook failed"); });
  int errors = 0;
  RunLoop::main().setErrorHandler([&](std::exception_ptr) { ++errors; });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  h.pushEvent(e);
  h.keyPress(SDL_SCANCODE_B);
  // The reset the engine announces itself on a resize goes to the hooks the same way.
  EXPECT_NO_THROW(h.engine().resizeWindow(320, 180));
  token.reset();
  h.keyPress(SDL_SCANCODE_B);
  RunLoop::main().setErrorHandler(nullptr);
  using T = InputEvent::Type;
  EXPECT_EQ(seen, (std::vector<T>{T::WindowFocusLost, T::KeyDown, T::KeyUp, T::RenderDeviceReset}));
  // One focus event, two for the first key press, one reset and two for the second key press. The
  // other hook saw four because its token went before the last press.
  EXPECT_EQ(errors, 6);  // the failing hook, for every event; the others still ran
}

TEST(Engine, ZeroDelayCallsMadeInAnyPhaseOfAFrameFireInTheNextFrame) {
  HeadlessEngine h(640, 360);
  auto q = make<Quad>(2208, 1242);
  h.stage().addChild(q);
  std::vector<std::pair<std::string, std::uint64_t>> fired;
  auto later = [&](std::string what) {
    std::uint64_t made = RunLoop::main().frameCount();
    // The text and frame number are captured by value because later has returned by the time the
    // call fires.
    h.juggler().delayedCall([&, what, made] { fired.push_back({what, RunLoop::main().frameCount() - made}); }, 0);
  };
  // enterFrame comes every frame, so the flag limits it to a single delayed call.
  bool once = false;
  q->addEventListener("enterFrame", [&](Event&) {
    if (!once) later("enterFrame");
    once = true;
  });
  h.step();
  q->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
    // Checking for BEGAN keeps later phases of the same touch from adding more calls.
    if (static_cast<TouchEvent&>(e).getTouch(q.get(), TouchPhase::BEGAN)) later("touch");
  });
  h.press(10, 10);
  h.step();
  h.release(10, 10);
  // Made outside a frame (a test, a start-up), it runs in the next frame as well.
  h.juggler().delayedCall([&] { fired.push_back({"outside", 0}); }, 0);
  h.step();
  // The number is how many frames passed between making the call and its firing. For "outside" it
  // is a fixed 0, so there only its presence and place are checked.
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, std::uint64_t>>{{"enterFrame", 1}, {"touch", 1}, {"outside", 0}}));
}
