#include "platform/backend/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/backend/SdlHandles.h"

namespace platform::backend {

static_assert(kWindowCentred == static_cast<int>(SDL_WINDOWPOS_CENTERED));

namespace {
Uint32 flagsOf(VideoScope scope) {
  return scope == VideoScope::Windows ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_EVENTS;
}
}  // namespace

bool startVideo(VideoScope scope, std::string& error) {
  if (SDL_InitSubSystem(flagsOf(scope)) == 0) return true;
  error = SDL_GetError();
  return false;
}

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
  SDL_FreeSurface(icon);
  return {};
}

bool isFullscreen(Window* window) {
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

bool onSomeDisplay(int x, int y) {
  const SDL_Point p{x, y};
  for (int d = 0, n = SDL_GetNumVideoDisplays(); d < n; ++d) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) return true;
  }
  return false;
}

Renderer* createRenderer(Window* window, bool accelerated) {
  return handle(SDL_CreateRenderer(sdl(window), -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE));
}

Renderer* createSoftwareRenderer(Surface& target) {
  return target ? handle(SDL_CreateSoftwareRenderer(sdl(target))) : nullptr;
}

void destroyRenderer(Renderer* renderer) {
  if (renderer) SDL_DestroyRenderer(sdl(renderer));
}

void delayMs(unsigned ms) { SDL_Delay(ms); }

}  // namespace platform::backend
