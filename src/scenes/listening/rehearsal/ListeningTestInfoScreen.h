#pragma once
// What the listening test shows before it starts: the course logo, the test's name, its rules and
// a next button that starts it. The first time a member meets the test, its how-to-use dialog
// opens.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/IActivatable.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class ListeningTestInfoScreen : public platform::Sprite, public IActivatable {
public:
  static constexpr double PANEL_WIDTH = 2065, PANEL_HEIGHT = 779;
  static constexpr double PANEL_Y = 190;
  static constexpr double BUTTONS_Y = 1130;
  static constexpr const char* TITLE = "リスニングテスト";

  // courseId: the member's stored course (not a number when none is stored).
  explicit ListeningTestInfoScreen(double courseId);

  // The logo of a course id: rookie, primary, intermediate, advanced for 1 to 4, else primary.
  static std::string logoTexture(double courseId);

  void pushNextButton();
  bool isActive() const override { return _nextButton->isActive(); }
  void activate(bool changeLook = true) override { _nextButton->activate(changeLook); }
  void deactivate(bool changeLook = true) override { _nextButton->deactivate(changeLook); }
  void start(const std::optional<std::string>& uniqueId, const std::string& screenName,
             std::function<void()> openHelp);

  std::function<void()> onNextButtonPushed;

  const ActivatableButtonPtr& nextButton() const { return _nextButton; }
  const platform::ImagePtr& logo() const { return logo_; }

private:
  ActivatableButtonPtr _nextButton;
  platform::ImagePtr logo_;
};

}  // namespace lexoria
