#pragma once
// The goal-setting wizard's picture dialog of the level comparison table.
#include <memory>

#include "home/goalSetting/GoalSettingPictureDialog.h"

namespace lexoria {

class ComparationTableDialog : public GoalSettingPictureDialog {
public:
  static constexpr const char* PICTURE = "table";
  ComparationTableDialog() : GoalSettingPictureDialog(PICTURE) {}
  static std::shared_ptr<ComparationTableDialog> create() { return platform::make<ComparationTableDialog>(); }
};

}  // namespace lexoria
