#pragma once
// A dialog that is one full picture of the wizard's atlases: 1988 by 990 at the centre of the
// view, with the close button and the opening zoom, but without the dialog frame.
#include <memory>
#include <string>

#include "dialog/ModalDialog.h"

namespace lexoria {

class GoalSettingPictureDialog : public ModalDialog {
public:
  static constexpr double WIDTH = 1988;
  static constexpr double HEIGHT = 990;

  explicit GoalSettingPictureDialog(const std::string& pictureName);
  const platform::DisplayObjectPtr& picture() const { return picture_; }

private:
  platform::DisplayObjectPtr picture_;
};

}  // namespace lexoria
