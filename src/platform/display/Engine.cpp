#include "platform/display/Engine.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/backend/EventWait.h"
#include "platform/backend/Events.h"
#include "platform/backend/Pictures.h"
#include "platform/backend/Render.h"
#include "platform/backend/TextEntry.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/DisplayError.h"
#include "platform/display/WindowFit.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchProcessor.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/textures/Texture.h"

namespace platform {

struct Engine::EventHook {
  std::function<void(const InputEvent&)> fn;
  bool removed = false;
};

struct Engine::OverlayHook {
  std::function<void(Painter&)> fn;
  bool removed = false;
};

namespace {
Engine* gCurrent = nullptr;
constexpr double kWheelDeltaPerNotch = 3;  // lines per notch, as desktop systems report it
constexpr double kLongestIdleSeconds = 0.5;  // the longest wait between frames of the real loop
constexpr double kInputGraceSeconds = 0.5;   // frames at the frame rate after the last event

// Adds a hook to the engine's list; the token takes it out again while the engine lives.
template <class Hook>
LoopToken addHook(const Lifetime& life, std::vector<std::shared_ptr<Hook>>& list, std::shared_ptr<Hook> hook) {
  list.push_back(hook);
  std::weak_ptr<Hook> w = hook;
  return LoopToken(life.guard([w, l = &list] {
    auto h = w.lock();
    if (!h) return;
    h->removed = true;
    std::erase(*l, h);
  }));
}

// Calls every hook not removed (a hook may remove others); a failing one is reported.
template <class Hook, class Arg>
void callHooks(const std::vector<std::shared_ptr<Hook>>& list, Arg& arg) {
  auto copy = list;
  for (auto& h : copy) {
    if (h->removed) continue;
    try {
      h->fn(arg);
    } catch (...) {
      RunLoop::main().reportError(std::current_exception());
    }
  }
}

// A screen's pictures take megabytes each and come and go with its scenes. glibc raises its mmap
// threshold to the largest block freed; from then on picture-sized blocks come from the heap,
// whose freed middle is seldom given back, and the process keeps the high-water mark of every
// screen it has shown. A fixed threshold keeps such blocks mapped on their own, returned when
// freed; below it stay the software renderer's per-draw scratch surfaces, which a mapping of
// their own would fault in anew on every frame.
void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
  static const bool set = mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024) == 1;
  (void)set;
#endif
}

}  // namespace

Engine* Engine::current() { return gCurrent; }

bool Engine::fullscreen() const { return backend::isFullscreen(window_); }

void Engine::setFullscreen(bool on) {
  if (!window_ || on == fullscreen()) return;
  if (!backend::setFullscreen(window_, on)) trace("cannot switch full screen: " + backend::lastError());
  refit();
}

void Engine::notePlacement() {
  if (!window_) return;
  if (!backend::isRestored(window_)) return;
  // Kept as the frame's corner, where the next run's window creation puts it.
  int x = 0, y = 0;
  backend::windowPosition(window_, x, y);
  const backend::FrameBorders b = backend::windowDesktop().borders(window_);
  restored_.x = x - b.left;
  restored_.y = y - b.top;
  backend::windowSize(window_, restored_.width, restored_.height);
}

std::optional<WindowPlacement> Engine::windowPlacement() const {
  if (!window_) return std::nullopt;
  WindowPlacement p = restored_;
  p.fullscreen = fullscreen();
  return p;
}

Engine::Engine() = default;

