/*
 * Builds the application in the constructor, then carries the start-up through a chain of
 * callbacks in which one step starts the next. After the first presented frame come the sound
 * list, the optional initial file, the join of story board and downloader, the common assets, the
 * network check and a short cache-reset window, ending in a scene or a fatal dialog. phase_
 * records how far the chain has come, and network_ keeps the first answer of the check. Callbacks
 * that could outlive the object are mostly wrapped by life_ or hold the join weakly, and the
 * destructor ends life_ before it takes anything apart.
 */
#include "shell/LXMain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "WyPlatform/Util.h"
#include "content/resolver/ContentCacheResolver.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/asset/SpriteManagerAssetSource.h"
#include "WyPlatform/button/PushCancelButton.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/LoadingScene.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/JSONFile.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/MemberApiSettings.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/objects/Quad.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/WindowMemory.h"
#include "platform/storage/Folders.h"
#include "shell/ChromeAssetSource.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/GlobalPauseHandler.h"
#include "shell/LetterBox.h"
#include "shell/LoadingQVAnimation.h"
#include "shell/SceneForceUpdate.h"
#include "shell/SceneForceUpdateOV.h"
#include "shell/SceneContents.h"
#include "shell/SceneMaintenance.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"
#include "shell/StartupWiring.h"

namespace lexoria {

using namespace platform;

namespace {

struct Statics {
  LXMain* instance = nullptr;
};

// A function-local static exists from its first use, so it does not depend on the initialization
// order of other files. The pointer does not own the application; the constructor sets it and the
// destructor clears it.
Statics& statics() {
  static Statics s;
  return s;
}

void registerShellScenes() {
  // The names registered here are what lets a scene be asked for by text. The casts give the
  // factories the common Object result.
  registerSceneClasses();
  auto& r = ClassRegistry::instance();
  r.add(SceneNames::MAINTENANCE, [] { return std::static_pointer_cast<Object>(SceneMaintenance::create()); });
  r.add(SceneNames::FORCE_UPDATE, [] { return std::static_pointer_cast<Object>(SceneForceUpdate::create()); });
  r.add(SceneNames::FORCE_UPDATE_OV, [] { return std::static_pointer_cast<Object>(SceneForceUpdateOV::create()); });
}

}  // namespace

Preference& LXMain::pref() { return Preference::current(); }

const std::shared_ptr<ApplicationView>& LXMain::view() { return ApplicationView::view(); }

LXMain* LXMain::instance() { return statics().instance; }

std::string LXMain::networkCheckUrl(const Preference& p) {
  int mode = p.initVal().accessMode;
  // The path is appended without a slash, so the base address has to end with one. The other modes
  // build the address from the bare host name, and an empty host gives an empty text, which
  // checkNetworkAvailable takes as offline.
  if (mode == 2 || mode == 99) return p.contentsServerUrlBase() + "chk/chk.txt";
  const std::string& host = p.deployment().hosts.contents;
  return host.empty() ? std::string() : "https://" + host + "/chk/chk.txt";
}

LXMain::LXMain(LXMainOptions options) : options_(std::move(options)) {
  // Set before the other steps, so code they call can already reach the object through instance(),
  // although it is still being built.
  statics().instance = this;
  // 1. Configuration.
  Preference::setCurrent(options_.preferenceClass ? &options_.preferenceClass() : &Preference::getInstance());
  // Taken only after setCurrent, since pref() answers whatever configuration is current at that
  // moment.
  Preference& config = pref();
  // 2. Uncaught errors of every callback end in the uncaught-error dialog.
  auto& rt = Runtime::instance();
  uncaught_ = rt.addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR, [](Event& e) {
    if (auto* u = dynamic_cast<UncaughtErrorEvent*>(&e)) GlobalErrorHandler::onUncaughtError(*u);
  });
  // 3, 4. Device kind; the learning tablets' later models draw without mipmaps by default.
  if (options_.hardwareType) HardwareInfo::setHardwareType(*options_.hardwareType);
  // The option has to be set before this call, because the first query detects a kind and keeps
  // it.
  std::string kind = HardwareInfo::getHardwareType();
  // The default must be settled before srotyBoardInitialized hands it to SpriteManager.
  if (kind == HardwareInfo::TAVIMO_2 || kind == HardwareInfo::TAVIMO_QV) Preference::setIsMipMapsValidByDefault(false);
  // 5. The device integration.
  contentsFW_ = options_.contentsFWClass ? options_.contentsFWClass() : std::make_unique<ContentsFWWrapper>();
  contentsFW_->initialize();

