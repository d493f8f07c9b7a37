#pragma once
// The backend's neutral handles as the SDL objects they are, for the backend's own files and
// for tests and benchmarks that drive SDL beside the engine. Nothing else includes it.
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/backend/Fonts.h"
#include "platform/backend/Pixels.h"
#include "platform/backend/Render.h"
#include "platform/backend/Window.h"

namespace platform::backend {

inline SDL_Surface* sdl(SurfaceData* s) { return reinterpret_cast<SDL_Surface*>(s); }
inline SDL_Surface* sdl(const Surface& s) { return sdl(s.data()); }
inline SurfaceData* handle(SDL_Surface* s) { return reinterpret_cast<SurfaceData*>(s); }
inline SDL_Renderer* sdl(Renderer* r) { return reinterpret_cast<SDL_Renderer*>(r); }
inline Renderer* handle(SDL_Renderer* r) { return reinterpret_cast<Renderer*>(r); }
inline SDL_Texture* sdl(GpuTexture* t) { return reinterpret_cast<SDL_Texture*>(t); }
inline GpuTexture* handle(SDL_Texture* t) { return reinterpret_cast<GpuTexture*>(t); }
inline SDL_Window* sdl(Window* w) { return reinterpret_cast<SDL_Window*>(w); }
inline Window* handle(SDL_Window* w) { return reinterpret_cast<Window*>(w); }
inline TTF_Font* sdl(Font* f) { return reinterpret_cast<TTF_Font*>(f); }
inline Font* handle(TTF_Font* f) { return reinterpret_cast<Font*>(f); }

}  // namespace platform::backend
