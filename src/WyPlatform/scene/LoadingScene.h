#pragma once
// The root scene at start-up: shows the busy indicator until the first real scene is entered,
// and runs the `onEnterScene` function of its parameters on the frame after it has entered.
#include "WyPlatform/scene/Scene.h"

namespace lexoria {

class LoadingScene : public Scene {
public:
  static constexpr const char* QUALIFIED_NAME = "WyPlatform.scene::LoadingScene";
  static std::shared_ptr<LoadingScene> create() { return platform::make<LoadingScene>(); }
  LoadingScene();

  std::string className() const override { return QUALIFIED_NAME; }
};

}  // namespace lexoria
