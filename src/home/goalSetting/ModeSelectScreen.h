#pragma once
// The choice of the learning mode: the regular course (mode 1) or the short-term course
// (mode 2) as a radio group of two cards that, once chosen, always keeps one.
#include <memory>
#include <optional>
#include <string>

#include "control/ActivatableToggleButton.h"
#include "control/ActivatableToggleGroup.h"
#include "home/goalSetting/GoalSettingScreen.h"

namespace lexoria {

class ModeSelectScreen : public GoalSettingScreen {
public:
  static std::shared_ptr<ModeSelectScreen> create();
  void onScreenStart();
  // All controls active; OK only with a chosen mode.
  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;

  // The chosen mode as text ("1" or "2"), or none.
  const std::optional<std::string>& selectModeId() const { return selectedModeId_; }

  const ActivatableToggleGroupPtr& group() const { return group_; }
  const ActivatableToggleButtonPtr& toggle(int index) const { return index == 0 ? normal_ : capture_; }
  const ActivatableButtonPtr& okButton() const { return ok_; }
  const ActivatableButtonPtr& backButton() const { return back_; }

  void dispose() override;

private:
  void build();
  void selectionChanged();
  void writeChoice() override;

  std::optional<std::string> selectedModeId_;
  ActivatableToggleGroupPtr group_;
  ActivatableToggleButtonPtr normal_, capture_;
  ActivatableButtonPtr ok_, back_;
};

}  // namespace lexoria
