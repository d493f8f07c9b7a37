#pragma once
// Pass-through scene: keeps the scene it was entered from alive and moves on at once to the
// scene named by its parameter `next`, with the options in `option`. Entering it with `next`
// naming the current scene's class re-enters that very instance.
#include "WyPlatform/scene/Scene.h"

namespace lexoria {

class SceneTransition : public Scene {
public:
  static constexpr const char* QUALIFIED_NAME = "WyPlatform.scene::SceneTransition";
  static std::shared_ptr<SceneTransition> create() { return platform::make<SceneTransition>(); }
  SceneTransition();

  std::string className() const override { return QUALIFIED_NAME; }
  bool keepPreviousSceneInstance() const override { return true; }
};

}  // namespace lexoria
