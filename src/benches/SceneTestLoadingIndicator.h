#pragma once
// The busy-indicator bench: the indicator shows, without its dimming layer, for as long as the
// bench is entered.
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestLoadingIndicator : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestLoadingIndicator";

  static std::shared_ptr<SceneTestLoadingIndicator> create() { return makeBench<SceneTestLoadingIndicator>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
};

}  // namespace lexoria
