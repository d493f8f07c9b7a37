#pragma once
// A message over a centred row of standard buttons. The callback gets the pushed button's index
// and closes the dialog by returning true; the buttons are active only while the dialog is open.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/StandardButton.h"
#include "dialog/ModalDialog.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ButtonsModalDialog : public ModalDialog {
public:
  using ButtonPushed = std::function<bool(int index)>;
  // Messages of this many UTF-16 units or more wrap at 1500 in size 38 (unless forced centring).
  static constexpr std::size_t AUTOBREAK_LENGTH = 40;

  // Further keys: buttonsStyle (STYLE_STANDARD), buttonsY 219, buttonsXInterval 80,
  // contentMargin 40, isForcedCentering false.
  ButtonsModalDialog(const std::string& message, const std::vector<std::string>& labels, ButtonPushed onButtonPushed,
                     int highLightedIndex = -1, const platform::Value& options = platform::Value());

  const std::vector<StandardButtonPtr>& buttons() const { return buttons_; }
  const platform::TextFieldPtr& messageField() const { return message_; }
  void activateButtons();
  void deactivateButtons();

  // The message field as the buttons dialog makes it (also used by the text dialog).
  static platform::TextFieldPtr makeMessage(const std::string& message, const platform::Value& options,
                                            bool allowAutoBreak);

protected:
  ButtonsModalDialog(const platform::Value& defaults, const std::string& message,
                     const std::vector<std::string>& labels, ButtonPushed onButtonPushed, int highLightedIndex,
                     const platform::Value& options);
  void pushed(int index);

private:
  void build(const std::string& message, const std::vector<std::string>& labels, int highLightedIndex);

  ButtonPushed onButtonPushed_;
  std::vector<StandardButtonPtr> buttons_;
  platform::TextFieldPtr message_;
};

using ButtonsModalDialogPtr = std::shared_ptr<ButtonsModalDialog>;

}  // namespace lexoria
