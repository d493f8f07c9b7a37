/*
 * Declares the bench together with the measures from which its rows and the scrolling height are
 * worked out.
 */
#pragma once
// The message-list mock-up: 301 rows of date, title and check box in one scroll field.
#include <memory>
#include <string>

#include "benches/SceneTest.h"
#include "control/ScrollField.h"

namespace lexoria {

class SceneTestMailbox : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestMailbox";
  static constexpr int ROWS = 301;
  static constexpr double ROW_PITCH = 150;
  static constexpr double FRAME_HEIGHT = 581.5;

  static std::shared_ptr<SceneTestMailbox> create() { return makeBench<SceneTestMailbox>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  void enterScene(platform::Event& e) override;

  const std::shared_ptr<ScrollField>& field() const { return field_; }

private:
  // Empty until the first enterScene, which takes a set pointer as the sign that the rows exist;
  // field() therefore returns null before that.
  std::shared_ptr<ScrollField> field_;
};

}  // namespace lexoria