std::unique_ptr<Engine> Engine::create(const EngineOptions& o) {
  std::string err;
  if (!backend::startVideo(backend::VideoScope::Windows, err)) throw DisplayError("cannot start video: " + err);
  backend::WindowDesktop& desktop = backend::windowDesktop();
  const std::vector<backend::Rect> areas = desktop.usableAreas();
  std::optional<WindowRect> remembered;
  bool fullscreen = false;
  if (o.placement && o.placement->width > 0 && o.placement->height > 0) {
    remembered = WindowRect{o.placement->x, o.placement->y, o.placement->width, o.placement->height};
    fullscreen = o.placement->fullscreen;
  }
  // The frame's size is known only once the window is up: fitted without it first, then with it.
  WindowRect fit = fitWindow(remembered, o.windowWidth, o.windowHeight, areas, {});
  backend::WindowSpec spec{.title = o.title, .x = fit.x, .y = fit.y, .width = fit.width, .height = fit.height,
                           .resizable = o.resizable, .fullscreen = fullscreen};
  backend::Window* w = desktop.open(spec, err);
  if (!w) {
    backend::stopVideo(backend::VideoScope::Windows);
    throw DisplayError("cannot open window: " + err);
  }
  if (!o.iconPath.empty())
    if (std::string why = backend::setWindowIcon(w, o.iconPath); !why.empty()) trace("no window icon: " + why);
  bool software = o.deviceKind == "Desktop_NoGPU";
  backend::Renderer* r = nullptr;
  if (!software) {
    r = backend::createRenderer(w, true);
    if (!r) {
      trace("no accelerated renderer, drawing in software: " + backend::lastError());
      software = true;
    }
  }
  if (!r) r = backend::createRenderer(w, false);
  if (!r) {
    err = backend::lastError();
    backend::closeWindow(w);
    backend::stopVideo(backend::VideoScope::Windows);
    throw DisplayError("cannot create renderer: " + err);
  }
  // The window manager tells the frame's size in the events that framing the window sent. The
  // frame goes where it belongs then, also when making the renderer remade the window (which
  // puts the new one's frame where the old one's client area was).
  backend::eventsPending();
  const WindowRect framed = fitWindow(remembered, o.windowWidth, o.windowHeight, areas, desktop.borders(w));
  if (framed.width != fit.width || framed.height != fit.height) backend::setWindowSize(w, framed.width, framed.height);
  if (!fullscreen) desktop.moveFrameTo(w, framed.x, framed.y);
  fit = framed;
  std::unique_ptr<Engine> e(new Engine());
  e->video_ = backend::VideoScope::Windows;
  e->frameRate_ = o.frameRate;
  e->init(w, r, {}, software, software ? "Desktop_NoGPU" : o.deviceKind, o.stageWidth, o.stageHeight);
  // A remembered rectangle stays the restored one even when the window opens full screen; moves
  // the window manager makes as it frames the window come in as events.
  e->restored_ = WindowPlacement{fit.x, fit.y, fit.width, fit.height, false};
  return e;
}

std::unique_ptr<Engine> Engine::createHeadless(int width, int height, int stageWidth, int stageHeight) {
  std::string err;
  if (!backend::startVideo(backend::VideoScope::Events, err)) throw DisplayError("cannot start SDL: " + err);
  width = std::max(1, width);
  height = std::max(1, height);
  backend::Surface s = backend::Surface::create(width, height);
  backend::Renderer* r = backend::createSoftwareRenderer(s);
  if (!r) {
    err = backend::lastError();
    s = {};
    backend::stopVideo(backend::VideoScope::Events);
    throw DisplayError("cannot create software renderer: " + err);
  }
  std::unique_ptr<Engine> e(new Engine());
  e->video_ = backend::VideoScope::Events;
  e->init(nullptr, r, std::move(s), true, "Desktop_NoGPU", stageWidth, stageHeight);
  return e;
}

void Engine::init(backend::Window* window, backend::Renderer* renderer, backend::Surface surface, bool software,
                  const std::string& deviceKind, int stageWidth, int stageHeight) {
  returnLargeBlocksWhenFreed();
  window_ = window;
  renderer_ = renderer;
  surface_ = std::move(surface);
  software_ = software;
  deviceKind_ = deviceKind;
  if (stageWidth <= 0 || stageHeight <= 0) {
    int w = 0, h = 0;
    if (window) {
      backend::windowSize(window, w, h);
    } else if (surface_) {
      w = surface_.width();
      h = surface_.height();
    }
    stageWidth = std::max(1, w);
    stageHeight = std::max(1, h);
  }
  stage_ = std::make_shared<Stage>(stageWidth, stageHeight);
  juggler_ = std::make_shared<Juggler>();
  painter_ = std::make_unique<Painter>(renderer_);
  painter_->setTargetSurface(surface_ ? &surface_ : nullptr);
  touches_ = std::make_unique<TouchProcessor>(*stage_);
  refit();
  registerPhases();
  // SDL starts with text input (and so the input method) on; it belongs to a focused text field
  // only, or the input method takes the keys that the application reads as keys.
  backend::stopTextInput();
  gCurrent = this;
}

