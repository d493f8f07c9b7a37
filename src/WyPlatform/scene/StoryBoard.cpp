#include "WyPlatform/scene/StoryBoard.h"

#include <map>
#include <utility>
#include <vector>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/PerformanceMonitor.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/flow/GlobalFade.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/SceneAssetGroups.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"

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
  // Instances left alive because the scene after them asked to keep them (a pass-through
  // scene), by qualified name: the next change that keeps nothing either re-enters them or
  // lets them go with their groups.
  std::vector<std::pair<std::string, ScenePtr>> kept;
};

State& state() {
  static State s;
  return s;
}

bool hasList(const Value& list) { return list.isArray() && list.size() > 0; }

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

// The empty scene that an abort leaves, made and registered as a new target would be.
ScenePtr makeEmpty() {
  auto empty = Scene::create();
  registerScene(Scene::QUALIFIED_NAME, empty);
  return empty;
}

// The end of a scene that is not retained: "destroyScene", out of the registry, disposed, and
// its own group unloaded (unless a new instance of the same class now uses that group).
void destroy(const std::string& name, const ScenePtr& scene, bool groupInUse = false) {
  scene->dispatchEventWith(Scene::DESTROY_SCENE);
  bool ownGroup = hasList(scene->requiredAssetsList());
  drop(name, scene);
  if (ownGroup && !groupInUse) SceneAssetGroups(name).unloadOwn();
}

// One running change (or the root entry), phase by phase: the target is found or made with its
// own group loaded, prepared (created, and allowed to hold the change), given its display group,
// then entered; a plain change fades the old scene out and lets it go. Every failure that gives
// up ends in the empty scene with the same parameters.
class SceneChange : public std::enable_shared_from_this<SceneChange> {
public:
  enum class Kind { Root, Scene, Overlay };

  // The options merged over the defaults; a missing `params` becomes null and `time` (ms) the
  // fades' seconds.
  SceneChange(Kind kind, const Value& options, double defaultTime) : kind_(kind) {
    const Value merged = Util::setDefaultValue(options, Value::object({{"effect", "fade"}, {"time", defaultTime}}));
    params_ = merged["params"].isUndefined() ? Value::null() : merged["params"];
    time_ = merged["time"].toNumber() / 1000;
    if (!(time_ == time_)) time_ = defaultTime / 1000;
  }

  // The scene being left: it hears "exitScene" now and goes once the target is in.
  void leave(const ScenePtr& old) {
    old_ = old;
    if (!old_) return;
    oldName_ = old_->className();
    old_->dispatchEventWith(Scene::EXIT_SCENE);
  }

  void start(const Value& target) {
    PerformanceMonitor::getInstance().start(target);
    loadTarget(target, false);
  }

private:
  // The target instance, found live or made, with its own group loaded.
  void loadTarget(const Value& target, bool ignoreFailures) {
    if (!target.isString() && !target.isClass()) throw Error("loadScene requires Class or String to create scenes.");
    name_ = StoryBoard::getNormalizedSceneName(target);
    auto& scenes = state().scenes;
    auto it = scenes.find(name_);
    // The scene being left is never its own target (only an empty scene can meet itself here).
    if (it != scenes.end() && it->second != old_) {
      next_ = it->second;
      prepareTarget();
      return;
    }
    next_ = makeScene(name_);
    registerScene(name_, next_);
    Value list = next_->requiredAssetsList();
    if (!hasList(list)) {
      prepareTarget();
      return;
    }
    LoadingIndicator::show(true);
    PerformanceMonitor::getInstance().startDownload();
    auto self = shared_from_this();
    SpriteManager::ErrorCallback onError;
    if (!ignoreFailures) {
      onError = [self](const Value& errors) {
        self->ownGroupFailed(errors);
        return false;
      };
    }
    SpriteManager::loadAssetsList(
        name_, list,
        [self] {
          PerformanceMonitor::getInstance().stopDownload();
          self->prepareTarget();
        },
        {}, onError);
  }

  void ownGroupFailed(const Value& errors) {
    LoadingIndicator::hide();
    trace("errors:" + name_ + " : " + Util::dump(errors));
    auto self = shared_from_this();
    std::string failedName = name_;
    ScenePtr failed = next_;
    StoryBoard::onSceneChangeError(StoryBoard::dottedName(failedName), [self, failedName, failed](const std::string& a) {
      drop(failedName, failed);
      if (a == StoryBoard::SCENECHANGE_RETRY) {
        self->loadTarget(Value(failedName), false);
      } else if (a == StoryBoard::SCENECHANGE_ABORT) {
        // The dropped instance's group goes with it, as in the other abort paths.
        SceneAssetGroups(failedName).unloadOwn();
        self->loadTarget(Value(Scene::QUALIFIED_NAME), false);
      } else {
        self->loadTarget(Value(failedName), true);
      }
    });
  }

