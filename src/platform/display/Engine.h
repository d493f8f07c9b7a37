#pragma once
// Owns the window, the renderer, the stage and the global juggler, and registers the frame
// work in RunLoop::main(): OS events, input, "enterFrame", the juggler, drawing, the overlay
// and presenting. The logical stage is fitted into the largest centred rectangle of its
// aspect ratio in the window; outside it the window stays black.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Pixels.h"
#include "platform/backend/Window.h"
#include "platform/core/Lifetime.h"
#include "platform/core/RunLoop.h"
#include "platform/display/Geometry.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Stage.h"
#include "platform/input/InputEvent.h"

namespace platform {

class Painter;
class TouchProcessor;

// Where a window stands on the desktop: its restored (not full-screen) rectangle in screen
// points (the frame's top-left corner and the client area's size) and whether it is full screen.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

struct EngineOptions {
  int windowWidth = 1280;
  int windowHeight = 720;
  std::string title;
  // "Desktop": accelerated renderer (software when none can be made); "Desktop_NoGPU": software.
  std::string deviceKind = "Desktop";
  bool resizable = true;
  double frameRate = 60;
  // The logical stage size, fitted into the window; 0 takes the window's size.
  int stageWidth = 0;
  int stageHeight = 0;
  // A PNG for the window manager's icon (none when empty or unreadable).
  std::string iconPath;
  // The placement to open with (a remembered one), kept within the usable area of the display
  // it lies most on; one that lies on no display is centred. Without one the window opens
  // centred at windowWidth by windowHeight, shrunk to the screen keeping its aspect ratio.
  std::optional<WindowPlacement> placement;
};

class Engine {
public:
  // A real window. Throws DisplayError when no window or renderer can be made.
  static std::unique_ptr<Engine> create(const EngineOptions& options);
  // No window: a software renderer drawing into a surface of the given window size, with a
  // stage of the given logical size (0: the window's size).
  static std::unique_ptr<Engine> createHeadless(int windowWidth, int windowHeight, int stageWidth = 0,
                                                int stageHeight = 0);
  // The live engine, or null.
  static Engine* current();

  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
  Juggler& juggler() { return *juggler_; }
  const JugglerPtr& jugglerPtr() const { return juggler_; }
  backend::Renderer* renderer() const { return renderer_; }
  backend::Window* window() const { return window_; }
  bool isHeadless() const { return window_ == nullptr; }
  bool isSoftware() const { return software_; }
  const std::string& deviceKind() const { return deviceKind_; }

  // Called with every event polled, before the engine's own handling.
  [[nodiscard]] LoopToken addEventHook(std::function<void(const InputEvent&)> hook);
  // Called after the tree is drawn, with the painter set to stage coordinates.
  [[nodiscard]] LoopToken addOverlayDrawer(std::function<void(Painter&)> drawer);

  // Frames per second of the real loop; 0 stops every juggler and frame handler.
  void setFrameRate(double fps) { frameRate_ = fps < 0 ? 0 : fps; }
  double frameRate() const { return frameRate_; }
  // Quit on window close (default true; the runtime can take the close over).
  void setQuitOnClose(bool q) { quitOnClose_ = q; }
  // F11 and the window manager's full-screen request both switch full screen (desktop size).
  bool fullscreen() const;
  void setFullscreen(bool on);
  // The window's current placement (nothing without a window): the rectangle is the last one it
  // had while neither full screen nor maximised.
  std::optional<WindowPlacement> windowPlacement() const;
  bool multitouchEnabled() const;
  void setMultitouchEnabled(bool on);

  // One frame of RunLoop::main() advanced by `seconds` (manual clock in tests).
  void step(double seconds);
  // The real loop until quit is requested.
  void run();

  // Window size in pixels and the fitted view inside it.
  int windowWidth() const { return windowW_; }
  int windowHeight() const { return windowH_; }
  const Rectangle& viewport() const { return viewport_; }
  double viewScale() const;
  Point windowToStage(const Point& p) const;
  Point stageToWindow(const Point& p) const;
  // Headless: a new surface of this size; windowed: resizes the window. Refits the view.
  void resizeWindow(int w, int h);

  // The last drawn frame, read back: 0xAARRGGBB at a window pixel.
  std::uint32_t readPixel(int x, int y);
  // Writes the drawn frame as PNG (atomically); false on failure.
  bool saveScreenshot(const std::string& path);
  // The drawn frame's pixels as ARGB8888 (empty on failure).
  backend::Surface capture();
  int lastDrawCalls();
  // Frames drawn on the renderer so far. The real loop draws and presents a frame only when it
  // differs from the one on screen (or the window needs it again).
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // Window pixels the last drawn frame painted: all of the window, or on the software renderer
  // only the areas where it differed from the frame before.
  std::uint64_t lastDrawnPixels() const { return lastDrawnPixels_; }

  // With drawing on demand the Draw, Overlay and Present phases leave the frame undrawn until
  // something reads it (a pixel, a screenshot, the draw count): a headless run that steps far
  // more frames than it looks at then pays for the frames it looks at only.
  void setDrawOnDemand(bool on) { drawOnDemand_ = on; }

  // Draws the tree now (what the Draw and Overlay phases do), without presenting.
  void drawFrame();
  // What draws the frames (null without a renderer).
  Painter* painter() const { return painter_.get(); }

private:
  Engine();
  void init(backend::Window* window, backend::Renderer* renderer, backend::Surface surface, bool software,
            const std::string& deviceKind, int stageWidth, int stageHeight);
  void registerPhases();
  void pollEvents();
  void handleEvent(const InputEvent& e);
  void handleInput(const InputEvent& e);
  void dispatchInput();
  void refit();
  void notePlacement();
  void releaseRenderer();
  void dispatchEnterFrame(double dt);
  void drawTree();
  void drawOverlays();
  void drawIfPending();
  bool submitFrame(bool force);

  backend::Window* window_ = nullptr;
  backend::Renderer* renderer_ = nullptr;
  backend::Surface surface_;  // headless: the pixels the software renderer draws on
  bool software_ = true;
  std::string deviceKind_;
  int windowW_ = 0, windowH_ = 0;
  Rectangle viewport_;
  double frameRate_ = 60;
  bool quitOnClose_ = true;
  WindowPlacement restored_;
  int lastDrawCalls_ = 0;
  bool drawOnDemand_ = false;
  bool drawPending_ = false;
  bool redrawNeeded_ = true;  // the screen does not show the last submitted frame
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t lastDrawnPixels_ = 0;
  std::vector<backend::Rect> damaged_;  // the areas the last frame was drawn in; empty: whole
  std::uint32_t shownColor_ = 0;
  Rectangle shownViewport_;
  std::shared_ptr<Stage> stage_;
  JugglerPtr juggler_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<TouchProcessor> touches_;
  struct EventHook;
  struct OverlayHook;
  std::vector<std::shared_ptr<EventHook>> hooks_;
  std::vector<std::shared_ptr<OverlayHook>> overlays_;
  std::vector<LoopToken> phaseTokens_;
  Lifetime life_;
  std::optional<backend::VideoScope> video_;  // what this engine started
  std::vector<InputEvent> pendingInput_;
};

}  // namespace platform
