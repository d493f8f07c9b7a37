#pragma once
// Base of the developer scenes: a content scene whose header bar stays hidden, a home button
// back to the developer menu while the scene is on show, and a run token that the scene drops
// when it is left, so that checks still pending then end quietly instead of running on.
//
// None of these scenes exists without a debug deployment: their factories refuse to make them
// when the configuration's `debug` is off.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/Test.h"
#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/scene/Visit.h"
#include "platform/uikit/TextInput.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/text/TextField.h"
#include "shell/SceneContents.h"

namespace lexoria {

class SceneTest : public SceneContents {
public:
  static constexpr const char* HOME_BUTTON_TEXTURE = "Button_header_home";
  // The home button's place, wholly on the stage, and where its 130-pixel picture ends.
  static constexpr double HOME_BUTTON_X = 16;
  static constexpr double HOME_BUTTON_Y = 16;
  static constexpr double HOME_BUTTON_RIGHT = HOME_BUTTON_X + 130;
  static constexpr double HOME_BUTTON_BOTTOM = HOME_BUTTON_Y + 130;

  SceneTest() { visit_.end(); }

  // True only with a debug deployment.
  static bool available();
  // Registers T under the qualified name; the factory makes nothing while `debug` is off.
  template <class T> static void registerBench(const std::string& qualifiedName) {
    platform::ClassRegistry::instance().add(qualifiedName, [] () -> std::shared_ptr<platform::Object> {
      if (!available()) return refuse();
      return T::create();
    });
  }
  // Scenes are made through this: init() after construction, and never without debug.
  template <class T> static std::shared_ptr<T> makeBench() {
    requireDebug();
    return makeScene<T>();
  }

  static constexpr std::uint32_t PAPER_COLOR = 0xFFFFFF;

  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  const ActivatableButtonPtr& homeButton() const { return homeButton_; }

protected:
  virtual bool hasHomeButton() const { return true; }

  // A callback that runs only while this visit of the scene lasts.
  template <class F> auto whileShown(F f) const { return visit_.guard(std::move(f), {}); }
  bool shown() const { return shown_; }
  // Brings the home button over what the bench added after entering.
  void homeButtonToFront() {
    if (homeButton_) addChild(homeButton_);
  }
  // The steps of sequencialExecute (each waits its delay on the application-wide scheduler, is
  // traced with its label and runs), for this visit only: once the scene is left the pending
  // step does nothing and the rest never start.
  void runSequence(Test& test, std::vector<Test::Step> steps);

  // One line of label, the button as large as the label needs (at least the minimum size).
  static void fitLabel(StandardButton& button, double minWidth, double minHeight);

  // A compact developer text button registered with the scene (so the scene's activation covers
  // it), placed at (x, y) in the parent, or just right of `after` when it would overlap it.
  StandardButtonPtr textButton(platform::DisplayObjectContainer& parent, const std::string& label,
                               std::function<void()> onPush, double x, double y,
                               const platform::DisplayObjectPtr& after = nullptr);

  // An asset list of the given paths at a scale factor of 1.
  static platform::Value assetList(const std::vector<std::string>& paths);

  // A stage-plan container `id` of developer buttons, one per (label, push) in order.
  static platform::Value debugButtonsPlan(const std::string& id,
                                          const std::vector<std::pair<std::string, std::function<void()>>>& buttons);
  // Sizes the developer buttons of the plan's container `id` to their labels (at least the
  // minimum size; their labels scaled first) and lays them out over width by height with
  // distributeObjects, right of the home button when the container starts under it.
  void layOutButtons(const std::string& id, double width, double height, double minWidth = 0,
                     double minHeight = 84, double labelScale = 1);

  // A developer text input of `width` by 85 at font size 30, masked when asked, removed with the scene.
  platform::TextInputPtr textInput(double x, double y, const std::string& text, bool masked, double width = 200);

  // Shows the bench's checks on the screen while it is shown: every line its Test objects report
  // (and each line given to log()), the latest ones when they are more than the page holds.
  void showTestLog();
  void log(const std::string& line);

private:
  void refreshLog();
  static std::shared_ptr<platform::Object> refuse();
  static void requireDebug();

  ActivatableButtonPtr homeButton_;
  // One visit from entering to leaving; none before the first entry.
  Visit visit_;
  bool shown_ = false;
  platform::TextFieldPtr logField_;
  // The page takes the lines on the next frame.
  struct LogLines;
  std::shared_ptr<LogLines> logLines_;
  platform::Listener logFrame_;
};

}  // namespace lexoria
