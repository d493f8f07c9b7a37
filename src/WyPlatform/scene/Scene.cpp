#include "WyPlatform/scene/Scene.h"

#include "WyPlatform/scene/LoadingScene.h"
#include "WyPlatform/scene/SceneTransition.h"
#include "platform/core/ClassRegistry.h"

namespace lexoria {

using namespace platform;

Scene::~Scene() = default;

bool Scene::shouldWaitBeforeChangeScene(const Value&, std::function<void(bool)>) { return false; }

Value Scene::getDisplayAssetsList(const Value&) { return Value::null(); }

void Scene::registerButtons(const std::shared_ptr<ActivatableButton>& button) {
  if (!button) return;
  registeredButtons_.push_back(button);
  std::weak_ptr<Scene> weakScene = std::static_pointer_cast<Scene>(self());
  ActivatableButton* raw = button.get();
  auto listener = makeListener([weakScene, raw](Event& e) {
    auto scene = weakScene.lock();
    if (!scene) return;
    const Value& d = e.data();
    bool pushed = d.isBool() ? d.asBool() : d["isPushed"].truthy();
    if (pushed) {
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
  for (std::size_t i = 0; i < states.size() && i < registeredButtons_.size(); ++i) {
    auto& b = registeredButtons_[i];
    auto [activated, looks] = states[i];
    if (activated && !b->activated()) b->activate(looks);
    if (!activated && b->activated()) b->deactivate(!looks);
    if (looks && !b->looksActivated()) b->activateLook();
    if (!looks && b->looksActivated()) b->deactivateLook();
  }
}

void Scene::dispose() {
  for (std::size_t i = 0; i < registeredButtons_.size() && i < selectListeners_.size(); ++i)
    registeredButtons_[i]->removeEventListener(PushCancelButton::SELECT, selectListeners_[i]);
  selectListeners_.clear();
  registeredButtons_.clear();
  buttonsStateStack_.clear();
  Sprite::dispose();
}

void registerSceneClasses() {
  auto& r = ClassRegistry::instance();
  r.add(Scene::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(Scene::create()); });
  r.add(SceneTransition::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(SceneTransition::create()); });
  r.add(LoadingScene::QUALIFIED_NAME, [] { return std::static_pointer_cast<Object>(LoadingScene::create()); });
}

}  // namespace lexoria
