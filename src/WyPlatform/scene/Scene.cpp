/*
 * Ties late calls and button states to a scene's life. Waits and timers sit in the scene's own
 * lists and are cancelled on exit, destruction, disposal or deletion, while guarded callbacks
 * depend on life_, which outlasts the exit. Registered buttons affect one another through their
 * "select" events, which save, change and restore the states of the whole list.
 */
#include "WyPlatform/scene/Scene.h"

#include <algorithm>

#include "WyPlatform/scene/LoadingScene.h"
#include "WyPlatform/scene/SceneTransition.h"
#include "platform/core/ClassRegistry.h"

namespace lexoria {

using namespace platform;

Scene::Scene() {
  for (const char* type : {EXIT_SCENE, DESTROY_SCENE})
    addEventListener(type, [this](Event&) { cancelOwnedCallbacks(); });
  // "exitScene" does not end life_, so guarded callbacks still work while the scene fades out,
  // when its waits and timers are already cancelled.
  addEventListener(DESTROY_SCENE, [this](Event&) { life_.end(); });
}

// Covers a scene deleted without dispose(): the wait and timer callbacks capture a bare `this`, so
// they must be cancelled before it goes.
Scene::~Scene() {
  life_.end();
  cancelOwnedCallbacks();
}

void Scene::whenModalLayerDismissed(std::function<void()> callback) {
  auto cb = std::make_shared<std::function<void()>>();
  // The function captures only a weak handle to itself; a strong one would be a cycle that keeps
  // it alive forever.
  std::weak_ptr<std::function<void()>> weak = cb;
  *cb = [this, weak, callback = std::move(callback)] {
    // Spent: off the scene's list first, so that the callback may queue the next one.
    if (auto mine = weak.lock())
      ownedWaits_.erase(std::remove(ownedWaits_.begin(), ownedWaits_.end(), mine), ownedWaits_.end());
    callback();
  };
  ownedWaits_.push_back(cb);
  ModalLayer::waitModalLayerDismissed(cb);
}

void Scene::delayedCall(double seconds, std::function<void()> callback) {
  auto token = std::make_shared<LoopToken>();
  std::weak_ptr<LoopToken> weak = token;
  ownedTimers_.push_back(token);
  *token = RunLoop::main().setTimeout(seconds, [this, weak, callback = std::move(callback)] {
    // A fired timer leaves the list before the callback runs, so ownedCallbackCount() no longer
    // counts it and the callback may start another.
    if (auto mine = weak.lock()) {
      mine->release();
      ownedTimers_.erase(std::remove(ownedTimers_.begin(), ownedTimers_.end(), mine), ownedTimers_.end());
    }
    callback();
  });
}

void Scene::cancelOwnedCallbacks() {
  // Each list is moved to a local before it is walked, so a change to the member meanwhile cannot
  // disturb the loop.
  auto waits = std::move(ownedWaits_);
  ownedWaits_.clear();
  for (const auto& w : waits) ModalLayer::cancelWaitModalLayerDismissed(w);
  auto timers = std::move(ownedTimers_);
  ownedTimers_.clear();
  for (const auto& t : timers) t->reset();
}

// On false the scene change calls its resume function itself, so an override that returns false
// need not keep it.
bool Scene::shouldWaitBeforeChangeScene(const Value&, std::function<void(bool)>) { return false; }

Value Scene::getDisplayAssetsList(const Value&) { return Value::null(); }

void Scene::registerButtons(const std::shared_ptr<ActivatableButton>& button) {
  if (!button) return;
  registeredButtons_.push_back(button);
  // The scene keeps this listener in selectListeners_, so a strong scene pointer here would be a
  // cycle. The raw button pointer only serves for comparison.
  std::weak_ptr<Scene> weakScene = std::static_pointer_cast<Scene>(self());
  ActivatableButton* raw = button.get();
  auto listener = makeListener([weakScene, raw](Event& e) {
    auto scene = weakScene.lock();
    if (!scene) return;
    const Value& d = e.data();
    bool pushed = d.isBool() ? d.asBool() : d["isPushed"].truthy();
    if (pushed) {
      // Saving must come before excluding: with two active buttons both are saved as active, and
      // the release can reactivate the other one. The reverse order would save it as inactive.
      scene->pushButtonState();
      scene->excludeButtons(raw, false);
    } else {
      scene->popButtonState();
    }
  });
  button->addEventListener(PushCancelButton::SELECT, listener);
  selectListeners_.push_back(listener);
}

void Scene::activateButtons(bool changeLook) {
  for (auto& b : registeredButtons_) b->activate(changeLook);
}

void Scene::deactivateButtons(bool changeLook) {
  for (auto& b : registeredButtons_) b->deactivate(changeLook);
}

void Scene::excludeButtons(const ActivatableButton* button, bool changeLook) {
  for (auto& b : registeredButtons_)
    if (b.get() != button) b->deactivate(changeLook);
}

void Scene::pushButtonState() {
  std::vector<std::pair<bool, bool>> states;
  states.reserve(registeredButtons_.size());
  for (auto& b : registeredButtons_) states.emplace_back(b->activated(), b->looksActivated());
  buttonsStateStack_.push_back(std::move(states));
}

void Scene::popButtonState() {
  if (buttonsStateStack_.empty()) return;
  // The saved states stay: a second restore applies them again.
  const auto& states = buttonsStateStack_.back();
  // States match buttons by position: with two saved states and three buttons, the third was
  // registered since and stays as it is.
  for (std::size_t i = 0; i < states.size() && i < registeredButtons_.size(); ++i) {
    auto& b = registeredButtons_[i];
    auto [activated, looks] = states[i];
    if (activated && !b->activated()) b->activate(looks);
    // Activity and look are restored separately: a saved (false, true) on an active button calls
    // deactivate(false), and the checks below then correct a look that still differs.
    if (!activated && b->activated()) b->deactivate(!looks);
    if (looks && !b->looksActivated()) b->activateLook();
    if (!looks && b->looksActivated()) b->deactivateLook();
  }
}

void Scene::dispose() {
  life_.end();
  cancelOwnedCallbacks();
  // registerButtons appends to both lists together, so equal indexes belong together; clear them
  // only after this loop.
  for (std::size_t i = 0; i < registeredButtons_.size() && i < selectListeners_.size(); ++i)
    registeredButtons_[i]->removeEventListener(PushCancelButton::SELECT, selectListeners_[i]);
  selectListeners_.clear();
  registeredButtons_.clear();
  buttonsStateStack_.clear();
  Sprite::dispose();
}

// Scene changes make their targets by these names, the empty scene after an abort included, so
// register before the first change.
void registerSceneClasses() {
  auto& r = ClassRegistry::instance();
  r.add(Scene::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(Scene::create()); });
  r.add(SceneTransition::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(SceneTransition::create()); });
  r.add(LoadingScene::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(LoadingScene::create()); });
}

}  // namespace lexoria
