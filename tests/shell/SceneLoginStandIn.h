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

  // Registers the stand-in under the login's name, in place of whatever an earlier test
  // registered there; a test that wants the real login registers it after this.
  static void registerClass();
  const platform::Value& enteredWith() const { return params_; }

private:
  void build(const platform::Value& params);
  platform::Value params_;
  bool built_ = false;
};

}  // namespace lexoria
