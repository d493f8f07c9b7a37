#include "home/goalSetting/GoalSettingPictureDialog.h"

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"

namespace lexoria {

using namespace platform;

GoalSettingPictureDialog::GoalSettingPictureDialog(const std::string& pictureName)
    : ModalDialog(Value::object({{"width", WIDTH},
                                 {"height", HEIGHT},
                                 {"x", 0},
                                 {"y", 0},
                                 {"setCloseButton", true},
                                 {"zoomScale", 1.05}})) {
  // The frame is the first child of the contents; the picture takes its place under the close
  // button.
  if (contents()->numChildren() > 0) contents()->getChildAt(0)->removeFromParent(true);
  picture_ = AssetLookup::getImage(pictureName);
  Util::setPivot(*picture_, Value("center"), Value("center"));
  picture_->setPosition(0, 0);
  contents()->addChildAt(picture_, 0);
}

}  // namespace lexoria
