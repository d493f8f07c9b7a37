// Frame cost of the display engine against plain SDL2 programs drawing the same scene in the
// same run: 2,000 images over 4 atlases and 100 text fields at 2208 x 1242.
//   The anchors: one SDL_RenderGeometry call per atlas (vertices transformed every frame, as
//   the engine does), and one SDL_RenderCopy (upright) or SDL_RenderCopyEx (turned) per image;
//   both with one SDL_RenderCopy per text picture. "ratio" is against the faster of the two.
//   BM_SoftwareFrame  the software renderer (a surface of the full size)
//   BM_Batching/N     tree walk, batching and submission of N images (no text) into a window of
//                     a quarter of the stage's size, where filling pixels costs little: against
//                     the geometry anchor at the same size; linear growth keeps ms_per_1k flat
//   BM_GLFrame        an accelerated renderer: SDL's offscreen video driver (EGL) unless
//                     SDL_VIDEODRIVER names another; skipped with a message where none starts
//   BM_UnchangedFrame the real loop's frames over a scene that does not change: none drawn
//   BM_IdleLoopFrame  the same loop's cost per idle frame and its share of one core at 60 Hz
// Engine and anchor frames alternate within one benchmark, so a loaded machine slows both
// alike; the counters give the medians and their ratios.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/SdlHandles.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/rendering/Painter.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/TextureAtlas.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;

namespace {

constexpr int kImages = 2000;
constexpr int kAtlases = 4;
constexpr int kTexts = 100;
constexpr int kW = 2208, kH = 1242;
constexpr double kTurn = 0.3;  // radians, of every fifth image

using Clock = std::chrono::steady_clock;

// The driver asked for when the program started (the headless engine sets "dummy" later).
const std::string gAskedDriver = [] {
  const char* d = std::getenv("SDL_VIDEODRIVER");
  return std::string(d ? d : "");
}();

SDL_Surface* atlasPixels(int a) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 64; ++i) {
    SDL_Rect r{(i % 8) * 64, (i / 8) * 64, 64, 64};
    SDL_FillRect(s, &r, 0xFF000000u | (static_cast<Uint32>(a * 60 + i * 3) << 16) | static_cast<Uint32>(i * 4));
  }
  return s;
}

struct Placement {
  double x, y;
  bool rotated;
  int cell;
};

// Where every image and text goes, shared by the engine's scene and the anchor.
struct Layout {
  std::vector<Placement> images[kAtlases];
  std::vector<Placement> texts;
  explicit Layout(int numImages = kImages, int numTexts = kTexts) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, kW - 64), y(0, kH - 64);
    for (int a = 0; a < kAtlases; ++a)
      for (int i = 0; i < numImages / kAtlases; ++i)
        images[a].push_back({std::floor(x(rng)), std::floor(y(rng)), i % 5 == 0, i % 64});
    std::uniform_real_distribution<double> tx(0, kW - 300), ty(0, kH - 60);
    for (int i = 0; i < numTexts; ++i) texts.push_back({std::floor(tx(rng)), std::floor(ty(rng)), false, i});
  }
};

struct EngineScene {
  std::vector<std::unique_ptr<TextureAtlas>> atlases;
  std::vector<TextFieldPtr> texts;

  EngineScene(Stage& stage, const Layout& layout) {
    FontRegistry::shared().registerEmbeddedFaces();
    for (int a = 0; a < kAtlases; ++a) {
      const backend::Surface s = backend::Surface::adopt(backend::handle(atlasPixels(a)));
      auto atlas = std::make_unique<TextureAtlas>(Texture::fromSurface(s));
      for (int i = 0; i < 64; ++i)
        atlas->addRegion("cell" + std::to_string(i), {double((i % 8) * 64), double((i / 8) * 64), 64, 64});
      // One layer per atlas, so each atlas is one run.
      auto layer = make<Sprite>();
      for (const Placement& p : layout.images[a]) {
        auto img = make<Image>(atlas->getTexture("cell" + std::to_string(p.cell)));
        img->setPosition(p.x, p.y);
        if (p.rotated) img->setRotation(kTurn);
        layer->addChild(img);
      }
      stage.addChild(layer);
      atlases.push_back(std::move(atlas));
    }
    auto layer = make<Sprite>();
    for (const Placement& p : layout.texts) {
      auto f = make<TextField>(300, 60, "Word " + std::to_string(p.cell) + " text", FontRegistry::kEnglish, 30,
                               0x203040);
      f->setPosition(p.x, p.y);
      layer->addChild(f);
      texts.push_back(f);
    }
    stage.addChild(layer);
  }
};

// The plain SDL2 program: its own textures on `r`, the same places.
struct Anchor {
  SDL_Renderer* r;
  const Layout& layout;
  double scale = 1;  // stage to window
  SDL_Texture* atlas[kAtlases] = {};
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textSizes;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;

