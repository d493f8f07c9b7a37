// A still screen's cost: how often the main thread wakes and how much CPU it takes while the
// window shows a picture that does not change. Needs a window system (run under xvfb-run);
// against the dummy driver, which has no events to wait on, it says so and measures nothing.
//
// The anchor is a minimal SDL2 program that waits on its events (SDL_WaitEventTimeout), the
// reference the frame-paced loop the engine ran before it waited (a step, then a sleep to the
// next frame). The engine's own run loop runs last: its quit is for the life of the process.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Quad.h"

using namespace platform;

namespace {

constexpr double kSeconds = 3;

struct Usage {
  double wall = 0, cpu = 0;
  long wakeups = 0;  // the main thread's voluntary context switches: each blocking wait that slept
  static Usage now() {
    Usage u;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    u.wall = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    rusage self{}, thread{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_THREAD, &thread);
    u.cpu = double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) + double(self.ru_utime.tv_usec + self.ru_stime.tv_usec) * 1e-6;
    u.wakeups = thread.ru_nvcsw;
    return u;
  }
};

void report(benchmark::State& state, const Usage& a, const Usage& b) {
  const double wall = b.wall - a.wall;
  state.SetIterationTime(wall);
  state.counters["wakeups_per_s"] = double(b.wakeups - a.wakeups) / wall;
  state.counters["cpu_percent"] = 100 * (b.cpu - a.cpu) / wall;
}

bool haveWindowSystem(benchmark::State& state) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((driver && std::string(driver) != "x11") || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a window system: run under xvfb-run with SDL_VIDEODRIVER unset or x11");
    return false;
  }
  return true;
}

std::unique_ptr<Engine> stillEngine() {
  EngineOptions o;
  o.deviceKind = "Desktop_NoGPU";
  o.stageWidth = 2208;
  o.stageHeight = 1242;
  auto e = Engine::create(o);
  e->stage().addChild(make<Quad>(600, 400, 0x3366CC));
  return e;
}

void BM_MinimalSdlWaitingOnEvents(benchmark::State& state) {
  if (!haveWindowSystem(state)) return;
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  for (auto _ : state) {
    const Usage a = Usage::now();
    for (Uint32 end = SDL_GetTicks() + Uint32(kSeconds * 1000); SDL_GetTicks() < end;) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, int(end - SDL_GetTicks())) && e.type == SDL_WINDOWEVENT &&
          e.window.event == SDL_WINDOWEVENT_EXPOSED)
        SDL_RenderPresent(r);
    }
    report(state, a, Usage::now());
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MinimalSdlWaitingOnEvents)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The loop as it was: every frame stepped, then a sleep to the next one.
void BM_EngineFramePaced(benchmark::State& state) {
  if (!haveWindowSystem(state)) return;
  auto engine = stillEngine();
  RunLoop& loop = RunLoop::main();
  Clock& clock = monotonicClock();
  for (auto _ : state) {
    const Usage a = Usage::now();
    for (const double end = clock.now() + kSeconds; clock.now() < end;) {
      const double start = clock.now();
      loop.stepRealTime();
      RunLoop::wait({}, 1.0 / 60 - (clock.now() - start));
    }
    report(state, a, Usage::now());
  }
}
BENCHMARK(BM_EngineFramePaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_EngineRunLoopOnAStillScreen(benchmark::State& state) {
  if (!haveWindowSystem(state)) return;
  auto engine = stillEngine();
  engine->setQuitOnClose(false);
  for (auto _ : state) {
    // The first frames draw the picture; what is measured is the screen standing still after.
    for (int i = 0; i < 5; ++i) RunLoop::main().stepRealTime();
    const Usage a = Usage::now();
    RunLoop::main().post(kSeconds, [] { RunLoop::main().requestQuit(); });
    engine->run();
    report(state, a, Usage::now());
  }
}
BENCHMARK(BM_EngineRunLoopOnAStillScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
