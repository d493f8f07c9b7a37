// Drawing every screen of the tour at 2208 x 1242 on the software renderer: the tour's steps
// are walked in order in this one process and, on each screen, the engine's whole frame (tree,
// overlays, submission) is timed against two same-run anchors, alternating:
//   copy   a plain SDL2 program's frame on a software renderer of the same size (clear, one
//          opaque full-screen copy, flush)
//   plain  the same screen's pixels drawn by plain SDL2 calls on the engine's own renderer and
//          textures: each upright picture one SDL_RenderCopy (tinted by its colour and alpha; opaque
//          ones copied, not blended), each upright rectangle one SDL_RenderFillRect, anything else SDL_RenderGeometry,
//          in the engine's order and clips
//   BM_Screen/<screen>  counters: engine_ms, anchor_ms (copy), plain_ms, ratio (to copy),
//                       plain_ratio, draw_calls, idle_draws (frames the real loop drew over
//                       three steps with nothing touched) and idle_pixel_share (the share of the
//                       window's pixels those frames drew, per frame)
// A summary follows: the medians over the screens and their ratios to the anchors (target: under
// 8 ms). Arguments besides Google Benchmark's: --sections N,M (as the tour's own).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "screens/ScreensTour.h"
#include "home/SceneLogin.h"
#include "platform/backend/SdlHandles.h"
#include "platform/display/Engine.h"
#include "platform/display/rendering/Painter.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The anchor: a software renderer over a window-sized surface copying one opaque picture.
class Anchor {
public:
  Anchor(int w, int h) {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture) {
      auto* px = static_cast<Uint32*>(picture->pixels);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * picture->pitch / 4 + x] = 0xFF000000u | static_cast<Uint32>(x * 7 + y * 13);
    }
    if (renderer_ && picture) texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    if (picture) SDL_FreeSurface(picture);
  }
  ~Anchor() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  bool ok() const { return texture_ != nullptr; }
  void frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderFlush(renderer_);
  }

private:
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

// Whether each piece of a texture (by its source rectangle) is opaque, as a program knows of its
// own pictures: found by reading the texture back once, before the timing.
class Opacity {
public:
  bool opaque(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& src) {
    const auto key = std::make_tuple(t, src.x, src.y, src.w, src.h);
    if (auto found = known_.find(key); found != known_.end()) return found->second;
    const std::vector<Uint32>& px = pixels(r, t);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    bool all = !px.empty() && src.x >= 0 && src.y >= 0 && src.x + src.w <= w && src.y + src.h <= h;
    for (int y = src.y; all && y < src.y + src.h; ++y)
      for (int x = src.x; all && x < src.x + src.w; ++x) all = (px[static_cast<std::size_t>(y * w + x)] >> 24) == 0xFF;
    return known_[key] = all;
  }

private:
  const std::vector<Uint32>& pixels(SDL_Renderer* r, SDL_Texture* t) {
    auto found = pixels_.find(t);
    if (found != pixels_.end()) return found->second;
    std::vector<Uint32>& out = pixels_[t];
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return out;
    SDL_Texture* before = SDL_GetRenderTarget(r);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &mode);
    Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
    SDL_GetTextureColorMod(t, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(t, &ca);
    SDL_SetRenderTarget(r, copy);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) != 0) out.clear();
    SDL_SetRenderTarget(r, before);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureColorMod(t, cr, cg, cb);
    SDL_SetTextureAlphaMod(t, ca);
    SDL_DestroyTexture(copy);
    return out;
  }
  std::map<std::tuple<SDL_Texture*, int, int, int, int>, bool> known_;
  std::map<SDL_Texture*, std::vector<Uint32>> pixels_;
};

