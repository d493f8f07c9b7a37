#pragma once
// The key phrases shown before a lesson: each in English and Japanese with a button that plays
// its voice, a next button that starts the lesson and an optional button to the question preview.
// The first time a member meets a screen type, its how-to-use dialog opens once no layer is open.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/button/IActivatable.h"
#include "control/ScrollField.h"
#include "platform/core/Event.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class RehearsalScreen : public platform::Sprite, public IActivatable {
public:
  static constexpr double PANEL_X = 184, PANEL_Y = 150, PANEL_WIDTH = 1840, PANEL_HEIGHT = 860;
  static constexpr double LIST_MARGIN = 40;
  static constexpr double ROW_HEIGHT = 200;
  static constexpr double SEPARATOR_HEIGHT = 2;
  static constexpr double TEXT_LEFT = 170;
  static constexpr double BUTTONS_Y = 1130;  // the buttons' centre line under the list

  explicit RehearsalScreen(platform::JugglerPtr scheduler = nullptr);
  ~RehearsalScreen() override;

  void setContents(const platform::Value& phrases);
  void clear();

  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;
  bool isActive() const override;

  void setResultButtonVisibility(bool visible);
  void pushNextButton();
  void start(const std::optional<std::string>& uniqueId, const std::string& screenName,
             std::function<void()> openHelp = {});

  std::function<void()> onNextButtonPushed;
  std::function<void()> onResultButtonPushed;

  const std::shared_ptr<ScrollField>& scrollField() const { return _scrollField; }
  const std::shared_ptr<platform::Sprite>& contents() const { return _contents; }
  const std::vector<ActivatableButtonPtr>& playButtons() const { return _playButtons; }
  const ActivatableButtonPtr& nextButton() const { return _nextButton; }
  const ActivatableButtonPtr& resultButton() const { return _resultButton; }

protected:
  // Draws one phrase's row at `offset` in `container`; gives the next row's offset.
  virtual double drawPhrase(const platform::Value& phrase, platform::DisplayObjectContainer& container, double offset);
  // Every button the screen switches besides the next and to-result buttons.
  virtual void switchRowButtons(bool active, bool changeLook);
  virtual void forgetRowButtons();
  // Deactivates the screen and stops the speech before a callback runs.
  void leave();
  static ActivatableButtonPtr button(const char* texture);
  double listWidth() const { return PANEL_WIDTH - 2 * LIST_MARGIN; }

  std::shared_ptr<ScrollField> _scrollField;
  std::shared_ptr<platform::Sprite> _contents;
  std::vector<ActivatableButtonPtr> _playButtons;
  ActivatableButtonPtr _nextButton;
  ActivatableButtonPtr _resultButton;

private:
  void listenForScrollLock();

  std::weak_ptr<platform::DisplayObjectContainer> _lockSource;
  platform::Listener _onLock, _onUnlock;
};

using RehearsalScreenPtr = std::shared_ptr<RehearsalScreen>;

}  // namespace lexoria
