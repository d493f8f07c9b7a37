#pragma once
// The choice of the goal level: the level button with the chosen level's caption opens the list
// of levels; a comparison table; OK and Back write the choice into the wizard's working copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/ActivatableButtonWithProperty.h"
#include "dialog/CommonListModalDialog.h"
#include "home/goalSetting/GoalSettingScreen.h"
#include "platform/core/Value.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class LevelSetScreen : public GoalSettingScreen {
public:
  static constexpr const char* NO_LEVEL_CAPTION = "目標レベルを選んでください";
  static constexpr double CAPTION_HEIGHT = 114;
  static constexpr double CAPTION_SIZE = 66;
  static constexpr double ROW_TEXT_WIDTH = 1100;

  struct SelectedLevel {
    std::uint32_t levelId = 0;
    std::uint32_t level = 0;
    std::string name;
  };

  static std::shared_ptr<LevelSetScreen> create();
  void onScreenStart(bool activateControls);
  // All controls active; OK only with a chosen level, so that level 0 is never sent.
  void activate(bool changeLook = true) override;

  // The text field of the largest size from `size` down, 2 at a time, whose text fits the
  // height (or the width, when `byWidth`).
  static platform::TextFieldPtr fittedText(const std::string& text, double size, double width, double limit,
                                           bool byWidth);

  const SelectedLevel& selectedLevel() const { return selectedLevel_; }
  bool isLevelSelected() const { return isLevelSelected_; }
  const platform::TextFieldPtr& caption() const { return caption_; }
  const ActivatableButtonPtr& levelButton() const { return level_; }
  const ActivatableButtonPtr& tableButton() const { return table_; }
  const ActivatableButtonPtr& okButton() const { return ok_; }
  const ActivatableButtonPtr& backButton() const { return back_; }
  const std::shared_ptr<CommonListModalDialog>& listDialog() const { return listDialog_; }
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& rows() const { return rows_; }

  void dispose() override;

private:
  void build();
  void setCaption(const std::string& text);
  void openLevelList();
  void rowPushed(const platform::Value& entry);
  void writeChoice() override;

  platform::Value objectLevelList_;
  SelectedLevel selectedLevel_;
  bool isLevelSelected_ = false;
  platform::TextFieldPtr caption_;
  ActivatableButtonPtr level_, table_, ok_, back_;
  std::shared_ptr<CommonListModalDialog> listDialog_;
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> rows_;
};

}  // namespace lexoria
