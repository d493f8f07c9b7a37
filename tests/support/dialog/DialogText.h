#pragma once
// The message a test reads off a modal dialog.
#include <memory>
#include <string>

namespace lexoria {
class ModalDialog;
}

namespace testsupport {

// The message of a scrolling-text dialog or of a buttons dialog; "" for no dialog or another kind.
std::string dialogText(const std::shared_ptr<lexoria::ModalDialog>& dialog);
// The message of the last dialog the global error handler opened ("" when none).
std::string lastErrorDialogText();

}  // namespace testsupport
