/*
 * Finds a dialog's message by trying the known dialog classes in turn.
 */
#include "support/dialog/DialogText.h"

#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "shell/GlobalErrorHandler.h"

namespace testsupport {

// Casting a null pointer gives null, so no dialog falls through to the empty result; a known
// dialog without its field also reads as empty.
std::string dialogText(const std::shared_ptr<lexoria::ModalDialog>& dialog) {
  if (auto s = std::dynamic_pointer_cast<lexoria::ScrollableTextFieldModalDialog>(dialog))
    return s->textField() ? s->textField()->text() : std::string();
  if (auto b = std::dynamic_pointer_cast<lexoria::ButtonsModalDialog>(dialog))
    return b->messageField() ? b->messageField()->text() : std::string();
  return {};
}

std::string lastErrorDialogText() { return dialogText(lexoria::GlobalErrorHandler::lastDialog()); }

}  // namespace testsupport
