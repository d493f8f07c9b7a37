#pragma once
// The goal-setting wizard's picture dialog of the explanation of the short-term contents.
#include <memory>

#include "home/goalSetting/GoalSettingPictureDialog.h"

namespace lexoria {

class ContentsExplanationDialog : public GoalSettingPictureDialog {
public:
  static constexpr const char* PICTURE = "graph";
  ContentsExplanationDialog() : GoalSettingPictureDialog(PICTURE) {}
  static std::shared_ptr<ContentsExplanationDialog> create() { return platform::make<ContentsExplanationDialog>(); }
};

}  // namespace lexoria
