// Frame cost of the display engine: 2,000 images over 4 atlases.
//   BM_TreeAndBatching   traversal and batching into a tiny software window (rasterising is
//                        nearly nil; SDL's per-quad blit set-up is still in it)
//   BM_SoftwareFullFrame a whole 2208 x 1242 frame on the software renderer
//   BM_GLTreeAndBatching traversal and batching handed to an accelerated driver
//   BM_GLFullFrame       a whole frame there, waited for
// The GL ones need LEXORIA_BENCH_GL=1 and a display (e.g. xvfb-run -a).
// Text fields belong in the same scene once they exist: add them in buildScene.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/Engine.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/textures/TextureAtlas.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;

namespace {

constexpr int kImages = 2000;
constexpr int kAtlases = 4;

std::vector<std::unique_ptr<TextureAtlas>> makeAtlases() {
  std::vector<std::unique_ptr<TextureAtlas>> out;
  for (int a = 0; a < kAtlases; ++a) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 64; ++i) {
      SDL_Rect r{(i % 8) * 64, (i / 8) * 64, 64, 64};
      SDL_FillRect(s, &r, 0xFF000000u | (static_cast<Uint32>(a * 60 + i * 3) << 16) | static_cast<Uint32>(i * 4));
    }
    auto atlas = std::make_unique<TextureAtlas>(Texture::fromSurface(s));
    SDL_FreeSurface(s);
    for (int i = 0; i < 64; ++i)
      atlas->addRegion("cell" + std::to_string(i), {double((i % 8) * 64), double((i / 8) * 64), 64, 64});
    out.push_back(std::move(atlas));
  }
  return out;
}

// One layer per atlas, so each atlas is one run.
void buildScene(Stage& stage, const std::vector<std::unique_ptr<TextureAtlas>>& atlases) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 2208 - 64), y(0, 1242 - 64);
  for (int a = 0; a < kAtlases; ++a) {
    auto layer = make<Sprite>();
    for (int i = 0; i < kImages / kAtlases; ++i) {
      auto img = make<Image>(atlases[static_cast<std::size_t>(a)]->getTexture("cell" + std::to_string(i % 64)));
      img->setPosition(x(rng), y(rng));
      if (i % 5 == 0) img->setRotation(0.3);
      layer->addChild(img);
    }
    stage.addChild(layer);
  }
}

void BM_TreeAndBatching(benchmark::State& state) {
  testsupport::HeadlessEngine h(64, 36, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  auto atlases = makeAtlases();
  buildScene(h.stage(), atlases);
  h.step();
  for (auto _ : state) h.engine().drawFrame();
  state.counters["drawCalls"] = h.engine().lastDrawCalls();
}
BENCHMARK(BM_TreeAndBatching)->Unit(benchmark::kMillisecond);

void BM_SoftwareFullFrame(benchmark::State& state) {
  testsupport::HeadlessEngine h(2208, 1242, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  auto atlases = makeAtlases();
  buildScene(h.stage(), atlases);
  h.step();
  for (auto _ : state) h.step();
  state.counters["drawCalls"] = h.engine().lastDrawCalls();
}
BENCHMARK(BM_SoftwareFullFrame)->Unit(benchmark::kMillisecond);

// An accelerated engine, or null (the benchmark is then skipped).
std::unique_ptr<Engine> glEngine(benchmark::State& state) {
  const char* on = std::getenv("LEXORIA_BENCH_GL");
  if (!on || std::string(on) != "1") {
    state.SkipWithError("set LEXORIA_BENCH_GL=1 under a display");
    return nullptr;
  }
  EngineOptions o;
  o.windowWidth = 2208;
  o.windowHeight = 1242;
  o.resizable = false;
  std::unique_ptr<Engine> e;
  try {
    e = Engine::create(o);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
    return nullptr;
  }
  if (e->isSoftware()) {
    state.SkipWithError("no accelerated renderer");
    return nullptr;
  }
  return e;
}

// Traversal, batching and handing the batches to the driver (which rasterises later).
void BM_GLTreeAndBatching(benchmark::State& state) {
  auto e = glEngine(state);
  if (!e) return;
  auto atlases = makeAtlases();
  buildScene(e->stage(), atlases);
  for (auto _ : state) e->drawFrame();
  SDL_RenderPresent(e->renderer());
  state.counters["drawCalls"] = e->lastDrawCalls();
}
BENCHMARK(BM_GLTreeAndBatching)->Unit(benchmark::kMillisecond);

void BM_GLFullFrame(benchmark::State& state) {
  auto e = glEngine(state);
  if (!e) return;
  auto atlases = makeAtlases();
  buildScene(e->stage(), atlases);
  for (auto _ : state) {
    e->drawFrame();
    // Presenting may return before drawing ends: a 1-pixel read waits for it.
    std::uint32_t p;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(e->renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    SDL_RenderPresent(e->renderer());
    benchmark::DoNotOptimize(p);
  }
  state.counters["drawCalls"] = e->lastDrawCalls();
}
BENCHMARK(BM_GLFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