  Anchor(SDL_Renderer* renderer, const Layout& l, const EngineScene& scene, double toWindow = 1)
      : r(renderer), layout(l), scale(toWindow) {
    for (int a = 0; a < kAtlases; ++a) {
      SDL_Surface* s = atlasPixels(a);
      atlas[a] = SDL_CreateTextureFromSurface(r, s);
      SDL_SetTextureBlendMode(atlas[a], SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(atlas[a], SDL_ScaleModeLinear);  // smoothed, as the engine's images
      SDL_FreeSurface(s);
    }
    // Text pictures of the fields' own sizes, half see-through as anti-aliased text is.
    for (const auto& f : scene.texts) {
      TexturePtr t = f->texture();
      int w = t ? static_cast<int>(std::lround(t->width())) : 1, h = t ? static_cast<int>(std::lround(t->height())) : 1;
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(s, nullptr, 0x80203040);
      SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      SDL_FreeSurface(s);
      texts.push_back(tex);
      textSizes.push_back({0, 0, w, h});
    }
  }
  ~Anchor() {
    for (SDL_Texture* t : atlas) SDL_DestroyTexture(t);
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
  }

  // One geometry call per atlas.
  void frame() {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int a = 0; a < kAtlases; ++a) {
      verts.clear();
      indices.clear();
      for (const Placement& p : layout.images[a]) {
        const float u0 = static_cast<float>(p.cell % 8) / 8.f, v0 = static_cast<float>(p.cell / 8) / 8.f, d = 1 / 8.f;
        const double c = (p.rotated ? std::cos(kTurn) : 1) * scale, s = (p.rotated ? std::sin(kTurn) : 0) * scale;
        const double xs[4] = {0, 64, 0, 64}, ys[4] = {0, 0, 64, 64};
        const float us[4] = {u0, u0 + d, u0, u0 + d}, vs[4] = {v0, v0, v0 + d, v0 + d};
        int base = static_cast<int>(verts.size());
        for (int k = 0; k < 4; ++k)
          verts.push_back({{static_cast<float>(p.x * scale + c * xs[k] - s * ys[k]),
                            static_cast<float>(p.y * scale + s * xs[k] + c * ys[k])},
                           {255, 255, 255, 255},
                           {us[k], vs[k]}});
        for (int k : {0, 1, 3, 0, 3, 2}) indices.push_back(base + k);
      }
      SDL_RenderGeometry(r, atlas[a], verts.data(), static_cast<int>(verts.size()), indices.data(),
                         static_cast<int>(indices.size()));
    }
    copyTexts();
  }

  // One copy per image: SDL_RenderCopyEx turns a turned one about its top-left corner.
  void framePerQuad() {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const int side = static_cast<int>(std::lround(64 * scale));
    const SDL_Point corner{0, 0};
    for (int a = 0; a < kAtlases; ++a)
      for (const Placement& p : layout.images[a]) {
        const SDL_Rect src{(p.cell % 8) * 64, (p.cell / 8) * 64, 64, 64};
        const SDL_Rect dst{static_cast<int>(std::lround(p.x * scale)), static_cast<int>(std::lround(p.y * scale)), side, side};
        if (p.rotated)
          SDL_RenderCopyEx(r, atlas[a], &src, &dst, kTurn * 180 / std::numbers::pi, &corner, SDL_FLIP_NONE);
        else
          SDL_RenderCopy(r, atlas[a], &src, &dst);
      }
    copyTexts();
  }

