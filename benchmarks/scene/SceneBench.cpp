// Frame cost of a scene change's fade between two scenes of 200 display objects each, and the
// cost of asset lookups by name over several groups.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/RunLoop.h"
#include "platform/display/objects/Quad.h"
#include "support/engine/HeadlessEngine.h"

namespace {

using lexoria::Scene;
using lexoria::SpriteManager;
using lexoria::StoryBoard;
using platform::Value;

class CrowdedScene : public Scene {
public:
  explicit CrowdedScene(std::string name) : name_(std::move(name)) {
    for (int i = 0; i < 200; ++i) {
      auto q = platform::make<platform::Quad>(40, 40, 0x336699);
      q->setPosition((i % 20) * 100.0, (i / 20) * 100.0);
      addChild(q);
    }
  }
  std::string className() const override { return name_; }

private:
  std::string name_;
};

bool idle() { return !StoryBoard::mutexIn()->isLocked() && !StoryBoard::mutexOut()->isLocked(); }

struct Stack {
  testsupport::HeadlessEngine headless{640, 360, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame};
  Stack() {
    for (const char* n : {"bench::A", "bench::B"})
      platform::ClassRegistry::instance().add(n, [n] { return platform::make<CrowdedScene>(n); });
    headless.stage().addChild(platform::make<CrowdedScene>("bench::Root"));
    StoryBoard::initWithStage(nullptr);
    while (!idle() || headless.juggler().size() > 0) headless.step();
  }
  ~Stack() { StoryBoard::forTest_reset(); }
  const char* next() { return StoryBoard::getCurrentSceneName() == "bench::A" ? "bench::B" : "bench::A"; }
};

// Our own work per fade frame: the juggler with both scenes' tweens, the scene stack's
// completions (the last frame destroys and disposes the old scene). Starting a change is
// not counted.
void BM_SceneChangeFadeFrame(benchmark::State& state) {
  Stack stack;
  auto& juggler = stack.headless.juggler();
  for (auto _ : state) {
    if (idle()) {
      state.PauseTiming();
      StoryBoard::gotoScene(Value(stack.next()));
      state.ResumeTiming();
    }
    juggler.advanceTime(1.0 / 60);
  }
}
BENCHMARK(BM_SceneChangeFadeFrame);

// The same frames through the whole engine frame, software drawing of both scenes included.
void BM_SceneChangeFadeFrameWithDrawing(benchmark::State& state) {
  Stack stack;
  for (auto _ : state) {
    if (idle()) {
      state.PauseTiming();
      StoryBoard::gotoScene(Value(stack.next()));
      state.ResumeTiming();
    }
    stack.headless.step();
  }
}
BENCHMARK(BM_SceneChangeFadeFrameWithDrawing)->Unit(benchmark::kMillisecond);

// Five groups, each one atlas of 100 sub-textures; lookups that hit the newest group and the
// oldest ("_common", searched last).
struct Groups {
  testsupport::HeadlessEngine headless{64, 64, 1.0 / 60, testsupport::HeadlessEngine::Drawing::EveryFrame};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "lexoria-scene-bench";
  Groups() {
    std::filesystem::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    SpriteManager::initWithAssetList(dir.string() + "/", false, false, true);
    int pending = 0;
    for (const char* g : {"_common", "G1", "G2", "G3", "G4"}) {
      std::string base = (dir / g).string();
      IMG_SavePNG(s, (base + ".png").c_str());
      std::ofstream xml(base + ".xml");
      xml << "<TextureAtlas>";
      for (int i = 0; i < 100; ++i)
        xml << "<SubTexture name=\"" << g << "_tex_" << i << "\" x=\"" << i << "\" y=\"0\" width=\"1\" height=\"10\"/>";
      xml << "</TextureAtlas>";
      xml.close();
      ++pending;
      SpriteManager::loadAssetCore(g, Value::array({std::string(g) + ".png", std::string(g) + ".xml"}), 1, Value(),
                                   [&] { --pending; });
    }
    SDL_FreeSurface(s);
    while (pending > 0) headless.step();
  }
  ~Groups() {
    SpriteManager::initWithAssetList("", false, false, true);
    std::filesystem::remove_all(dir);
  }
};

void BM_AssetLookupNewestGroup(benchmark::State& state) {
  Groups groups;
  const std::string name = "G4_tex_50";
  for (auto _ : state) benchmark::DoNotOptimize(SpriteManager::getTexture(name));
}
BENCHMARK(BM_AssetLookupNewestGroup);

void BM_AssetLookupOldestGroup(benchmark::State& state) {
  Groups groups;
  const std::string name = "_common_tex_50";
  for (auto _ : state) benchmark::DoNotOptimize(SpriteManager::getTexture(name));
}
BENCHMARK(BM_AssetLookupOldestGroup);

void BM_AssetLookupInNamedAtlas(benchmark::State& state) {
  Groups groups;
  const std::string atlas = "_common", name = "_common_tex_50";
  for (auto _ : state) benchmark::DoNotOptimize(SpriteManager::getTexture(name, atlas));
}
BENCHMARK(BM_AssetLookupInNamedAtlas);

}  // namespace