Engine::~Engine() {
  phaseTokens_.clear();
  Juggler::endFrame();  // in case it goes in the middle of a frame
  life_.end();
  if (stage_) {
    // Objects hear that they leave the stage; a failing listener must not end the process.
    try {
      stage_->removeChildren();
    } catch (...) {
      RunLoop::main().reportError(std::current_exception());
    }
    stage_->removeEventListeners();
  }
  juggler_->purge();
  releaseRenderer();
  backend::closeWindow(window_);
  if (video_) backend::stopVideo(*video_);
  if (gCurrent == this) gCurrent = nullptr;
}

void Engine::releaseRenderer() {
  painter_.reset();
  // Every texture uploaded to this renderer goes with it; drop the handles first.
  Texture::releaseUploads(renderer_);
  backend::destroyRenderer(renderer_);
  renderer_ = nullptr;
  surface_ = {};
}

bool Engine::multitouchEnabled() const { return touches_->multitouchEnabled(); }
void Engine::setMultitouchEnabled(bool on) { touches_->setMultitouchEnabled(on); }

LoopToken Engine::addEventHook(std::function<void(const InputEvent&)> hook) {
  return addHook(life_, hooks_, std::make_shared<EventHook>(EventHook{std::move(hook)}));
}

LoopToken Engine::addOverlayDrawer(std::function<void(Painter&)> drawer) {
  return addHook(life_, overlays_, std::make_shared<OverlayHook>(OverlayHook{std::move(drawer)}));
}

void Engine::registerPhases() {
  RunLoop& loop = RunLoop::main();
  phaseTokens_.push_back(loop.add(FramePhase::OsEvents, [this](double) {
    Juggler::beginFrame();
    pollEvents();
  }));
  phaseTokens_.push_back(loop.add(FramePhase::Input, [this](double) { dispatchInput(); }));
  phaseTokens_.push_back(loop.add(FramePhase::EnterFrame, [this](double dt) {
    if (frameRate_ > 0) dispatchEnterFrame(dt);
  }));
  phaseTokens_.push_back(loop.add(FramePhase::Juggler, [this](double dt) {
    if (frameRate_ > 0) juggler_->advanceTime(dt);
  }));
  phaseTokens_.push_back(loop.add(FramePhase::Draw, [this](double) {
    if (drawOnDemand_) {
      drawPending_ = true;
      return;
    }
    drawTree();
  }));
  phaseTokens_.push_back(loop.add(FramePhase::Overlay, [this](double) {
    if (!drawOnDemand_) drawOverlays();
  }));
  phaseTokens_.push_back(loop.add(FramePhase::Present, [this](double) {
    // A frame that draws what the screen already shows costs neither drawing nor presenting.
    if (renderer_ && !drawOnDemand_ && submitFrame(false)) backend::present(renderer_, damaged_);
    Juggler::endFrame();
  }));
}

void Engine::dispatchEnterFrame(double dt) { stage_->broadcastEventWith("enterFrame", dt); }

void Engine::drawTree() {
  if (!painter_) return;
  double s = viewScale();
  Matrix toWindow{s, 0, 0, s, viewport_.x, viewport_.y};
  painter_->beginFrame(viewport_, toWindow);
  RenderState root;
  root.matrix = toWindow;
  if (stage_->visible()) stage_->render(*painter_, root);
  painter_->flush();
}

void Engine::drawOverlays() {
  if (!painter_) return;
  callHooks(overlays_, *painter_);
  painter_->flush();
}

