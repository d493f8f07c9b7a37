#pragma once
// A plain title screen registered under the login scene's name until the login scene itself is
// part of the build: the application's name, its version line and what the start-up handed over.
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
