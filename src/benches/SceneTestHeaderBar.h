#pragma once
// The header-bar bench: a second header bar driven through eighteen timed steps (show, timer,
// title, progress and glitter, with and without transitions) and a timer that counts 5 to 0 and
// starts again every seven seconds.
#include <memory>
#include <string>

#include "benches/SceneTest.h"
#include "chrome/CommonHeaderBar.h"

namespace lexoria {

class SceneTestHeaderBar : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestHeaderBar";
  static constexpr double TIME_MAX = 5;
  static constexpr double TIMER_PERIOD = 7;

  static std::shared_ptr<SceneTestHeaderBar> create() { return makeBench<SceneTestHeaderBar>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value getSceneSprites() override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;

  // What the timer is set to at an elapsed time.
  static double timerAt(double elapsed);
  const std::shared_ptr<CommonHeaderBar>& bar() const { return bar_; }

private:
  std::shared_ptr<CommonHeaderBar> bar_;
};

}  // namespace lexoria
