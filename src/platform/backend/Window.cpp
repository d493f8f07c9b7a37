/*
 * Wraps SDL's video start-up, windows and renderers behind opaque handles, which the casts of
 * SdlHandles turn back into SDL objects. A caller starts video first, then opens a window, then
 * makes a renderer for it, and stops video with the scope it started. Failures come back as null,
 * false or a message instead of exceptions. Placement goes through one replaceable WindowDesktop,
 * kept in gDesktop, so that the arithmetic on frames and displays can run against another desktop.
 */
#include "platform/backend/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <strings.h>

#include <cstring>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

// WindowSpec positions go to SDL_CreateWindow untranslated, so the header's number, written there
// without SDL's headers, has to equal SDL's own.
static_assert(kWindowCentred == static_cast<int>(SDL_WINDOWPOS_CENTERED));

namespace {
Uint32 flagsOf(VideoScope scope) {
  return scope == VideoScope::Windows ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_EVENTS;
}
}  // namespace

bool startVideo(VideoScope scope, std::string& error) {
  // The window's close button comes as its own event, which the application may answer with a
  // question; a quit event then means only a signal or the session's end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  constexpr const char* kNoDisplay = "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set to a running desktop?)";
  if (SDL_InitSubSystem(flagsOf(scope)) != 0) {
    error = scope == VideoScope::Windows ? std::string(kNoDisplay) + ": " + SDL_GetError() : SDL_GetError();
    return false;
  }
  if (scope == VideoScope::Windows) {
    // Without a desktop SDL falls back to drivers that draw nowhere: a window there would be
    // one nobody sees. They serve only when asked for by name (tests, headless runs).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // The hint is compared without case, as in "Dummy" against "dummy"; with no hint, an invisible
    // driver is refused.
    if (invisible && !(asked && strcasecmp(asked, driver) == 0)) {
      // The start succeeded and SDL counts it, so it is undone here: a caller told false has
      // nothing to stop.
      SDL_QuitSubSystem(flagsOf(scope));
      error = kNoDisplay;
      return false;
    }
  }
  return true;
}

// SDL counts starts for each subsystem, so the scope must be the one given to startVideo.
void stopVideo(VideoScope scope) { SDL_QuitSubSystem(flagsOf(scope)); }

Window* openWindow(const WindowSpec& spec, std::string& error) {
  const Uint32 flags = SDL_WINDOW_SHOWN | (spec.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                       (spec.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* w = SDL_CreateWindow(spec.title.c_str(), spec.x, spec.y, spec.width, spec.height, flags);
  if (!w) error = SDL_GetError();
  return handle(w);
}

void closeWindow(Window* window) {
  if (window) SDL_DestroyWindow(sdl(window));
}

std::string setWindowIcon(Window* window, const std::string& path) {
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) return IMG_GetError();
  SDL_SetWindowIcon(sdl(window), icon);
  // SDL keeps its own copy of the icon, so this surface ends here.
  SDL_FreeSurface(icon);
  return {};
}

bool isFullscreen(Window* window) {
  // The desktop flag contains the plain full-screen bit plus one more, so both bits must be set; a
  // bare "not zero" would accept the other full-screen mode too.
  return window && (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool setFullscreen(Window* window, bool on) {
  return SDL_SetWindowFullscreen(sdl(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool isRestored(Window* window) {
  return !(SDL_GetWindowFlags(sdl(window)) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED));
}

void windowPosition(Window* window, int& x, int& y) { SDL_GetWindowPosition(sdl(window), &x, &y); }

void windowSize(Window* window, int& width, int& height) { SDL_GetWindowSize(sdl(window), &width, &height); }

void setWindowSize(Window* window, int width, int height) { SDL_SetWindowSize(sdl(window), width, height); }

Window* WindowDesktop::open(const WindowSpec& spec, std::string& error) { return openWindow(spec, error); }

FrameBorders WindowDesktop::borders(Window* window) {
  FrameBorders b;
  if (SDL_GetWindowBordersSize(sdl(window), &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
  return b;
}

std::vector<Rect> WindowDesktop::usableAreas() {
  std::vector<Rect> areas;
  for (int d = 0, n = SDL_GetNumVideoDisplays(); d < n; ++d) {
    SDL_Rect r{};
    // A display that cannot tell its usable part gives its full bounds instead, and one without
    // area is left out. A failed display count is negative and leaves the list empty.
    if (SDL_GetDisplayUsableBounds(d, &r) == 0 || SDL_GetDisplayBounds(d, &r) == 0)
      if (r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

void WindowDesktop::moveFrameTo(Window* window, int x, int y) {
  // SDL places the client area, frame added: the frame's corner is the client's less the borders.
  const FrameBorders b = borders(window);
  // With borders of 4 left and 30 top, a frame wanted at (100, 50) puts the client area at (104,
  // 80).
  SDL_SetWindowPosition(sdl(window), x + b.left, y + b.top);
}

namespace {
WindowDesktop* gDesktop = nullptr;
}  // namespace

WindowDesktop& windowDesktop() {
  static WindowDesktop system;
  return gDesktop ? *gDesktop : system;
}

// The pointer is borrowed: the desktop must live until another call replaces it.
void setWindowDesktop(WindowDesktop* desktop) { gDesktop = desktop; }

Renderer* createRenderer(Window* window, bool accelerated) {
  // The -1 leaves the choice to SDL: the first driver that supports the flag.
  return handle(SDL_CreateRenderer(sdl(window), -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE));
}

Renderer* createSoftwareRenderer(Surface& target) {
  return target ? handle(SDL_CreateSoftwareRenderer(sdl(target))) : nullptr;
}

void destroyRenderer(Renderer* renderer) {
  if (renderer) SDL_DestroyRenderer(sdl(renderer));
}

}  // namespace platform::backend
