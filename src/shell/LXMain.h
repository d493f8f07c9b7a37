#pragma once
// The application class: makes the configuration and the device integration, fits the screen,
// starts the display engine with the loading scene and runs the start-up chain to the first
// scene (or a fatal dialog, or the cache-reset flow). Holds `pref` and `view` for everyone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/flow/MultiCondition.h"
#include "WyPlatform/scene/Lifetime.h"
#include "config/Preference.h"
#include "config/init/InitFileLoader.h"
#include "platform/core/Event.h"
#include "platform/core/RunLoop.h"
#include "platform/display/Engine.h"
#include "platform/net/ReachabilityMonitor.h"
#include "shell/CacheDeleteBtnUtil.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/HardwareInfo.h"
#include "shell/UiKitThemeLexoria.h"

namespace lexoria {

struct LXMainOptions {
  // getInstance of a configuration class; Preference::getInstance when none.
  std::function<Preference&()> preferenceClass;
  // Handed to setHardwareType; detected on first use when none.
  std::optional<std::string> hardwareType;
  // A tablet integration to make instead of the default one.
  std::function<std::unique_ptr<ContentsFWWrapper>()> contentsFWClass;
  // An engine made by the caller (headless tests and benchmarks); else a window is made.
  platform::Engine* engine = nullptr;
  platform::EngineOptions window;
  InitFileTiming initFileTiming;
  // The network-check address; the configuration's when none.
  std::optional<std::string> networkCheckUrl;
};

class LXMain {
public:
  static constexpr double logicalScreenWidth = 2208;
  static constexpr double logicalScreenHeight = 1242;
  static constexpr const char* NETWORK_ERROR_MESSAGE =
      "インターネットに接続されていません。\n\n通信環境をお確かめください。(502)";
  static constexpr const char* SOUND_ERROR_MESSAGE = "サウンド機能がありません。\n\n設定をご確認ください。";
  static constexpr double CACHE_DELETE_WINDOW = 2;  // seconds
  static constexpr std::uint32_t LOADING_BACKGROUND = 0xFFF7C9;

  // Steps 1 to 16: configuration, error handler, device kind, integration, screen and engine.
  explicit LXMain(LXMainOptions options = {});
  virtual ~LXMain();
  LXMain(const LXMain&) = delete;
  LXMain& operator=(const LXMain&) = delete;

  static Preference& pref();
  static const std::shared_ptr<ApplicationView>& view();
  static LXMain* instance();

  // The real loop (an engine of its own only).
  void run();

  virtual void rootCreated();
  virtual void srotyBoardInitialized();
  virtual void activate();
  virtual void deactivate();

  // Where the start-up stands: "constructed", "root", "initFile", "joined", "loadingCommon",
  // "network", "window", then "firstScene", "fatalNetwork", "fatalSound" or "cacheReset".
  const std::string& phase() const { return phase_; }
  platform::Engine& engine() { return *engine_; }
  const ScreenInfo& screen() const { return screen_; }
  const CacheDeleteBtnUtil* cacheDeleteButton() const { return cacheDelete_.get(); }
  std::optional<bool> networkAvailable() const { return network_; }

  // The network-check address of the configuration: HTTPS "/chk/chk.txt" on the production
  // content host; in the Stub modes the local content folder's "chk/chk.txt".
  static std::string networkCheckUrl(const Preference& pref);

protected:
  void initStoryBoardAndResourceDownloader();
  void checkNetworkAvailable();
  void afterAssetLoad();
  void normalFlow();
  void cacheDeleteFlow();
  void developerStart();

  LXMainOptions options_;
  std::unique_ptr<platform::Engine> ownEngine_;
  platform::Engine* engine_ = nullptr;
  std::unique_ptr<ContentsFWWrapper> contentsFW_;
  ScreenInfo screen_;
  std::string phase_ = "constructed";
  std::unique_ptr<InitFileLoader> initLoader_;
  std::shared_ptr<MultiCondition> join_;
  std::unique_ptr<UiKitThemeLexoria> theme_;
  std::unique_ptr<platform::net::ReachabilityMonitor> monitor_;
  std::unique_ptr<CacheDeleteBtnUtil> cacheDelete_;
  std::optional<bool> network_;
  platform::Listener uncaught_, foreground_, background_, escape_;
  platform::LoopToken rootShown_;  // until the first frame has been presented
  platform::LoopToken sceneWait_;  // what the current scene's own scheduler has due
  // Ends with the object: what it handed to loaders, timers and the monitor does nothing after.
  Lifetime life_;
};

}  // namespace lexoria