  StartupWiring::installEarly(config);
  AssetLookup::setSource(std::make_shared<ChromeAssetSource>(std::make_shared<SpriteManagerAssetSource>()));
  registerShellScenes();

  // 6 to 10. The engine in the fitted rectangle.
  if (options_.engine) {
    // engine_ never owns. With a caller's engine ownEngine_ stays empty, so run() returns at once
    // and no window placement is saved.
    engine_ = options_.engine;
  } else {
    // A copy, so the options keep what the caller passed.
    EngineOptions w = options_.window;
    // Compares the option and not the detected kind; an empty option compares unequal.
    if (options_.hardwareType == std::string(HardwareInfo::DESKTOP_NOGPU)) w.deviceKind = HardwareInfo::DESKTOP_NOGPU;
    // The window opens where it was left, with the application's icon.
    if (!w.placement) w.placement = loadWindowPlacement(windowPlacementFile());
    // An icon or placement given by the caller wins over these defaults.
    if (w.iconPath.empty()) w.iconPath = (applicationDirectory() / "icon" / "lexoria-qv.png").string();
    ownEngine_ = Engine::create(w);
    engine_ = ownEngine_.get();
  }
  rt.attachEngine(*engine_);
  rt.setCloseRequestHandler(&GlobalPauseHandler::windowCloseRequested);
  // A content scene's tweens and delayed calls run on its own scheduler, which its frame handler
  // advances: the loop waits between frames only as long as that has nothing due.
  sceneWait_ = RunLoop::main().addWaitSource([this](WaitPlan& plan) {
    // A background pause sets the frame rate to 0. Without this return, scene work falling due
    // would keep waking the loop although no frame runs to carry it out.
    if (engine_->frameRate() <= 0) return;
    if (auto scene = std::dynamic_pointer_cast<SceneContents>(StoryBoard::getCurrentScene()); scene && scene->juggler)
      plan.within(scene->juggler->secondsUntilDue());
  });
  engine_->setMultitouchEnabled(false);
  // No stage size is passed, so the Android replacement by the stage area does not apply here.
  screen_ = HardwareInfo::getScreenSize(engine_->windowWidth(), engine_->windowHeight());
  // The smaller ratio keeps the whole logical screen visible. The web player's 768 by 576 gives
  // 0.348 across and 0.464 down; 0.348 is taken, the full height becomes 1656 logical units, and
  // the 414 beyond 1242 are split between top and bottom.
  double zoom = std::min(screen_.width / logicalScreenWidth, screen_.height / logicalScreenHeight);
  LoadingIndicator::setIndicatorClass<LoadingQVAnimation>();
  // 11. Pressed buttons without a pressed picture grow by 10 %.
  PushCancelButton::DEFAULT_SCALE_WHEN_DOWN = 1.1;
  // 12, 13. The logical view.
  double fullWidth = screen_.width / zoom, fullHeight = screen_.height / zoom;
  ApplicationView::create(logicalScreenWidth, logicalScreenHeight,
                          std::floor((screen_.height / zoom - logicalScreenHeight) / 2),
                          std::floor((fullWidth - logicalScreenWidth) / 2), fullWidth, fullHeight, 0, 0, zoom);
  // 14 to 16. The root scene; rootCreated once it exists (the next frame).
  engine_->stage().setColor(0x000000);
  auto root = LoadingScene::create();
  // The view is never a black window, also while the first scene is still loading.
  auto backdrop = make<Quad>(logicalScreenWidth, logicalScreenHeight, LOADING_BACKGROUND);
  if (const auto& v = ApplicationView::view()) backdrop->setPosition(v->left(), v->top());
  root->addChild(backdrop);
  engine_->stage().addChild(root);
  // The root exists once a frame has shown it: the window gets its first picture (the backdrop)
  // before the start-up's own work (the sound list, the initial configuration file and the
  // network library it opens) takes the frame after it.
  rootShown_ = RunLoop::main().add(FramePhase::Present, life_.guard([this](double) {
    // Giving up the token makes this a one-time callback; otherwise each presented frame would
    // schedule rootCreated again. The zero delay moves the work out of the present phase to the
    // juggler's next advance.
    rootShown_.reset();
    engine_->juggler().delayedCall(life_.guard([this] { rootCreated(); }), 0);
  }));
}