// The engine's last submitted frame drawn again as a plain SDL2 program would draw it, one that
// copies its opaque pictures and colours rather than blending them.
void drawPlainly(platform::Engine& e, Opacity& opacity) {
  if (!e.painter()) return;
  SDL_Renderer* r = platform::backend::sdl(e.renderer());
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  const platform::Rectangle& v = e.viewport();
  const SDL_Rect view{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                      static_cast<int>(std::lround(v.width)), static_cast<int>(std::lround(v.height))};
  if (view.x != 0 || view.y != 0 || view.w != e.windowWidth() || view.h != e.windowHeight()) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  const std::uint32_t c = e.stage().color();
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255);
  SDL_RenderFillRect(r, &view);
  for (const platform::Painter::SubmittedBatch& b : e.painter()->submittedBatches()) {
    const SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
    SDL_RenderSetClipRect(r, &clip);
    const SDL_BlendMode mode = b.blend == platform::BlendMode::Add        ? SDL_BLENDMODE_ADD
                               : b.blend == platform::BlendMode::Multiply ? SDL_BLENDMODE_MUL
                               : b.blend == platform::BlendMode::None     ? SDL_BLENDMODE_NONE
                                                                          : SDL_BLENDMODE_BLEND;
    SDL_Texture* t = b.texture ? platform::backend::sdl(b.texture) : nullptr;
    int tw = 0, th = 0;
    Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
    if (t) {
      SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
      SDL_SetTextureBlendMode(t, mode);
      SDL_SetTextureScaleMode(t, b.smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_GetTextureColorMod(t, &mr, &mg, &mb);
      SDL_GetTextureAlphaMod(t, &ma);
    } else {
      SDL_SetRenderDrawBlendMode(r, mode);
    }
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(b.vertices);
    for (int i = 0; i < b.numIndices; i += 6) {
      const int* q = b.indices + i;
      const int n = std::min(6, b.numIndices - i);
      const int k = q[0];
      const bool upright = n == 6 && q[1] == k + 1 && q[2] == k + 3 && q[3] == k && q[4] == k + 3 && q[5] == k + 2 &&
                           verts[k].position.y == verts[k + 1].position.y &&
                           verts[k + 2].position.y == verts[k + 3].position.y &&
                           verts[k].position.x == verts[k + 2].position.x &&
                           verts[k + 1].position.x == verts[k + 3].position.x;
      if (upright) {
        const SDL_Vertex &a = verts[k], &d = verts[k + 3];
        // At whole pixels, those whose centres the rectangle covers.
        auto edge = [](float f) { return static_cast<int>(std::ceil(static_cast<double>(f) - 0.5)); };
        const int x0 = edge(a.position.x), y0 = edge(a.position.y);
        const SDL_Rect dst{x0, y0, edge(d.position.x) - x0, edge(d.position.y) - y0};
        const bool plainOpaque = mode == SDL_BLENDMODE_BLEND && a.color.a == 255;
        if (!t) {
          SDL_SetRenderDrawColor(r, a.color.r, a.color.g, a.color.b, a.color.a);
          if (plainOpaque) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
          SDL_RenderFillRect(r, &dst);
          if (plainOpaque) SDL_SetRenderDrawBlendMode(r, mode);
          continue;
        }
        const SDL_Rect src{static_cast<int>(std::lround(a.tex_coord.x * static_cast<float>(tw))),
                           static_cast<int>(std::lround(a.tex_coord.y * static_cast<float>(th))),
                           static_cast<int>(std::lround((d.tex_coord.x - a.tex_coord.x) * static_cast<float>(tw))),
                           static_cast<int>(std::lround((d.tex_coord.y - a.tex_coord.y) * static_cast<float>(th)))};
        SDL_SetTextureColorMod(t, a.color.r, a.color.g, a.color.b);
        SDL_SetTextureAlphaMod(t, a.color.a);
        const bool copy = plainOpaque && opacity.opaque(r, t, src);
        if (copy) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, t, &src, &dst);
        if (copy) SDL_SetTextureBlendMode(t, mode);
        continue;
      }
      // Only the vertices the piece uses, as a program drawing it alone hands over.
      const auto [lo, hi] = std::minmax_element(q, q + n);
      int local[6];
      for (int j = 0; j < n; ++j) local[j] = q[j] - *lo;
      SDL_RenderGeometry(r, t, verts + *lo, *hi - *lo + 1, local, n);
    }
    if (t) {
      SDL_SetTextureColorMod(t, mr, mg, mb);
      SDL_SetTextureAlphaMod(t, ma);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderFlush(r);
}

struct Figures {
  std::string name;
  double engineMs = 0, anchorMs = 0, plainMs = 0;
  bool measured = false;
};

struct Run {
  screenstour::Tour* tour = nullptr;
  std::vector<const screenstour::Step*> steps;
  std::size_t reached = 0;  // steps walked so far
  bool lost = false;        // a step failed: the later ones would not show their screens
  std::vector<Figures> figures;
  Anchor* anchor = nullptr;
};

Run& run() {
  static Run r;
  return r;
}

// Walks the steps up to and including `index`, each once, in order.
bool reach(std::size_t index) {
  Run& r = run();
  while (!r.lost && r.reached <= index) {
    const screenstour::Step& step = *r.steps[r.reached];
    if (!step.reach(*r.tour)) {
      std::fprintf(stderr, "tour bench: could not reach %s\n", step.name.c_str());
      r.lost = true;
    }
    ++r.reached;
  }
  return !r.lost;
}

void screen(benchmark::State& state, std::size_t index) {
  Run& r = run();
  if (!reach(index)) {
    state.SkipWithError("an earlier screen could not be reached");
    return;
  }
  platform::Engine& e = r.tour->headless().engine();
  // Frames the real loop draws while nothing is touched (animations only).
  e.setDrawOnDemand(false);
  r.tour->headless().step();
  constexpr int kIdleFrames = 3;
  std::uint64_t drawn = e.framesDrawn(), idle = 0, idlePixels = 0;
  for (int i = 0; i < kIdleFrames; ++i) {
    r.tour->headless().step();
    if (e.framesDrawn() == drawn) continue;
    drawn = e.framesDrawn();
    ++idle;
    idlePixels += e.lastDrawnPixels();
  }
  e.setDrawOnDemand(true);
  // What the screen's first frame does once (uploads of new pictures) is no frame cost; the
  // plain drawing's first learns which pictures are opaque.
  e.drawFrame();
  Opacity opacity;
  drawPlainly(e, opacity);
  e.drawFrame();
  double engineTotal = 0, anchorTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    e.drawFrame();
    const auto t1 = Clock::now();
    r.anchor->frame();
    const auto t2 = Clock::now();
    drawPlainly(e, opacity);
    const auto t3 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    engineTotal += ms(t1 - t0);
    anchorTotal += ms(t2 - t1);
    plainTotal += ms(t3 - t2);
  }
  // The plain drawing painted over the engine's frame: the screen shows the engine's again.
  e.drawFrame();
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  Figures& f = r.figures[index];
  f.engineMs = engineTotal / n;
  f.anchorMs = anchorTotal / n;
  f.plainMs = plainTotal / n;
  f.measured = true;
  state.counters["engine_ms"] = f.engineMs;
  state.counters["anchor_ms"] = f.anchorMs;
  state.counters["plain_ms"] = f.plainMs;
  state.counters["ratio"] = f.anchorMs > 0 ? f.engineMs / f.anchorMs : 0;
  state.counters["plain_ratio"] = f.plainMs > 0 ? f.engineMs / f.plainMs : 0;
  state.counters["draw_calls"] = e.lastDrawCalls();
  state.counters["idle_draws"] = static_cast<double>(idle);
  const double window = static_cast<double>(e.windowWidth()) * e.windowHeight();
  state.counters["idle_pixel_share"] = idle > 0 ? static_cast<double>(idlePixels) / (window * kIdleFrames) : 0;
}

