#pragma once
// A message alone, with no button: only its owner closes it.
#include <string>

#include "dialog/ModalDialog.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class TextModalDialog : public ModalDialog {
public:
  // The highlighted index is accepted and not used. Options as for the buttons dialog.
  explicit TextModalDialog(const std::string& message, int highLightedIndex = -1,
                           const platform::Value& options = platform::Value());
  const platform::TextFieldPtr& messageField() const { return message_; }

private:
  platform::TextFieldPtr message_;
};

}  // namespace lexoria
