#pragma once
// Base of every screen: life-cycle events, the hooks the scene stack asks, and registered
// buttons that deactivate each other while one of them is held down.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/Lifetime.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class Scene : public platform::Sprite {
public:
  static constexpr const char* QUALIFIED_NAME = "WyPlatform.scene::Scene";

  static constexpr const char* CREATE_SCENE = "createScene";
  static constexpr const char* WILL_ENTER_SCENE = "willEnterScene";
  static constexpr const char* ENTER_SCENE = "enterScene";
  static constexpr const char* EXIT_SCENE = "exitScene";
  static constexpr const char* DID_EXIT_SCENE = "didExitScene";
  static constexpr const char* DESTROY_SCENE = "destroyScene";
  static constexpr const char* OVERLAY_BEGAN = "overlayBegan";
  static constexpr const char* OVERLAY_ENDED = "overlayEnded";

  static std::shared_ptr<Scene> create() { return platform::make<Scene>(); }
  Scene();
  ~Scene() override;

  std::string className() const override { return QUALIFIED_NAME; }

  // Hooks asked by the scene stack; the defaults ask for nothing.
  virtual platform::Value requiredAssetsList() const { return platform::Value::null(); }
  virtual bool keepSceneInstance() const { return false; }
  virtual bool keepPreviousSceneInstance() const { return false; }
  // True holds the change until resumeChange is called, exactly once, with a success flag.
  virtual bool shouldWaitBeforeChangeScene(const platform::Value& params, std::function<void(bool)> resumeChange);
  // May throw; the scene stack then replaces the scene by an empty one.
  virtual platform::Value getDisplayAssetsList(const platform::Value& params);

  bool created = false;

  // While a registered button is held down ("select" with isPushed), the others are inactive.
  void registerButtons(const std::shared_ptr<ActivatableButton>& button);
  void activateButtons(bool changeLook = true);
  void deactivateButtons(bool changeLook = true);
  void excludeButtons(const ActivatableButton* button, bool changeLook = true);
  void pushButtonState();
  void popButtonState();
  const std::vector<std::shared_ptr<ActivatableButton>>& registeredButtons() const { return registeredButtons_; }

  // Late calls that belong to this scene: a wait for the modal layers to close, and a call after
  // `seconds`. They die with the scene's visit: once it starts to leave ("exitScene"), is
  // destroyed or disposed, none of them runs.
  void whenModalLayerDismissed(std::function<void()> callback);
  void delayedCall(double seconds, std::function<void()> callback);
  void cancelOwnedCallbacks();
  std::size_t ownedCallbackCount() const { return ownedWaits_.size() + ownedTimers_.size(); }

  // Callbacks that die with the scene: they do nothing once it has been destroyed (the
  // stack's "destroyScene"), disposed or deleted, and hold the scene while they run.
  // `bind(&SceneX::method, bound...)` calls a method of this scene; `guard` wraps a lambda.
  template <class M, class... B> auto bind(M method, B... bound) {
    using Own = typename MemberOf<M>::type;
    return guard(Lifetime::call(static_cast<Own*>(this), method, std::move(bound)...));
  }
  template <class F> auto guard(F f) { return life_.guard(std::move(f), weak_from_this()); }
  bool lifeEnded() const { return life_.ended(); }

  void dispose() override;

private:
  template <class M> struct MemberOf;
  template <class R, class C> struct MemberOf<R C::*> {
    using type = C;
  };

  Lifetime life_;
  std::vector<ModalLayer::WaitCallback> ownedWaits_;
  std::vector<std::shared_ptr<platform::LoopToken>> ownedTimers_;

  std::vector<std::shared_ptr<ActivatableButton>> registeredButtons_;
  std::vector<platform::Listener> selectListeners_;
  // Only the last saved states are ever read.
  std::vector<std::vector<std::pair<bool, bool>>> buttonsStateStack_;
};

using ScenePtr = std::shared_ptr<Scene>;

// Registers the scene classes of this folder by their qualified names.
void registerSceneClasses();

}  // namespace lexoria