std::set<int> parseSections(const std::string& list) {
  std::set<int> out;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    out.insert(std::atoi(list.substr(at, end - at).c_str()));
    at = end + 1;
  }
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::set<int> only;
  std::string onlyText;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--sections" && i + 1 < argc) only = parseSections(onlyText = argv[++i]);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::error_code ec;
  const std::filesystem::path out = std::filesystem::temp_directory_path(ec) / ("lexoria-tour-bench-" + std::to_string(getpid()));
  int status = 0;
  {
    screenstour::ScratchHome scratch;
    lexoria::SceneLogin::registerClass();
    screenstour::Tour tour(out, "bench");
    Run& r = run();
    r.tour = &tour;
    // As the tour's own sections: a later section starts at the login scene after start-up, or
    // signed in at the home.
    if (!only.empty() && !only.count(10)) {
      if (!screenstour::phaseReached(tour, {"firstScene"}, 30)) {
        std::fprintf(stderr, "tour bench: the application did not reach its first scene\n");
        return 1;
      }
      tour.settle(4);
      if (*only.begin() > screenstour::kHomeSection) {
        const auto& all = screenstour::steps();
        auto signIn = std::find_if(all.begin(), all.end(), [](const screenstour::Step& s) {
          return s.section == screenstour::kHomeSection;
        });
        if (signIn == all.end() || !signIn->reach(tour)) {
          std::fprintf(stderr, "tour bench: could not sign in at the home\n");
          return 1;
        }
      }
    }
    for (const screenstour::Step& step : screenstour::steps())
      if (only.empty() || only.count(step.section)) r.steps.push_back(&step);
    r.figures.resize(r.steps.size());
    platform::Engine& e = tour.headless().engine();
    Anchor anchor(e.windowWidth(), e.windowHeight());
    if (!anchor.ok()) {
      std::fprintf(stderr, "tour bench: no anchor renderer: %s\n", SDL_GetError());
      return 1;
    }
    r.anchor = &anchor;
    for (std::size_t i = 0; i < r.steps.size(); ++i) {
      r.figures[i].name = r.steps[i]->name;
      benchmark::RegisterBenchmark(("BM_Screen/" + r.steps[i]->name).c_str(),
                                   [i](benchmark::State& s) { screen(s, i); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    }
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> engine, anchors, plainRatios;
    int over = 0, overPlain = 0;
    for (const Figures& f : r.figures) {
      if (!f.measured) continue;
      engine.push_back(f.engineMs);
      anchors.push_back(f.anchorMs);
      const double pr = f.plainMs > 0 ? f.engineMs / f.plainMs : 0;
      plainRatios.push_back(pr);
      if (f.engineMs >= 8) ++over;
      if (pr > 2) ++overPlain;
    }
    const double m = median(engine), a = median(anchors);
    const double worstPlain = plainRatios.empty() ? 0 : *std::max_element(plainRatios.begin(), plainRatios.end());
    std::printf("tour screens at %dx%d, software renderer: %zu measured, engine median %.2f ms (under 8), "
                "anchor median %.2f ms, ratio %.2f; %d at 8 ms or more; to the plain drawing: median %.2f, "
                "worst %.2f, %d over 2\n",
                e.windowWidth(), e.windowHeight(), engine.size(), m, a, a > 0 ? m / a : 0, over, median(plainRatios),
                worstPlain, overPlain);
    status = r.lost ? 1 : 0;
    r = Run{};
  }
  benchmark::Shutdown();
  std::filesystem::remove_all(out, ec);
  return status;
}
