#pragma once
// A panel across nearly the whole width with a heading and a text; its circle-ended buttons
// stand below the panel on a cream veil (developer benches).
#include <string>
#include <vector>

#include "dialog/ButtonsModalDialog.h"

namespace lexoria {

class FullScreenModalDialog : public ButtonsModalDialog {
public:
  FullScreenModalDialog(const std::string& heading, const std::string& text, const std::vector<std::string>& labels,
                        ButtonPushed onButtonPushed, int highLightedIndex = -1);
};

}  // namespace lexoria
