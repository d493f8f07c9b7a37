// Start-up on the embedded default (Stub mode, local content) from making the engine to the
// login scene's "enterScene", with a cold and a warm content cache, split into its stages. The
// waits the start-up specifies (the 2-second hidden-button window, the 500 ms fade) are stepped
// over on the manual clock, so the figures are the work the start-up itself costs; every frame is
// drawn, as the real loop draws one whenever something moved. to_login_frame_ms ends at the first
// frame drawn with the login scene on the stage (the fade's first), total_ms when the fade is over.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "content/ResourceDownloader.h"
#include "dialog/ModalDialog.h"
#include "home/SceneLogin.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "shell/LexoriaQV.h"
#include "shell/SceneNames.h"
#include "support/engine/HeadlessEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Folders {
  std::filesystem::path root, package;
  Folders() {
    root = *platform::createTempDirectory(std::filesystem::temp_directory_path(), "shellbench");
    package = root / "pkg" / "a" / "b" / "c";
    std::filesystem::path src(LEXORIA_SOURCE_DIR);
    std::filesystem::create_directories(package.parent_path());
    std::filesystem::copy(src / "resources" / "app", package, std::filesystem::copy_options::recursive);
    std::filesystem::copy(src / "resources" / "Lexoria-QV-resources", root / "pkg" / "Lexoria-QV-resources",
                          std::filesystem::copy_options::recursive);
    platform::useFoldersUnder(root, package);
  }
  ~Folders() {
    platform::resetFolders();
    platform::deleteRecursively(root);
  }
};

void resetAll() {
  lexoria::LoadingIndicator::forTest_reset();
  lexoria::StoryBoard::forTest_reset();
  lexoria::ModalDialog::forTest_reset();
  lexoria::ModalLayer::forTest_reset();
  lexoria::LXQVServerAPIClient::disposeInstance();
  lexoria::SpriteManager::setResolver(nullptr);
  lexoria::SpriteManager::initWithAssetList("", false, false, true);
  lexoria::AssetLookup::setSource(nullptr);
  lexoria::ResourceDownloader::forTest_reset();
}

void startUp(benchmark::State& state, bool warm) {
  Folders folders;
  lexoria::DeploymentSettings d;
  d.applicationId = "com.example.lexoria-bench";
  d.accessMode = 2;
  double engine = 0, init = 0, common = 0, network = 0, first = 0, total = 0, firstFrames = 0, toLogin = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) {
      if (auto c = platform::cacheDirectory()) platform::deleteRecursively(*c / d.applicationId);
    }
    resetAll();
    lexoria::PreferenceStaff pref(d);
    state.ResumeTiming();
    auto t0 = Clock::now();
    auto headless = std::make_unique<testsupport::HeadlessEngine>(static_cast<int>(state.range(0)),
                                                                  static_cast<int>(state.range(1)), 1.0 / 60,
                                                                  testsupport::HeadlessEngine::Drawing::EveryFrame);
    lexoria::LXMainOptions o;
    o.preferenceClass = [&pref]() -> lexoria::Preference& { return pref; };
    o.engine = &headless->engine();
    lexoria::SceneLogin::registerClass();
    auto app = std::make_unique<lexoria::LexoriaQV>(o);
    auto t1 = Clock::now();
    auto until = [&](auto pred) {
      for (int i = 0; i < 5000 && !pred(); ++i) headless->step();
    };
    until([&] { return app->phase() == "loadingCommon"; });
    auto t2 = Clock::now();
    until([&] { return app->phase() == "network"; });
    auto t3 = Clock::now();
    until([&] { return app->phase() == "window"; });
    auto t4 = Clock::now();
    headless->step(lexoria::LXMain::CACHE_DELETE_WINDOW);  // the specified 2-second window
    int frames = 0;
    bool loginShown = false;
    until([&] {
      ++frames;
      if (!loginShown && lexoria::StoryBoard::getCurrentSceneName() == lexoria::SceneNames::LOGIN) {
        loginShown = true;
        toLogin += ms(t0, Clock::now());
      }
      return lexoria::StoryBoard::getCurrentSceneName() == lexoria::SceneNames::LOGIN &&
             !lexoria::StoryBoard::mutexIn()->isLocked() && !lexoria::StoryBoard::mutexOut()->isLocked();
    });
    auto t5 = Clock::now();
    engine += ms(t0, t1);
    init += ms(t1, t2);
    common += ms(t2, t3);
    network += ms(t3, t4);
    first += ms(t4, t5);
    firstFrames += frames;
    total += ms(t0, t5);
    state.PauseTiming();
    app.reset();
    headless.reset();
    resetAll();
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / n;
  state.counters["root_init_join_ms"] = init / n;
  state.counters["common_assets_ms"] = common / n;
  state.counters["network_check_ms"] = network / n;
  state.counters["first_frames_ms"] = first / n;
  state.counters["first_frames"] = firstFrames / n;
  state.counters["total_ms"] = total / n;
  state.counters["to_login_frame_ms"] = toLogin / n;
}

void BM_StartUpColdCache(benchmark::State& state) { startUp(state, false); }
void BM_StartUpWarmCache(benchmark::State& state) { startUp(state, true); }

}  // namespace

// The window in pixels: the full size, and a small one that shows how much of the first frames
// is the software renderer filling 2208 by 1242 pixels.
BENCHMARK(BM_StartUpColdCache)->Args({2208, 1242})->Args({640, 360})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpWarmCache)->Args({2208, 1242})->Args({640, 360})->Unit(benchmark::kMillisecond)->Iterations(5);
