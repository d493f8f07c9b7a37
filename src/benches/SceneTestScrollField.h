#pragma once
// The scroll-field bench: two scroll fields, buttons that scroll them, change their frame and
// contents sizes and dispose them, and a button inside the second field whose press a scroll
// that starts on it cancels.
#include <memory>
#include <random>
#include <string>

#include "benches/SceneTest.h"
#include "control/ScrollField.h"

namespace lexoria {

class SceneTestScrollField : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestScrollField";
  static constexpr double MOVE_TIME = 0.3;

  static std::shared_ptr<SceneTestScrollField> create() { return makeBench<SceneTestScrollField>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value getSceneSprites() override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  // Random words of 1 to 8 letters, each followed by a blank, while `length` is not used up,
  // then a ".".
  static std::string dummyText(std::size_t length, std::minstd_rand& random);

  void jumpTop();
  void moveBottom();
  void setBigFrame(bool big);
  void setSmallContent(bool small);
  void disposeFields();

  const std::shared_ptr<ScrollField>& field1() const { return field1_; }
  const std::shared_ptr<ScrollField>& field2() const { return field2_; }
  const StandardButtonPtr& testButton() const { return testButton_; }

private:
  std::shared_ptr<ScrollField> field1_, field2_;
  StandardButtonPtr testButton_;
  platform::TweenPtr move_;
  std::shared_ptr<platform::Object> moveTarget_;
};

}  // namespace lexoria
