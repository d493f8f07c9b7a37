#include "WyPlatform/scene/StoryBoard.h"

#include <map>

#include "WyPlatform/PerformanceMonitor.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/flow/GlobalFade.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "WyPlatform/ApplicationView.h"

namespace lexoria {

using namespace platform;

namespace {

void answerIgnore(const std::string&, StoryBoard::Answer answer) { answer(StoryBoard::SCENECHANGE_IGNORE); }
void answerAtOnce(const std::string&, std::function<void()> answered) { answered(); }

struct State {
  std::shared_ptr<DisplayObjectContainer> stage;
  std::shared_ptr<Sprite> sceneLayer, overlayLayer, popupLayer;
  ScenePtr currentScene;
  ScenePtr overlayScene;
  std::shared_ptr<Quad> statusbarFiller;
  std::shared_ptr<Mutex> mutexIn = std::make_shared<Mutex>();
  std::shared_ptr<Mutex> mutexOut = std::make_shared<Mutex>();
  std::map<std::string, ScenePtr, std::less<>> scenes;
};

State& state() {
  static State s;
  return s;
}

// One running change (or the root entry).
struct Change {
  Value params;
  double time = 0.5;  // seconds
  ScenePtr old;
  std::string oldName;
  ScenePtr next;
  std::string name;
  bool root = false;
  bool overlay = false;
};
using ChangePtr = std::shared_ptr<Change>;

// The options merged over the defaults; a missing `params` becomes null and `time` (ms) the
// fades' seconds.
ChangePtr makeChange(const Value& options, double defaultTime) {
  auto ch = std::make_shared<Change>();
  const Value merged = Util::setDefaultValue(options, Value::object({{"effect", "fade"}, {"time", defaultTime}}));
  ch->params = merged["params"].isUndefined() ? Value::null() : merged["params"];
  ch->time = merged["time"].toNumber() / 1000;
  if (!(ch->time == ch->time)) ch->time = defaultTime / 1000;
  return ch;
}

bool hasList(const Value& list) { return list.isArray() && list.size() > 0; }

std::string displayGroup(const std::string& name) { return name + "::_display"; }


void registerScene(const std::string& name, const ScenePtr& scene) { state().scenes[name] = scene; }

// Disposes an instance that a failed change drops, unregistering it when it is the live one.
void drop(const std::string& name, const ScenePtr& scene) {
  auto& scenes = state().scenes;
  auto it = scenes.find(name);
  if (it != scenes.end() && it->second == scene) scenes.erase(it);
  scene->dispose();
}

ScenePtr makeScene(const std::string& name) {
  auto object = ClassRegistry::instance().create(name);
  auto scene = std::dynamic_pointer_cast<Scene>(object);
  if (!scene) throw Error("loadScene: " + name + " is not a known scene class.");
  return scene;
}

void loadScene(const ChangePtr& ch, const Value& target, bool ignoreFailures);
void targetReady(const ChangePtr& ch);
void displayAssets(const ChangePtr& ch, bool ignoreFailures);
void enter(const ChangePtr& ch);

// The empty scene that an abort leaves, made and registered as a new target would be.
ScenePtr makeEmpty() {
  auto empty = Scene::create();
  registerScene(Scene::QUALIFIED_NAME, empty);
  return empty;
}

// Phases C and D end here: the empty scene is marked created and asked for its (empty) display
// list with null parameters, then entered.
void enterEmpty(const ChangePtr& ch) {
  ch->next = makeEmpty();
  ch->name = Scene::QUALIFIED_NAME;
  ch->next->created = true;
  Value list = ch->next->getDisplayAssetsList(Value::null());
  if (hasList(list)) {
    SpriteManager::loadAssetsList(displayGroup(ch->name), list, [ch] { enter(ch); });
  } else {
    enter(ch);
  }
}

void ownGroupFailed(const ChangePtr& ch, const Value& errors) {
  LoadingIndicator::hide();
  trace("errors:" + ch->name + " : " + Util::dump(errors));
  std::string failedName = ch->name;
  ScenePtr failed = ch->next;
  StoryBoard::onSceneChangeError(StoryBoard::dottedName(failedName), [ch, failedName, failed](const std::string& a) {
    drop(failedName, failed);
    if (a == StoryBoard::SCENECHANGE_RETRY) {
      loadScene(ch, Value(failedName), false);
    } else if (a == StoryBoard::SCENECHANGE_ABORT) {
      // The dropped instance's group goes with it, as in the other abort paths.
      SpriteManager::unloadAsset(failedName);
      loadScene(ch, Value(Scene::QUALIFIED_NAME), false);
    } else {
      loadScene(ch, Value(failedName), true);
    }
  });
}

// Step 4: the target instance, found live or made, with its own group loaded.
void loadScene(const ChangePtr& ch, const Value& target, bool ignoreFailures) {
  if (!target.isString() && !target.isClass()) throw Error("loadScene requires Class or String to create scenes.");
  std::string name = StoryBoard::getNormalizedSceneName(target);
  ch->name = name;
  auto& scenes = state().scenes;
  auto it = scenes.find(name);
  // The scene being left is never its own target (only an empty scene can meet itself here).
  if (it != scenes.end() && it->second != ch->old) {
    ch->next = it->second;
    targetReady(ch);
    return;
  }
  ch->next = makeScene(name);
  registerScene(name, ch->next);
  Value list = ch->next->requiredAssetsList();
  if (!hasList(list)) {
    targetReady(ch);
    return;
  }
  LoadingIndicator::show(true);
  PerformanceMonitor::getInstance().startDownload();
  SpriteManager::ErrorCallback onError;
  if (!ignoreFailures) {
    onError = [ch](const Value& errors) {
      ownGroupFailed(ch, errors);
      return false;
    };
  }
  SpriteManager::loadAssetsList(
      name, list,
      [ch] {
        PerformanceMonitor::getInstance().stopDownload();
        targetReady(ch);
      },
      {}, onError);
}

// Steps 5 to 7.
void targetReady(const ChangePtr& ch) {
  if (ch->old) {
    SpriteManager::inactivateAsset(displayGroup(ch->oldName));
    if (!ch->old->keepSceneInstance() && !ch->next->keepPreviousSceneInstance() &&
        hasList(ch->old->requiredAssetsList()))
      SpriteManager::inactivateAsset(ch->oldName);
  }
  if (!ch->next->created) {
    ch->next->created = true;
    ch->next->dispatchEventWith(Scene::CREATE_SCENE, false, ch->params);
  }
  auto resumed = std::make_shared<bool>(false);
  ScenePtr waiting = ch->next;
  auto resume = [ch, resumed, waiting](bool ok) {
    if (*resumed) return;  // exactly once
    *resumed = true;
    // The scene may let go of this very function when it is disposed: work on copies.
    ChangePtr change = ch;
    ScenePtr scene = waiting;
    if (ok) {
      displayAssets(change, false);
      return;
    }
    // The scene gave up: an empty scene takes its place with the same parameters.
    std::string name = change->name;
    drop(name, scene);
    SpriteManager::unloadAsset(name);
    loadScene(change, Value(Scene::QUALIFIED_NAME), false);
  };
  if (!ch->next->shouldWaitBeforeChangeScene(ch->params, resume)) resume(true);
}

// Step 8.
void displayAssets(const ChangePtr& ch, bool ignoreFailures) {
  Value list;
  try {
    list = ch->next->getDisplayAssetsList(ch->params);
  } catch (const std::exception& e) {
    LoadingIndicator::hide();
    std::string what = e.what();
    trace("exception! " + what);
    StoryBoard::onDisplayListError(ch->name + " : " + what, [ch] {
      drop(ch->name, ch->next);
      // The dropped instance's own group goes with it, as in the other abort paths.
      SpriteManager::unloadAsset(ch->name);
      enterEmpty(ch);
    });
    return;
  }
  if (!hasList(list)) {
    LoadingIndicator::hide();
    enter(ch);
    return;
  }
  SpriteManager::ErrorCallback onError;
  if (!ignoreFailures) {
    onError = [ch](const Value& errors) {
      LoadingIndicator::hide();
      StoryBoard::onSceneChangeError(ch->name + " : " + Util::dump(errors), [ch](const std::string& a) {
        if (a == StoryBoard::SCENECHANGE_RETRY) {
          displayAssets(ch, false);
        } else if (a == StoryBoard::SCENECHANGE_ABORT) {
          drop(ch->name, ch->next);
          SpriteManager::unloadAsset(displayGroup(ch->name));
          SpriteManager::unloadAsset(ch->name);
          enterEmpty(ch);
        } else {
          displayAssets(ch, true);
        }
      });
      return false;
    };
  }
  SpriteManager::loadAssetsList(
      displayGroup(ch->name), list,
      [ch] {
        LoadingIndicator::hide();
        enter(ch);
      },
      {}, onError);
}

// The end of a scene that is not retained: "destroyScene", out of the registry, disposed, and
// its own group unloaded.
void destroy(const std::string& name, const ScenePtr& scene) {
  scene->dispatchEventWith(Scene::DESTROY_SCENE);
  bool ownGroup = hasList(scene->requiredAssetsList());
  drop(name, scene);
  if (ownGroup) SpriteManager::unloadAsset(name);
}

void oldSceneGone(const ChangePtr& ch) {
  ScenePtr old = ch->old;
  old->dispatchEventWith(Scene::DID_EXIT_SCENE);
  old->removeFromParent(false);
  SpriteManager::unloadAsset(displayGroup(ch->oldName));
  if (!old->keepSceneInstance() && !ch->next->keepPreviousSceneInstance()) destroy(ch->oldName, old);
  state().mutexOut->unlock();
}

// Steps 9 to 13.
void enter(const ChangePtr& ch) {
  auto& s = state();
  ScenePtr next = ch->next;
  next->dispatchEventWith(Scene::WILL_ENTER_SCENE, false, ch->params);
  next->setAlpha(0);
  PerformanceMonitor::getInstance().stop();
  trace(PerformanceMonitor::getInstance().toString());
  if (ch->root) {
    if (auto* engine = Engine::current()) {
      engine->juggler().delayedCall(
          [ch] {
            ch->next->setAlpha(1);
            // The root entry never took the entry lock; a change its "enterScene" requested
            // holds it now, so it is left alone.
            ch->next->dispatchEventWith(Scene::ENTER_SCENE, false, ch->params);
          },
          0);
    }
    return;
  }
  if (ch->overlay) {
    s.overlayLayer->addChild(next);
    s.overlayScene = next;
    fadeOnGlobalJuggler(next, ch->time, 1, [ch] {
      ch->next->dispatchEventWith(Scene::ENTER_SCENE, false, ch->params);
      state().mutexIn->unlock();
    });
    return;
  }
  s.sceneLayer->addChild(next);
  s.currentScene = next;
  fadeOnGlobalJuggler(next, ch->time, 1, [ch] {
    ch->next->dispatchEventWith(Scene::ENTER_SCENE, false, ch->params);
    state().mutexIn->unlock();
    if (!ch->old) state().mutexOut->unlock();
  });
  if (ch->old) fadeOnGlobalJuggler(ch->old, ch->time, 0, [ch] { oldSceneGone(ch); });
}

void runChange(const Value& target, const Value& options) {
  auto& s = state();
  auto ch = makeChange(options, 500);
  ch->old = s.currentScene;
  if (ch->old) {
    ch->oldName = ch->old->className();
    ch->old->dispatchEventWith(Scene::EXIT_SCENE);
  }
  PerformanceMonitor::getInstance().start(target);
  loadScene(ch, target, false);
}

}  // namespace

StoryBoard::ErrorHandler StoryBoard::onSceneChangeError = answerIgnore;
StoryBoard::ExceptionHandler StoryBoard::onDisplayListError = answerAtOnce;

void StoryBoard::initWithStage(std::shared_ptr<DisplayObjectContainer> stage, const Value& options) {
  auto& s = state();
  if (!stage) {
    auto* engine = Engine::current();
    if (!engine) throw Error("StoryBoard.initWithStage: no stage");
    stage = engine->stagePtr();
  }
  auto root = std::dynamic_pointer_cast<Scene>(stage->getChildAt(0));
  if (!root) throw Error("StoryBoard.initWithStage: the stage's first child is not a scene");
  s.stage = stage;
  s.sceneLayer = make<Sprite>();
  s.overlayLayer = make<Sprite>();
  s.popupLayer = make<Sprite>();
  s.mutexIn = std::make_shared<Mutex>();
  s.mutexOut = std::make_shared<Mutex>();
  s.currentScene = root;
  registerScene(root->className(), root);
  s.sceneLayer->addChild(root);
  stage->addChild(s.sceneLayer);
  stage->addChild(s.overlayLayer);
  stage->addChild(s.popupLayer);

  auto ch = makeChange(options, 0);
  ch->root = true;
  PerformanceMonitor::getInstance().start(Value(root->className()));
  loadScene(ch, Value(root->className()), false);
}

void StoryBoard::showOverlay(const Value& target, const Value& options) {
  state().mutexIn->waitLock([target, options](bool) {
    auto& s = state();
    auto ch = makeChange(options, 500);
    ch->overlay = true;
    if (s.currentScene)
      s.currentScene->dispatchEventWith(Scene::OVERLAY_BEGAN, false,
                                        Value::object({{"sceneName", getNormalizedSceneName(target)}}));
    PerformanceMonitor::getInstance().start(target);
    loadScene(ch, target, false);
  });
}

void StoryBoard::hideOverlay(bool removeOnly, const std::string& effect, double effectTime) {
  (void)effect;  // "fade" is the only effect
  state().mutexOut->waitLock([removeOnly, effectTime](bool) {
    auto& s = state();
    ScenePtr overlay = s.overlayScene;
    if (!overlay) {
      s.mutexOut->unlock();
      return;
    }
    std::string name = overlay->className();
    overlay->dispatchEventWith(Scene::EXIT_SCENE);
    SpriteManager::inactivateAsset(displayGroup(name));
    bool destroyed = !removeOnly && !overlay->keepSceneInstance();
    if (destroyed && hasList(overlay->requiredAssetsList())) SpriteManager::inactivateAsset(name);
    s.overlayScene.reset();
    fadeOnGlobalJuggler(overlay, effectTime / 1000, 0, [overlay, name, destroyed] {
      auto& st = state();
      overlay->dispatchEventWith(Scene::DID_EXIT_SCENE);
      overlay->removeFromParent(false);
      SpriteManager::unloadAsset(displayGroup(name));
      if (st.currentScene)
        st.currentScene->dispatchEventWith(Scene::OVERLAY_ENDED, false, Value::object({{"sceneName", name}}));
      if (destroyed) destroy(name, overlay);
      st.mutexOut->unlock();
    });
  });
}

ScenePtr StoryBoard::getOverlayScene() { return state().overlayScene; }

void StoryBoard::fillStatusBar(const ApplicationView& view, std::uint32_t color) {
  auto& s = state();
  if (!s.stage) return;
  if (!s.statusbarFiller) {
    s.statusbarFiller = make<Quad>(view.fullWidth(), view.top(), color);
    s.statusbarFiller->setPosition(view.fullLeft(), view.fullTop());
  }
  s.statusbarFiller->setColor(color);
  s.stage->addChild(s.statusbarFiller);
  s.statusbarFiller->setVisible(true);
}

void StoryBoard::unfillStatusBar() {
  if (auto& f = state().statusbarFiller) f->setVisible(false);
}

void StoryBoard::gotoScene(const Value& target, const Value& options) {
  auto& s = state();
  Mutex::multiWaitLock({s.mutexIn, s.mutexOut}, [target, options](bool) { runChange(target, options); });
}

ScenePtr StoryBoard::getCurrentScene() { return state().currentScene; }

std::string StoryBoard::getCurrentSceneName() {
  auto& cur = state().currentScene;
  return cur ? cur->className() : std::string();
}

ScenePtr StoryBoard::getScene(const Value& target) {
  auto& scenes = state().scenes;
  auto it = scenes.find(getNormalizedSceneName(target));
  return it == scenes.end() ? nullptr : it->second;
}

std::string StoryBoard::getNormalizedSceneName(const Value& target) {
  if (target.isString()) return target.asString();
  if (target.isClass()) return target.className();
  throw Error("getScene requires Class or String to create scenes.");
}

std::shared_ptr<DisplayObjectContainer> StoryBoard::getStage() { return state().stage; }
std::shared_ptr<DisplayObjectContainer> StoryBoard::getPopupLayer() { return state().popupLayer; }
std::shared_ptr<DisplayObjectContainer> StoryBoard::getSceneLayer() { return state().sceneLayer; }
std::shared_ptr<DisplayObjectContainer> StoryBoard::getOverlayLayer() { return state().overlayLayer; }

void StoryBoard::forcedMutexUnlock() {
  auto& s = state();
  if (s.mutexIn->isLocked()) s.mutexIn->unlock();
  if (s.mutexOut->isLocked()) s.mutexOut->unlock();
}

const std::shared_ptr<Mutex>& StoryBoard::mutexIn() { return state().mutexIn; }
const std::shared_ptr<Mutex>& StoryBoard::mutexOut() { return state().mutexOut; }

void StoryBoard::forTest_reset() {
  auto& s = state();
  for (auto* layer : {&s.sceneLayer, &s.overlayLayer, &s.popupLayer}) {
    if (*layer) (*layer)->removeFromParent(true);
    layer->reset();
  }
  s.scenes.clear();
  s.currentScene.reset();
  s.overlayScene.reset();
  if (s.statusbarFiller) s.statusbarFiller->removeFromParent(true);
  s.statusbarFiller.reset();
  s.stage.reset();
  s.mutexIn = std::make_shared<Mutex>();
  s.mutexOut = std::make_shared<Mutex>();
  onSceneChangeError = answerIgnore;
  onDisplayListError = answerAtOnce;
}

std::string StoryBoard::dottedName(const std::string& qualifiedName) {
  std::string out = qualifiedName;
  for (auto pos = out.find("::"); pos != std::string::npos; pos = out.find("::", pos + 1)) out.replace(pos, 2, ".");
  return out;
}

}  // namespace lexoria
