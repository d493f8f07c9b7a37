#pragma once
// The text-style bench: a sample sheet of the text styles and of one long text wrapped at four
// widths.
#include <memory>
#include <string>

#include "benches/SceneTest.h"

namespace lexoria {

class SceneTestFontsAndTypeWriter : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestFontsAndTypeWriter";

  static std::shared_ptr<SceneTestFontsAndTypeWriter> create() { return makeBench<SceneTestFontsAndTypeWriter>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value getSceneSprites() override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
};

}  // namespace lexoria