LXMain::~LXMain() {
  // Comes first, so a guarded callback that fires during the teardown below does nothing.
  life_.end();
  rootShown_.reset();
  sceneWait_.reset();
  auto& rt = Runtime::instance();
  if (uncaught_) rt.removeEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR, uncaught_);
  // The listeners made late in the start-up are empty when the object goes earlier, hence the
  // checks.
  if (foreground_) contentsFW_->removeEnterForegroundEventListener(foreground_);
  if (background_) {
    rt.removeEventListener(Runtime::DEACTIVATE, background_);
  }
  if (escape_ && engine_) engine_->stage().removeEventListener(KeyboardEvent::KEY_UP, escape_);
  monitor_.reset();
  initLoader_.reset();
  rt.setCloseRequestHandler(nullptr);
  // The runtime must let go of the engine here, because an own engine is destroyed with the
  // members after this body.
  rt.detachEngine();
  if (ownEngine_)
    if (auto placement = ownEngine_->windowPlacement()) saveWindowPlacement(windowPlacementFile(), *placement);
  // A later LXMain may have taken over the instance and the current configuration; those must
  // survive the end of this one.
  if (statics().instance == this) {
    statics().instance = nullptr;
    Preference::setCurrent(nullptr);
  }
}

void LXMain::run() {
  // An engine supplied by the caller is driven by the caller.
  if (ownEngine_) ownEngine_->run();
}

void LXMain::rootCreated() {
  phase_ = "root";
  Util::traceTime("root instanciated");
  // 17. The sound list; a missing or broken list stops the start-up with the uncaught-error dialog.
  Value sounds = JSONFile::loadFromInApp("json/EmbeddedSounds.json");
  if (!sounds.isArray()) throw Error("json/EmbeddedSounds.json is not a list of sounds");
  // Kept with the configuration until srotyBoardInitialized passes it to SoundManager.
  Preference::setSoundInfoList(sounds);
  // 18. The initial configuration file.
  auto vars = pref().initValPtr();
  // Without a download the chain goes straight on, and the phase never becomes "initFile".
  if (!vars->shouldDownload) return initStoryBoardAndResourceDownloader();
  phase_ = "initFile";
  initLoader_ = std::make_unique<InitFileLoader>(vars, RunLoop::main(), net::HttpClient::main(), options_.initFileTiming);
  // The listener removes itself; it holds itself only weakly, or it would never be freed.
  auto listener = std::make_shared<std::weak_ptr<Listener::element_type>>();
  *listener = initLoader_->addEventListener(InitFileLoader::INIT_DONE, life_.guard([this, listener](Event&) {
    // Locking keeps the listener alive while it is removed from inside its own call.
    if (auto self = listener->lock()) initLoader_->removeEventListener(InitFileLoader::INIT_DONE, self);
    initStoryBoardAndResourceDownloader();
  }));
  // Started only after the listener is in place, so the done event cannot be missed.
  initLoader_->downloadInitFile();
}

void LXMain::initStoryBoardAndResourceDownloader() {
  Util::traceTime("initStoryBoardAndResourceDownloader");
  Preference& p = pref();
  // The member-server client picks its server by the access mode just settled.
  installMemberApiSettings(std::make_shared<MemberApiSettings>(p.memberApiSettings()));
  // The two parts may finish in either order; the second unlock continues the start-up. The join
  // is made before either part is initialized, so an immediate answer finds it.
  join_ = std::make_shared<MultiCondition>(
      std::vector<std::string>{"StoryBoardInitialized", "ResourceDownloaderInitialized"},
      life_.guard([this] { srotyBoardInitialized(); }));
  // The callbacks hold the join weakly: join_ is its owner, and an answer arriving after the
  // application object is gone finds nothing to unlock.
  std::weak_ptr<MultiCondition> join = join_;
  Value params = Value::object({{"onEnterScene", Value::function([join](const Array&) {
                                   if (auto j = join.lock()) j->unlock("StoryBoardInitialized");
                                   return Value();
                                 })}});
  StoryBoard::initWithStage(engine_->stagePtr(), Value::object({{"time", 1}, {"params", params}}));
  if (auto v = ApplicationView::view()) {
    auto box = make<LetterBox>(*v);
    // Kept only when the view leaves something to mask; otherwise it is disposed without reaching
    // the stage.
    if (box->isMasked()) engine_->stage().addChild(box);
    else box->dispose();
  }
  ResourceDownloader::init(
      p.applicationId(), p.contentsServerUrlBase(), p.contentsServerFileListPath(), p.contentsServerMaxConnection(),
      [join] {
        if (auto j = join.lock()) j->unlock("ResourceDownloaderInitialized");
      },
      p.debug() && p.debugResourceDownloaderVerbose());
  // Matches "contents_" followed by exactly two word characters, as a whole word: "contents_ab"
  // matches, "contents_abc" does not.
  ResourceDownloader::addIgnoreFileModifiledList("\\bcontents_\\w{2}\\b");
  // Only switched on here; a false setting leaves the flag as it was.
  if (p.debug() && p.debugResourceDownloaderSimulatePoorNetwork()) ResourceDownloader::simulatePoorNetwork = true;
  ResourceDownloader::ignore404 = p.resourceDownloaderIgnore404();
  phase_ = "joined";
}