  void copyTexts() {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SDL_Rect dst{static_cast<int>(layout.texts[i].x * scale), static_cast<int>(layout.texts[i].y * scale),
                   static_cast<int>(textSizes[i].w * scale), static_cast<int>(textSizes[i].h * scale)};
      SDL_RenderCopy(r, texts[i], nullptr, &dst);
    }
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Alternates an engine frame and each anchor's frame; `finish` waits for the drawing to end.
// Counters: engine_ms, anchor_<name>_ms and ratio_<name> for each anchor, and "ratio" against
// the fastest anchor.
template <class EngineFrame, class Finish>
void alternate(benchmark::State& state, EngineFrame engineFrame,
               const std::vector<std::pair<std::string, std::function<void()>>>& anchors, Finish finish) {
  std::vector<double> engineMs;
  std::vector<std::vector<double>> anchorMs(anchors.size());
  for (auto _ : state) {
    auto t0 = Clock::now();
    engineFrame();
    finish();
    auto t1 = Clock::now();
    engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    for (std::size_t k = 0; k < anchors.size(); ++k) {
      auto a0 = Clock::now();
      anchors[k].second();
      finish();
      anchorMs[k].push_back(std::chrono::duration<double, std::milli>(Clock::now() - a0).count());
    }
  }
  const double e = median(engineMs);
  state.counters["engine_ms"] = e;
  double fastest = 0;
  for (std::size_t k = 0; k < anchors.size(); ++k) {
    const double a = median(anchorMs[k]);
    state.counters["anchor_" + anchors[k].first + "_ms"] = a;
    state.counters["ratio_" + anchors[k].first] = a > 0 ? e / a : 0;
    if (k == 0 || a < fastest) fastest = a;
  }
  state.counters["ratio"] = fastest > 0 ? e / fastest : 0;
}

void BM_SoftwareFrame(benchmark::State& state) {
  testsupport::HeadlessEngine h(kW, kH, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  Layout layout;
  EngineScene scene(h.stage(), layout);
  h.step();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    Anchor anchor(r, layout, scene);
    alternate(
        state, [&] { h.engine().drawFrame(); },
        {{"geometry", [&] { anchor.frame(); }}, {"copy", [&] { anchor.framePerQuad(); }}},
        [&] { SDL_RenderFlush(r); });
  }
  state.counters["drawCalls"] = h.engine().lastDrawCalls();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_SoftwareFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Batching(benchmark::State& state) {
  constexpr int kSmallW = kW / 4, kSmallH = kH / 4;
  const int images = static_cast<int>(state.range(0));
  testsupport::HeadlessEngine h(kSmallW, kSmallH, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  Layout layout(images, 0);
  EngineScene scene(h.stage(), layout);
  h.step();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kSmallW, kSmallH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  {
    Anchor anchor(r, layout, scene, h.engine().viewScale());
    alternate(
        state, [&] { h.engine().drawFrame(); }, {{"geometry", [&] { anchor.frame(); }}}, [&] { SDL_RenderFlush(r); });
  }
  state.counters["ms_per_1k"] = state.counters["engine_ms"] * 1000.0 / images;
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_Batching)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// An accelerated engine, or null (the benchmark is then skipped with the reason).
std::unique_ptr<Engine> glEngine(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", gAskedDriver.empty() || gAskedDriver == "dummy" ? "offscreen" : gAskedDriver.c_str(), 1);
  EngineOptions o;
  o.windowWidth = kW;
  o.windowHeight = kH;
  o.resizable = false;
  std::unique_ptr<Engine> e;
  try {
    e = Engine::create(o);
  } catch (const std::exception& ex) {
    state.SkipWithError((std::string("no accelerated renderer here: ") + ex.what()).c_str());
    return nullptr;
  }
  if (e->isSoftware()) {
    state.SkipWithError("no accelerated renderer here (the video driver offers software only)");
    return nullptr;
  }
  return e;
}

void BM_GLFrame(benchmark::State& state) {
  auto e = glEngine(state);
  if (!e) return;
  e->setFrameRate(60);
  Layout layout;
  EngineScene scene(e->stage(), layout);
  e->drawFrame();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(backend::sdl(e->renderer()), &info);
  state.SetLabel(info.name ? info.name : "");
  {
    Anchor anchor(backend::sdl(e->renderer()), layout, scene);
    // Drawing may end after the calls return: a one-pixel read waits for it.
    auto finish = [&] {
      std::uint32_t p;
      SDL_Rect px{0, 0, 1, 1};
      SDL_RenderReadPixels(backend::sdl(e->renderer()), &px, SDL_PIXELFORMAT_ARGB8888, &p, 4);
      benchmark::DoNotOptimize(p);
    };
    alternate(
        state, [&] { e->drawFrame(); },
        {{"geometry", [&] { anchor.frame(); }}, {"copy", [&] { anchor.framePerQuad(); }}}, finish);
  }
  state.counters["drawCalls"] = e->lastDrawCalls();
}
BENCHMARK(BM_GLFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The run loop's frames over the scene once it stands still: how many are drawn.
void BM_UnchangedFrame(benchmark::State& state) {
  testsupport::HeadlessEngine h(kW, kH, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  Layout layout;
  EngineScene scene(h.stage(), layout);
  h.stepFrames(2);  // the text is composed during the first
  std::uint64_t before = h.engine().framesDrawn();
  std::int64_t frames = 0;
  for (auto _ : state) {
    h.step();
    ++frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["framesDrawn"] = static_cast<double>(h.engine().framesDrawn() - before);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

// One idle frame of the loop over a small screen (a few dozen objects and text) and what 60 of
// them a second take of one core.
void BM_IdleLoopFrame(benchmark::State& state) {
  testsupport::HeadlessEngine h(kW, kH, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame);
  FontRegistry::shared().registerEmbeddedFaces();
  std::vector<TextFieldPtr> texts;
  for (int i = 0; i < 40; ++i) {
    auto q = make<Quad>(200, 80, 0x336699);
    q->setPosition((i % 8) * 260.0, (i / 8) * 200.0);
    h.stage().addChild(q);
    auto f = make<TextField>(200, 80, "Button " + std::to_string(i), FontRegistry::kEnglish, 28, 0xFFFFFF);
    f->setPosition(q->x(), q->y());
    h.stage().addChild(f);
    texts.push_back(f);
  }
  h.stepFrames(2);
  std::uint64_t before = h.engine().framesDrawn();
  std::clock_t c0 = std::clock();
  for (auto _ : state) h.step();
  double cpuPerFrame = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
  state.counters["framesDrawn"] = static_cast<double>(h.engine().framesDrawn() - before);
  state.counters["core_percent_at_60Hz"] = cpuPerFrame * 60 * 100;
}
BENCHMARK(BM_IdleLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
