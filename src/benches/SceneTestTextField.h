#pragma once
// The text-field bench: three auto-sized Japanese text fields holding one, two and three copies
// of a ten-line text, each tracing its rendered height.
#include <memory>
#include <string>
#include <vector>

#include "benches/SceneTest.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class SceneTestTextField : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestTextField";

  static std::shared_ptr<SceneTestTextField> create() { return makeBench<SceneTestTextField>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  void enterScene(platform::Event& e) override;

  // Ten lines "０１" to "１０", each followed by fifty copies of one hiragana character.
  static std::string testText();
  const std::vector<platform::TextFieldPtr>& fields() const { return fields_; }

private:
  std::vector<platform::TextFieldPtr> fields_;
};

}  // namespace lexoria