bool Engine::submitFrame(bool force) {
  if (!painter_) return false;
  std::uint32_t c = stage_->color();
  const bool onScreen = !redrawNeeded_ && c == shownColor_ && viewport_ == shownViewport_;
  if (!force && onScreen && painter_->sameAsSubmitted()) {
    painter_->endFrame();
    return false;
  }
  const backend::Rect window{0, 0, windowW_, windowH_};
  // The software renderer pays for every pixel: a frame that differs from the one on screen in a
  // few places is drawn (and presented) inside them only.
  const bool partial = !force && onScreen && software_ && painter_->changedAreas(window, damaged_);
  if (!partial) damaged_.assign(1, window);
  backend::setRenderTarget(renderer_, nullptr);
  backend::setClip(renderer_, nullptr);
  backend::setDrawBlend(renderer_, backend::Blend::None);
  const backend::Rect v{static_cast<int>(std::lround(viewport_.x)), static_cast<int>(std::lround(viewport_.y)),
             static_cast<int>(std::lround(viewport_.width)), static_cast<int>(std::lround(viewport_.height))};
  // A screen whose first picture is an opaque one over the whole view paints every pixel of it:
  // filling it first would only be painted over (on the software renderer, a pass over every
  // pixel). Outside the view the window is black.
  const bool paintedOver = painter_->beginsOpaqueOver(v);
  const backend::Color8 stageColor{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c), 255};
  auto background = [&](const backend::Rect& area) {
    backend::setClip(renderer_, &area);
    backend::setDrawBlend(renderer_, backend::Blend::None);
    backend::Rect inView;
    const bool overlaps = backend::intersect(area, v, inView);
    backend::setDrawColor(renderer_, {0, 0, 0, 255});
    if (!overlaps) {
      backend::fillRect(renderer_, area);
    } else {
      // The bands of the area above, below, left and right of the view.
      const int top = inView.y - area.y, bottom = area.y + area.h - inView.y - inView.h;
      const int left = inView.x - area.x, right = area.x + area.w - inView.x - inView.w;
      if (top > 0) backend::fillRect(renderer_, {area.x, area.y, area.w, top});
      if (bottom > 0) backend::fillRect(renderer_, {area.x, inView.y + inView.h, area.w, bottom});
      if (left > 0) backend::fillRect(renderer_, {area.x, inView.y, left, inView.h});
      if (right > 0) backend::fillRect(renderer_, {inView.x + inView.w, inView.y, right, inView.h});
    }
    if (overlaps && !paintedOver) {
      backend::setDrawColor(renderer_, stageColor);
      backend::fillRect(renderer_, inView);
    }
  };
  painter_->submitInside(damaged_, background);
  painter_->endFrame();
  lastDrawCalls_ = painter_->drawCalls();
  lastDrawnPixels_ = 0;
  for (const backend::Rect& r : damaged_) lastDrawnPixels_ += static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h);
  if (!partial) damaged_.clear();
  shownColor_ = c;
  shownViewport_ = viewport_;
  redrawNeeded_ = false;
  ++framesDrawn_;
  return true;
}

void Engine::drawFrame() {
  drawPending_ = false;
  drawTree();
  drawOverlays();
  submitFrame(true);
  // A window shows this frame only once presented: the loop's next frame does that.
  if (window_) redrawNeeded_ = true;
  if (renderer_) backend::flush(renderer_);
}

void Engine::drawIfPending() {
  if (drawPending_) drawFrame();
}

int Engine::lastDrawCalls() {
  drawIfPending();
  return lastDrawCalls_;
}

void Engine::pollEvents() {
  InputEvent e;
  while (backend::pollEvent(e)) {
    callHooks(hooks_, std::as_const(e));
    handleEvent(e);
  }
}

void Engine::dispatchInput() {
  // Events that arrive while dispatching (none from the system, but listeners may push some) wait.
  std::vector<InputEvent> batch;
  batch.swap(pendingInput_);
  for (const InputEvent& e : batch) handleInput(e);
}

void Engine::handleEvent(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerMove:
    case T::PointerDown:
    case T::PointerUp:
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp:
    case T::Wheel:
      pendingInput_.push_back(e);  // dispatched in the Input phase
      return;
    case T::KeyDown:
    case T::KeyUp:
      // F11 belongs to the window, not to the scenes.
      if (e.key == Key::F11 && window_) {
        if (e.type == T::KeyDown && !e.repeat) setFullscreen(!fullscreen());
        return;
      }
      pendingInput_.push_back(e);
      return;
    case T::WindowResized:
      refit();
      return;
    case T::WindowSizeChanged:
      refit();
      notePlacement();
      redrawNeeded_ = true;
      return;
    case T::WindowMoved:
      notePlacement();
      return;
    // The system may have lost what the window showed.
    case T::WindowExposed:
    case T::WindowShown:
    case T::WindowRestored:
      redrawNeeded_ = true;
      return;
    case T::WindowFocusLost:
      touches_->cancelAll(monotonicClock().now());
      return;
    case T::RenderTargetsReset:
    case T::RenderDeviceReset:
      // Uploads are redone from the kept pixels on their next draw.
      Texture::releaseUploads(renderer_);
      if (painter_) painter_->dropCaches();
      redrawNeeded_ = true;
      return;
    case T::WindowClose:
    case T::Quit:
      if (quitOnClose_) RunLoop::main().requestQuit();
      return;
    default:
      return;
  }
}

