/*
 * Drives an engine without a real screen by turning stage points into window pixels, queuing SDL
 * events for them and stepping frames. The public input methods build on private ones that only
 * queue, so the caller decides how many events share a frame. The button state is kept between
 * calls, so that motions after a press count as a drag.
 */
#include "support/engine/HeadlessEngine.h"

#include <cmath>
#include <cstdlib>

#include "platform/display/objects/DisplayObject.h"

namespace testsupport {

HeadlessEngine::HeadlessEngine(int windowWidth, int windowHeight, double frameTime, Drawing drawing)
    : frameTime_(frameTime) {
  // Never a real device, even when run outside CTest.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  clock_ = platform::useManualClock(0);
  engine_ = platform::Engine::createHeadless(windowWidth, windowHeight, kStageWidth, kStageHeight);
  engine_->setDrawOnDemand(drawing == Drawing::OnDemand);
  // Drops whatever was queued during creation, so the first step sees only the test's own input.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

HeadlessEngine::~HeadlessEngine() {
  // The engine goes first, while the manual clock is still installed.
  engine_.reset();
  platform::setMonotonicClock(nullptr);
}

// Any negative value means the default frame time; 0 is passed on and advances no time.
void HeadlessEngine::step(double seconds) { engine_->step(seconds < 0 ? frameTime_ : seconds); }

void HeadlessEngine::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

// SDL copies the event into its queue, so a pointer to this local is enough.
void HeadlessEngine::pushEvent(SDL_Event e) { SDL_PushEvent(&e); }

void HeadlessEngine::mouseButton(double x, double y, bool down) {
  platform::Point w = engine_->stageToWindow({x, y});
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // floor picks the pixel that holds the point, also left of the window: -0.5 gives -1, where a
  // plain cast would give 0.
  e.button.x = static_cast<Sint32>(std::floor(w.x));
  e.button.y = static_cast<Sint32>(std::floor(w.y));
  // Later motions read this to report the left button as held.
  pressed_ = down;
  pushEvent(e);
}

void HeadlessEngine::mouseMotion(double x, double y) {
  platform::Point w = engine_->stageToWindow({x, y});
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
  e.motion.x = static_cast<Sint32>(std::floor(w.x));
  e.motion.y = static_cast<Sint32>(std::floor(w.y));
  pushEvent(e);
}

void HeadlessEngine::hover(double x, double y) {
  // The button state is cleared for this one motion and then restored, so a hover in the middle of
  // a press does not end it.
  bool was = pressed_;
  pressed_ = false;
  mouseMotion(x, y);
  pressed_ = was;
  step();
}

void HeadlessEngine::press(double x, double y) {
  mouseButton(x, y, true);
  step();
}

void HeadlessEngine::move(double x, double y) {
  mouseMotion(x, y);
  step();
}

void HeadlessEngine::release(double x, double y) {
  mouseButton(x, y, false);
  step();
}

void HeadlessEngine::tap(double x, double y) {
  press(x, y);
  release(x, y);
}

void HeadlessEngine::tapCentre(const platform::DisplayObject& o) {
  const auto b = o.getBounds(&stage());
  tap(b.x + b.width / 2, b.y + b.height / 2);
}

void HeadlessEngine::drag(double x0, double y0, double x1, double y1, int steps) {
  press(x0, y0);
  // At least one move is made, which also keeps the division below from dividing by zero.
  steps = std::max(1, steps);
  // From 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100, so the release comes where the
  // last move ended.
  for (int i = 1; i <= steps; ++i) move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  release(x1, y1);
}

void HeadlessEngine::wheel(double x, double y, int notches) {
  platform::Point w = engine_->stageToWindow({x, y});
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  // These fields exist only from SDL 2.26 on; with older headers the event carries no pointer
  // position.
  e.wheel.mouseX = static_cast<Sint32>(std::floor(w.x));
  e.wheel.mouseY = static_cast<Sint32>(std::floor(w.y));
#endif
  pushEvent(e);
  step();
}

void HeadlessEngine::key(SDL_Scancode sc, Uint16 mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  // Without a video subsystem the key map may be empty: fall back to the US layout.
  SDL_Keycode sym = SDL_GetKeyFromScancode(sc);
  // SDL's scancodes put 0 after 9, so the digit 0 needs a case of its own.
  if (sym == SDLK_UNKNOWN) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
      sym = 'a' + (sc - SDL_SCANCODE_A);
    else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
      sym = '1' + (sc - SDL_SCANCODE_1);
    else if (sc == SDL_SCANCODE_0)
      sym = '0';
    else if (sc == SDL_SCANCODE_SPACE)
      sym = ' ';
    else
      sym = SDL_SCANCODE_TO_KEYCODE(sc);
  }
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  pushEvent(e);
}

void HeadlessEngine::keyDown(SDL_Scancode k, Uint16 mod) {
  key(k, mod, true);
  step();
}

void HeadlessEngine::keyUp(SDL_Scancode k, Uint16 mod) {
  key(k, mod, false);
  step();
}

// Both events fall into one frame, whereas keyDown followed by keyUp takes two.
void HeadlessEngine::keyPress(SDL_Scancode k, Uint16 mod) {
  key(k, mod, true);
  key(k, mod, false);
  step();
}

// Uses the same mapping and rounding as the input methods, so a tap and a probe at one point meet
// the same pixel.
std::uint32_t HeadlessEngine::pixelAt(double x, double y) {
  platform::Point w = engine_->stageToWindow({x, y});
  return engine_->readPixel(static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)));
}

}  // namespace testsupport
