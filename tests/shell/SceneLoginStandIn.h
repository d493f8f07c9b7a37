#pragma once
// The shell tests' login scene: a plain title screen registered under the login scene's name,
// recording what it was entered with, so that the shell is tested without the login itself.
#include <memory>

#include "WyPlatform/scene/Scene.h"

namespace lexoria {

class SceneLoginStandIn : public Scene {
public:
  static std::shared_ptr<SceneLoginStandIn> create();
  SceneLoginStandIn();
  std::string className() const override;

  // Registers the stand-in unless a login scene is registered already.
  static void registerIfAbsent();
  const platform::Value& enteredWith() const { return params_; }

private:
  void build(const platform::Value& params);
  platform::Value params_;
  bool built_ = false;
};

}  // namespace lexoria