void Engine::handleInput(const InputEvent& e) {
  using T = InputEvent::Type;
  double now = monotonicClock().now();
  const bool shift = e.mods.shift, ctrl = e.mods.ctrl;
  auto toStage = [&](double wx, double wy) {
    // Pointer positions are in window points; the view is in output pixels.
    double sx = 1, sy = 1;
    if (window_) {
      int pw = 0, ph = 0, ww = 0, wh = 0;
      backend::outputSize(renderer_, pw, ph);
      backend::windowSize(window_, ww, wh);
      if (ww > 0 && wh > 0) {
        sx = double(pw) / ww;
        sy = double(ph) / wh;
      }
    }
    return windowToStage({wx * sx, wy * sy});
  };
  switch (e.type) {
    case T::PointerMove: {
      if (e.fromTouch && touches_->multitouchEnabled()) break;
      Point p = toStage(e.x, e.y);
      touches_->update(0, e.primaryHeld ? TouchPhase::MOVED : TouchPhase::HOVER, p.x, p.y, now, shift, ctrl);
      break;
    }
    case T::PointerDown:
    case T::PointerUp: {
      if (e.fromTouch && touches_->multitouchEnabled()) break;
      Point p = toStage(e.x, e.y);
      touches_->update(0, e.type == T::PointerDown ? TouchPhase::BEGAN : TouchPhase::ENDED, p.x, p.y, now, shift,
                       ctrl);
      break;
    }
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp: {
      if (!touches_->multitouchEnabled()) break;  // the pointer events the system makes from fingers serve then
      Point p = windowToStage({e.x * windowW_, e.y * windowH_});
      const char* phase = e.type == T::FingerDown ? TouchPhase::BEGAN
                          : e.type == T::FingerUp ? TouchPhase::ENDED
                                                  : TouchPhase::MOVED;
      touches_->update(1 + static_cast<int>(e.fingerId & 0xFFFF), phase, p.x, p.y, now, shift, ctrl);
      break;
    }
    case T::Wheel: {
      Point p = toStage(e.x, e.y);
      MouseWheelEvent w(p.x, p.y, e.wheelY * kWheelDeltaPerNotch);
      try {
        stage_->dispatchEvent(w);
      } catch (...) {
        RunLoop::main().reportError(std::current_exception());
      }
      break;
    }
    case T::KeyDown:
    case T::KeyUp: {
      std::uint32_t ch = e.character;
      if (ch >= 'a' && ch <= 'z' && e.mods.shift) ch -= 32;
      KeyboardEvent k(e.type == T::KeyDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, keyCode(e.key), ch,
                      e.mods.shift, e.mods.ctrl, e.mods.alt);
      try {
        stage_->dispatchEvent(k);
      } catch (...) {
        RunLoop::main().reportError(std::current_exception());
      }
      break;
    }
    default:
      break;
  }
}

void Engine::refit() {
  if (surface_) {
    windowW_ = surface_.width();
    windowH_ = surface_.height();
  } else if (renderer_) {
    backend::outputSize(renderer_, windowW_, windowH_);
  }
  double sw = stage_->stageWidth(), sh = stage_->stageHeight();
  double w = windowW_, h = windowH_;
  double vw, vh;
  if (w * sh > h * sw) {
    vh = h;
    vw = std::round(h * sw / sh);
  } else {
    vw = w;
    vh = std::round(w * sh / sw);
  }
  viewport_ = {std::floor((w - vw) / 2), std::floor((h - vh) / 2), vw, vh};
}

double Engine::viewScale() const {
  return stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
}

Point Engine::windowToStage(const Point& p) const {
  double s = viewScale();
  if (s <= 0) return {};
  return {(p.x - viewport_.x) / s, (p.y - viewport_.y) / s};
}

