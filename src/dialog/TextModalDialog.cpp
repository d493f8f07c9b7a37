/*
 * Centres a single message on the panel, borrowing the buttons dialog's message layout and
 * supplying defaults for option keys of that family.
 */
#include "dialog/TextModalDialog.h"

#include "WyPlatform/Util.h"
#include "dialog/ButtonsModalDialog.h"

namespace lexoria {

using namespace platform;

TextModalDialog::TextModalDialog(const std::string& message, int, const Value& options)
    : ModalDialog(Value::object({{"buttonsY", 219}, {"buttonsXInterval", 80}, {"contentMargin", 40},
                                 {"isForcedCentering", false}}),
                  options) {
  message_ = ButtonsModalDialog::makeMessage(message, this->options(), false);
  // If no field was made, the panel stays empty and messageField() is null.
  if (message_) {
    Util::setPivot(*message_, "center", "center");
    contents()->addChild(message_);
  }
}

}  // namespace lexoria