void LXMain::srotyBoardInitialized() {
  Preference& p = pref();
  Util::traceTime("start title loader");
  theme_ = std::make_unique<UiKitThemeLexoria>(engine_->stage());
  TypeWriter::selectFont(p.fontCandicates(), p.fontDefault());
  // The manager is initialized before it gets its resolver and before the common assets are
  // requested below.
  SpriteManager::initWithAssetList(p.assetLocationBase(), p.debug(), p.debug() && p.debugAssetManagerVerbose(),
                                   Preference::isMipMapsValidByDefault());
  SpriteManager::setResolver(std::make_shared<ContentCacheResolver>());
  SoundManager::init();
  // Must come before resourcesFromSoundInfoList below, which searches the registered list.
  SoundManager::addSoundInfoList(Preference::soundInfoList());
  // Cleared before the common assets load, so files cached by an earlier run do not serve this
  // one.
  if (p.debug() && p.debugClearCacheOnStart()) ResourceDownloader::clearCaches();

  std::vector<std::string> commonSounds = SoundManager::resourcesFromSoundInfoList("sounds/common/");
  if (commonSounds.empty()) throw Error("json/EmbeddedSounds.json lists no sound under sounds/common/");
  Array soundPaths;
  for (auto& s : commonSounds) soundPaths.emplace_back(s);
  Value list = p.assetList();
  // Only the first entry of the asset list is loaded at start-up; a missing or empty list gives an
  // empty object, and the common sounds are still loaded.
  Value common = list.isArray() && !list.arr().empty() ? list.arr().front() : Value::object();
  Value assets = Value::array({common, Value::object({{"resources", Value::array(std::move(soundPaths))}})});
  phase_ = "loadingCommon";
  // The chain continues in afterAssetLoad; the rest of this method runs without waiting for the
  // assets.
  SpriteManager::loadAssetsList("_common", assets, life_.guard([this] { afterAssetLoad(); }));

  // 27. Foreground and background; one handler serves the sleep and home-button events.
  foreground_ = makeListener([this](Event&) { activate(); });
  // Both listeners capture the object without a guard, which is why the destructor has to remove
  // them.
  background_ = makeListener([this](Event&) { deactivate(); });
  contentsFW_->addEnterForegroundEventListener(foreground_);
  contentsFW_->addSleepEventListener(background_);
  contentsFW_->addHomeActivateEventListener(background_);
  // 28. The developer's escape to an empty scene.
  if (p.debug() && p.debugEscapeToEmptyScene()) {
    escape_ = engine_->stage().addEventListener(KeyboardEvent::KEY_UP, [](Event& e) {
      // Key code 27 is Escape.
      if (auto* k = dynamic_cast<KeyboardEvent*>(&e); k && k->keyCode() == 27)
        StoryBoard::gotoScene(Value(Scene::QUALIFIED_NAME));
    });
  }
  Util::traceTime("end title loader");
}

void LXMain::afterAssetLoad() { checkNetworkAvailable(); }