Point Engine::stageToWindow(const Point& p) const {
  double s = viewScale();
  return {p.x * s + viewport_.x, p.y * s + viewport_.y};
}

void Engine::resizeWindow(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (window_) {
    backend::setWindowSize(window_, w, h);
    refit();
    return;
  }
  releaseRenderer();
  surface_ = backend::Surface::create(w, h);
  renderer_ = backend::createSoftwareRenderer(surface_);
  if (!renderer_) throw DisplayError("cannot create software renderer: " + backend::lastError());
  painter_ = std::make_unique<Painter>(renderer_);
  painter_->setTargetSurface(&surface_);
  redrawNeeded_ = true;
  refit();
  // Whoever made textures of their own on the old renderer must make them again.
  InputEvent reset;
  reset.type = InputEvent::Type::RenderDeviceReset;
  callHooks(hooks_, std::as_const(reset));
}

void Engine::step(double seconds) { RunLoop::main().step(seconds); }

void Engine::run() {
  RunLoop& loop = RunLoop::main();
  Clock& clock = monotonicClock();
  // What this engine has due between frames: the system's events and the global juggler. Input
  // keeps the frame rate a little longer: what answers it (an input method's text, a button's
  // press) may come a moment later by ways the loop does not watch.
  const int events = backend::eventQueueDescriptor(window_);
  double lastInput = -kInputGraceSeconds;
  LoopToken source = loop.addWaitSource([this, events, &clock, &lastInput](WaitPlan& plan) {
    if (!pendingInput_.empty() || backend::eventsPending()) lastInput = clock.now();
    if (clock.now() - lastInput < kInputGraceSeconds) plan.within(0);
    if (events >= 0)
      plan.watch(events);
    else
      plan.within(0);  // a system whose events can only be polled: every frame, as before
    if (frameRate_ > 0) plan.within(juggler_->secondsUntilDue());
  });
  while (!loop.quitRequested()) {
    const double start = clock.now();
    const std::uint64_t drawn = framesDrawn();
    loop.stepRealTime();
    if (loop.quitRequested()) break;
    // With frame handlers stopped, events and drawing still go on at a low rate.
    const double period = 1.0 / (frameRate_ > 0 ? frameRate_ : 30);
    WaitPlan plan = loop.planWait();
    // A frame that changed the screen is an animation's, whoever drives it: the next one follows.
    if (framesDrawn() != drawn) plan.within(0);
    // Busy frames keep their pace. With nothing due the wait lasts until a source's time or
    // descriptor (an event ends it at once; the input grace then paces what follows). Frame work
    // that no source names (an "enterFrame" listener) still runs twice a second, and at the frame
    // rate again once it changes the screen. A timer due sooner ends the wait at its time.
    const double sleep = RunLoop::sleepSeconds(plan, start + period - clock.now(), kLongestIdleSeconds);
    RunLoop::wait(plan.seconds > 0 ? plan : WaitPlan{}, sleep);
  }
}

std::uint32_t Engine::readPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= windowW_ || y >= windowH_ || !renderer_) return 0;
  if (surface_) {
    drawIfPending();
    backend::flush(renderer_);
    const std::uint8_t* row = surface_.pixels() + y * surface_.pitch();
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
  }
  // A presented back buffer is undefined: draw the frame again and read before presenting.
  drawFrame();
  const backend::Rect r{x, y, 1, 1};
  std::uint32_t p = 0;
  backend::readPixels(renderer_, &r, &p, 4);
  return p;
}

backend::Surface Engine::capture() {
  if (!renderer_) return {};
  backend::Surface shot;
  if (surface_) {
    drawIfPending();
    backend::flush(renderer_);
    shot = surface_.toArgb();
  } else {
    drawFrame();
    shot = backend::Surface::create(windowW_, windowH_);
    if (shot && !backend::readPixels(renderer_, nullptr, shot.pixels(), shot.pitch())) shot = {};
  }
  return shot;
}

bool Engine::saveScreenshot(const std::string& path) {
  backend::Surface shot = capture();
  if (!shot) return false;
  // Written next to the target, then renamed, so a reader never sees half a file.
  std::string tmp = path + ".tmp";
  bool ok = backend::savePng(shot, tmp);
  shot = {};
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
