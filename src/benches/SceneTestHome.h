#pragma once
// The developer menu: one developer button per developer scene of the configuration's list,
// laid out on an even grid inside a dark red frame. It has no way back to the home.
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestHome : public SceneTest {
public:
  static std::shared_ptr<SceneTestHome> create() { return makeBench<SceneTestHome>(); }
  static void registerClass();
  std::string className() const override;

  // "LexoriaPackage.benches::SceneTestHeaderBar" -> "Test HeaderBar"; other names lose their package only.
  static std::string shortenTestSceneName(const std::string& qualifiedName);

  platform::Value getSceneSprites() override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;

protected:
  bool hasHomeButton() const override { return false; }
};

}  // namespace lexoria