  // The old scene's groups stop counting as in use, the target hears "createScene" once, and
  // the target may hold the change until it answers.
  void prepareTarget() {
    // A new instance of the scene on show shares its groups: they stay in use (a group loaded
    // again is not put back into the search order).
    if (old_ && oldName_ != name_) {
      SceneAssetGroups oldGroups(oldName_);
      oldGroups.inactivateDisplay();
      if (!old_->keepSceneInstance() && !next_->keepPreviousSceneInstance() && hasList(old_->requiredAssetsList()))
        oldGroups.inactivateOwn();
    }
    if (!next_->created) {
      next_->created = true;
      next_->dispatchEventWith(Scene::CREATE_SCENE, false, params_);
    }
    auto resumed = std::make_shared<bool>(false);
    auto self = shared_from_this();
    ScenePtr waiting = next_;
    auto resume = [self, resumed, waiting](bool ok) {
      if (*resumed) return;  // exactly once
      *resumed = true;
      // The scene may let go of this very function when it is disposed: work on copies.
      auto change = self;
      ScenePtr scene = waiting;
      if (ok) {
        change->loadDisplayAssets(false);
        return;
      }
      // The scene gave up: an empty scene takes its place with the same parameters.
      std::string name = change->name_;
      drop(name, scene);
      SceneAssetGroups(name).unloadOwn();
      change->loadTarget(Value(Scene::QUALIFIED_NAME), false);
    };
    if (!next_->shouldWaitBeforeChangeScene(params_, resume)) resume(true);
  }

  // The target's display group, from the list it gives for these parameters.
  void loadDisplayAssets(bool ignoreFailures) {
    Value list;
    try {
      list = next_->getDisplayAssetsList(params_);
    } catch (const std::exception& e) {
      displayListFailed(e.what());
      return;
    }
    if (!hasList(list)) {
      LoadingIndicator::hide();
      enter();
      return;
    }
    auto self = shared_from_this();
    SpriteManager::ErrorCallback onError;
    if (!ignoreFailures) {
      onError = [self](const Value& errors) {
        self->displayGroupFailed(errors);
        return false;
      };
    }
    SceneAssetGroups(name_).loadDisplay(
        list,
        [self] {
          LoadingIndicator::hide();
          self->enter();
        },
        onError);
  }

  void displayListFailed(const std::string& what) {
    LoadingIndicator::hide();
    trace("exception! " + what);
    auto self = shared_from_this();
    StoryBoard::onDisplayListError(name_ + " : " + what, [self] {
      drop(self->name_, self->next_);
      // The dropped instance's own group goes with it, as in the other abort paths.
      SceneAssetGroups(self->name_).unloadOwn();
      self->enterEmpty();
    });
  }

  void displayGroupFailed(const Value& errors) {
    LoadingIndicator::hide();
    auto self = shared_from_this();
    StoryBoard::onSceneChangeError(name_ + " : " + Util::dump(errors), [self](const std::string& a) {
      if (a == StoryBoard::SCENECHANGE_RETRY) {
        self->loadDisplayAssets(false);
      } else if (a == StoryBoard::SCENECHANGE_ABORT) {
        drop(self->name_, self->next_);
        SceneAssetGroups groups(self->name_);
        groups.unloadDisplay();
        groups.unloadOwn();
        self->enterEmpty();
      } else {
        self->loadDisplayAssets(true);
      }
    });
  }

  // After a failed display list or display group: the empty scene is marked created and asked
  // for its (empty) display list with null parameters, then entered.
  void enterEmpty() {
    next_ = makeEmpty();
    name_ = Scene::QUALIFIED_NAME;
    next_->created = true;
    Value list = next_->getDisplayAssetsList(Value::null());
    if (!hasList(list)) {
      enter();
      return;
    }
    auto self = shared_from_this();
    SceneAssetGroups(name_).loadDisplay(list, [self] { self->enter(); });
  }

