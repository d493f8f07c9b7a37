#pragma once
// A scrolling list of buttons with separator lines and its own close button (course and level
// choices). Owners activate the list's buttons themselves.
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "dialog/ScrollableTextFieldModalDialog.h"

namespace lexoria {

class CommonListModalDialog : public ScrollableTextFieldModalDialog {
public:
  static constexpr double MARGIN = 10;

  // Without options: width 1100, height 1000, scrollWidth 900, x 0, y 18; given options are used
  // as they are (they must hold width and scrollWidth).
  CommonListModalDialog(const std::vector<ActivatableButtonPtr>& buttons, const std::string& heading = {},
                        const std::string& text = {}, const platform::Value& options = platform::Value());

  const std::shared_ptr<ScrollField>& modalScrollField() const { return scrollField(); }
  const ActivatableButtonPtr& listCloseButton() const { return listClose_; }
  const std::vector<platform::DisplayObjectPtr>& separators() const { return separators_; }

private:
  ActivatableButtonPtr listClose_;
  std::vector<platform::DisplayObjectPtr> separators_;
};

}  // namespace lexoria