void LXMain::checkNetworkAvailable() {
  phase_ = "network";
  std::string url = options_.networkCheckUrl ? *options_.networkCheckUrl : networkCheckUrl(pref());
  net::ReachabilityMonitor::Options o;
  o.url = url;
  // rfind from position 0 tests the prefix only. A local file is read with GET, since HEAD is an
  // HTTP request; a server is asked with HEAD, which spares the body.
  o.method = url.rfind("file:", 0) == 0 ? net::HttpMethod::Get : net::HttpMethod::Head;
  monitor_ = std::make_unique<net::ReachabilityMonitor>(net::HttpClient::main(), RunLoop::main(), o);
  // The monitor is released in a posted call because resetting it here would destroy this very
  // function while it runs.
  monitor_->onChange = life_.guard([this](bool available) {
    // Tests whether an answer exists, not what it is: a stored false also blocks later answers, so
    // a connection that returns afterwards does not start the chain twice.
    if (network_) return;
    network_ = available;
    // Only the first answer counts; the monitor is let go after this call.
    RunLoop::main().post(0, life_.guard([this] { monitor_.reset(); }));
    phase_ = "window";
    cacheDelete_ = std::make_unique<CacheDeleteBtnUtil>();
    cacheDelete_->putBtn(engine_->stage());
    // The button stays usable for two seconds before determineNext picks the normal or the
    // cache-reset flow. An offline result also waits out this window, so the cache can be reset
    // without a network.
    engine_->juggler().delayedCall(
        life_.guard([this] { cacheDelete_->determineNext([this] { normalFlow(); }, [this] { cacheDeleteFlow(); }); }),
        CACHE_DELETE_WINDOW);
  });
  // Without an address there is nothing to ask, so the answer is offline at once. Calling the
  // handler keeps the same path through the button and its window.
  if (url.empty()) {
    monitor_->onChange(false);
    return;
  }
  monitor_->start();
}

void LXMain::normalFlow() {
  Preference& p = pref();
  // network_ has a value here, because only the monitor's answer leads to this method.
  if (!*network_ && !(p.debug() && p.debugIgnoreNetworkAvailability())) {
    phase_ = "fatalNetwork";
    GlobalErrorHandler::fatalErrorDialog(NETWORK_ERROR_MESSAGE);
    return;
  }
  // Comes second, so with both network and sound missing the user sees the network message.
  if (!SoundManager::checkSoundsAvailable()) {
    phase_ = "fatalSound";
    GlobalErrorHandler::fatalErrorDialog(SOUND_ERROR_MESSAGE);
    return;
  }
  // Placed after both checks, so a developer start also needs network and sound unless the network
  // check is overridden.
  if (p.debug() && p.debugStartScene().enabled) return developerStart();
  phase_ = "firstScene";
  StoryBoard::gotoScene(Value(p.firstSceneClass()),
                        Value::object({{"time", 500}, {"params", Value::object({{"isPreOpen", p.initVal().isPreOpen}})}}));
}

void LXMain::developerStart() {
  Preference& p = pref();
  auto start = p.debugStartScene();
  phase_ = "firstScene";
  // Captures the start settings by copy, since with a login it runs only after this method has
  // returned.
  auto enterStartScene = [start] {
    Value options = Value::object();
    // Undefined passes no parameters, null takes the debug parameters prepared for that scene, and
    // anything else is passed as given.
    if (!start.params.isUndefined()) {
      options.set("params", start.params.isNull() ? ScenesPreference::getDebugParameterForScene(start.scene) : start.params);
    }
    StoryBoard::gotoScene(Value(start.scene), options);
  };
  if (!start.autoLogin) return enterStartScene();
  const auto& account = p.debugTestAccount();
  LXQVServerAPIClient::getInstance().login(
      account.id.reveal(), account.password.reveal(),
      [enterStartScene](bool ok, std::uint32_t code, const std::optional<std::string>& detail) {
        if (ok) return enterStartScene();
        std::string message;
        // The text lookup may throw as well; its message is then used, so the report still carries
        // the login's result code.
        try {
          message = LXQVServerAPIClient::getInstance().getMessageFromResultCode(code);
        } catch (const std::exception& e) {
          message = e.what();
        }
        // Thrown from a callback, so it ends in the uncaught-error dialog and no scene is entered.
        throw Error("デバッグ起動時のテストログインに失敗しました:[LX] " + std::to_string(code) + " " + message + " " +
                    detail.value_or(""));
      });
}

void LXMain::cacheDeleteFlow() {
  phase_ = "cacheReset";
  // Enters the same first scene as the normal flow, but without the network and sound checks; the
  // parameter tells the scene to delete the cache.
  StoryBoard::gotoScene(Value(pref().firstSceneClass()),
                        Value::object({{"time", 500}, {"params", Value::object({{"forceDeleteCache", true}})}}));
}

void LXMain::activate() {
  trace("[INFO] Enter Foreground");
  // Undoes only a pause that took effect, so a foreground event without one changes nothing.
  GlobalPauseHandler::globalResume();
}

void LXMain::deactivate() {
  trace("[INFO] Become Background");
  // An integration that wants to end in the background is finalized instead of paused, so this
  // path leaves nothing for globalResume to undo.
  if (contentsFW_->shouldFinalizeOnDeactivated()) return contentsFW_->finalize();
  GlobalPauseHandler::globalPause();
}

}  // namespace lexoria
