#pragma once
// Headless engine for screen tests: software renderer, manual clock, frame stepping, input
// at logical (stage) points, pixel probes and screenshots.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/display/Engine.h"

namespace platform {
class DisplayObject;
}

namespace testsupport {

class HeadlessEngine {
public:
  // The application's logical stage size, which screen tests draw on.
  static constexpr int kStageWidth = 2208;
  static constexpr int kStageHeight = 1242;

  // Tests look at a few frames of the many they step: by default a frame is drawn when it is
  // read (pixels, screenshot, draw count). Benchmarks that time the drawing draw every frame.
  enum class Drawing { OnDemand, EveryFrame };

  // Window size in pixels (the stage is fitted into it); frameTime is one frame's step.
  explicit HeadlessEngine(int windowWidth = kStageWidth, int windowHeight = kStageHeight,
                          double frameTime = 1.0 / 60, Drawing drawing = Drawing::OnDemand);
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  platform::Engine& engine() { return *engine_; }
  platform::Stage& stage() { return engine_->stage(); }
  platform::Juggler& juggler() { return engine_->juggler(); }
  platform::ManualClock& clock() { return *clock_; }
  double frameTime() const { return frameTime_; }

  // One frame of the run loop advanced by `seconds` (default: one frame time).
  void step(double seconds = -1);
  void stepFrames(int frames);

  // Input at stage points. Each pushes the SDL events and runs one frame, so the touch
  // events have been dispatched on return.
  void hover(double x, double y);
  void press(double x, double y);
  void move(double x, double y);
  void release(double x, double y);
  void tap(double x, double y);
  // A tap at the centre of `o`'s bounds on the stage.
  void tapCentre(const platform::DisplayObject& o);
  // Press at the start, `steps` moves to the end, release there.
  void drag(double x0, double y0, double x1, double y1, int steps = 4);
  // Wheel notches (positive: away from the user) with the pointer at a stage point.
  void wheel(double x, double y, int notches);
  void keyDown(SDL_Scancode key, Uint16 mod = KMOD_NONE);
  void keyUp(SDL_Scancode key, Uint16 mod = KMOD_NONE);
  void keyPress(SDL_Scancode key, Uint16 mod = KMOD_NONE);
  // Any SDL event, processed in the next frame's event phase.
  void pushEvent(SDL_Event e);

  // 0xAARRGGBB of the last drawn frame at a stage point / a window pixel.
  std::uint32_t pixelAt(double x, double y);
  std::uint32_t windowPixel(int x, int y) { return engine_->readPixel(x, y); }
  bool saveScreenshot(const std::string& path) { return engine_->saveScreenshot(path); }
  void resize(int windowWidth, int windowHeight) { engine_->resizeWindow(windowWidth, windowHeight); }

private:
  void mouseButton(double x, double y, bool down);
  void mouseMotion(double x, double y);
  void key(SDL_Scancode key, Uint16 mod, bool down);

  std::shared_ptr<platform::ManualClock> clock_;
  std::unique_ptr<platform::Engine> engine_;
  double frameTime_;
  bool pressed_ = false;
};

}  // namespace testsupport
