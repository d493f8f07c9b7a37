#pragma once
// A check box: a toggle whose icon (a box, ticked when selected) sits left of its label.
// Without icons of its own it draws a plain box.
#include "platform/uikit/ToggleButton.h"

namespace platform {

class Check : public ToggleButton {
public:
  Check();

protected:
  void initialize() override;
};

using CheckPtr = std::shared_ptr<Check>;

}  // namespace platform