  // "willEnterScene", then the target fades in on its layer and hears "enterScene".
  void enter() {
    next_->dispatchEventWith(Scene::WILL_ENTER_SCENE, false, params_);
    next_->setAlpha(0);
    PerformanceMonitor::getInstance().stop();
    trace(PerformanceMonitor::getInstance().toString());
    auto& s = state();
    switch (kind_) {
      case Kind::Root: enterRoot(); return;
      case Kind::Overlay: fadeIn(*s.overlayLayer, s.overlayScene); return;
      case Kind::Scene: fadeIn(*s.sceneLayer, s.currentScene); return;
    }
  }

  void enterRoot() {
    auto* engine = Engine::current();
    if (!engine) return;
    auto self = shared_from_this();
    engine->juggler().delayedCall(
        [self] {
          self->next_->setAlpha(1);
          // The root entry never took the entry lock; a change its "enterScene" requested
          // holds it now, so it is left alone.
          self->next_->dispatchEventWith(Scene::ENTER_SCENE, false, self->params_);
        },
        0);
  }

  // The target goes on its layer as the current scene (or overlay) and fades in; the entry lock
  // opens once it has entered. A plain change fades the old scene out meanwhile, and opens the
  // exit lock at once when there was none; an overlay never took the exit lock.
  void fadeIn(Sprite& layer, ScenePtr& current) {
    layer.addChild(next_);
    current = next_;
    auto self = shared_from_this();
    const bool plain = kind_ == Kind::Scene;
    fadeOnGlobalJuggler(next_, time_, 1, [self, plain] {
      self->next_->dispatchEventWith(Scene::ENTER_SCENE, false, self->params_);
      state().mutexIn->unlock();
      if (plain && !self->old_) state().mutexOut->unlock();
    });
    if (plain && old_) fadeOnGlobalJuggler(old_, time_, 0, [self] { self->oldSceneGone(); });
  }

  // The faded-out old scene leaves the layer, its display group goes, and unless either side
  // keeps it the instance is destroyed; then the exit lock opens.
  void oldSceneGone() {
    ScenePtr old = old_;
    old->dispatchEventWith(Scene::DID_EXIT_SCENE);
    old->removeFromParent(false);
    const bool sameClass = oldName_ == name_;
    if (!sameClass) SceneAssetGroups(oldName_).unloadDisplay();
    const bool keepOld = next_->keepPreviousSceneInstance();
    if (!old->keepSceneInstance()) {
      if (keepOld)
        state().kept.emplace_back(oldName_, old);
      else
        destroy(oldName_, old, sameClass);
    }
    if (!keepOld) releaseKept();
    state().mutexOut->unlock();
  }

  // The kept instances that this change did not enter again are over: each goes as any left
  // scene does, its own group with it unless the scene now on show is of its class.
  void releaseKept() {
    auto kept = std::move(state().kept);
    state().kept.clear();
    for (auto& [name, scene] : kept)
      if (scene != next_) destroy(name, scene, name == name_);
  }

  Kind kind_;
  Value params_;
  double time_ = 0.5;  // seconds
  ScenePtr old_;
  std::string oldName_;
  ScenePtr next_;
  std::string name_;
};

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

  std::make_shared<SceneChange>(SceneChange::Kind::Root, options, 0)->start(Value(root->className()));
}

void StoryBoard::showOverlay(const Value& target, const Value& options) {
  state().mutexIn->waitLock([target, options](bool) {
    auto& s = state();
    auto change = std::make_shared<SceneChange>(SceneChange::Kind::Overlay, options, 500);
    if (s.currentScene)
      s.currentScene->dispatchEventWith(Scene::OVERLAY_BEGAN, false,
                                        Value::object({{"sceneName", getNormalizedSceneName(target)}}));
    change->start(target);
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
    SceneAssetGroups groups(name);
    overlay->dispatchEventWith(Scene::EXIT_SCENE);
    groups.inactivateDisplay();
    bool destroyed = !removeOnly && !overlay->keepSceneInstance();
    if (destroyed && hasList(overlay->requiredAssetsList())) groups.inactivateOwn();
    s.overlayScene.reset();
    fadeOnGlobalJuggler(overlay, effectTime / 1000, 0, [overlay, name, groups, destroyed] {
      auto& st = state();
      overlay->dispatchEventWith(Scene::DID_EXIT_SCENE);
      overlay->removeFromParent(false);
      groups.unloadDisplay();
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
  Mutex::multiWaitLock({s.mutexIn, s.mutexOut}, [target, options](bool) {
    auto change = std::make_shared<SceneChange>(SceneChange::Kind::Scene, options, 500);
    change->leave(state().currentScene);
    change->start(target);
  });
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
  s.kept.clear();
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
