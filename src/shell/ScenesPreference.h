#pragma once
// The standard ways out of every screen (the home of the member's mode, the login scene, the
// forced-update scene, the end of the application) and the developer scene lists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/Scene.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ScenesPreference {
public:
  struct DebugButton {
    std::string label;
    std::string scene;
    platform::Value params;
  };

  static const std::vector<std::string>& testScenes();
  static const std::vector<DebugButton>& debugButtonsList();

  static void gotoHome();
  // The member's stored mode: 0 when the record has none, 4294967295 without a record.
  static std::uint32_t getSelectModeId();
  static void gotoLogin();
  static void gotoForceUpdate(const std::string& version, const std::string& url);
  static void exitApplication();
  // The parameters of the first shortcut of that scene; null when none has it.
  static platform::Value getDebugParameterForScene(const std::string& scene);
  static std::vector<std::string> classesForFirstDownload();
  static std::shared_ptr<platform::Sprite> getDebugButtons(Scene& scene);

  // The login scene with `cut` true through the pass-through scene.
  static void gotoLoginThroughTransition(platform::Value params = platform::Value());
};

}  // namespace lexoria
