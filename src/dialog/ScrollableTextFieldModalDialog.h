#pragma once
// A heading and a long text in a grey scroll field (error details, explanations).
#include <string>

#include "control/ScrollField.h"
#include "dialog/ModalDialog.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ScrollableTextFieldModalDialog : public ModalDialog {
public:
  // Defaults over the base's: width 1986, height 993, x 0, y 18, marginTop 46, marginBottom 50,
  // headingHeight 108.
  ScrollableTextFieldModalDialog(const std::string& heading, const std::string& text,
                                 const platform::Value& options = platform::Value());

  const std::shared_ptr<ScrollField>& scrollField() const { return scrollField_; }
  const platform::TextFieldPtr& headingField() const { return heading_; }
  const platform::TextFieldPtr& textField() const { return text_; }
  // Where the heading row begins (panel coordinates): error dialogs put their buttons there.
  double headingTop() const { return headingTop_; }

protected:
  ScrollableTextFieldModalDialog(const platform::Value& defaults, const std::string& heading, const std::string& text,
                                 const platform::Value& options);
  void replaceScrollField(std::shared_ptr<ScrollField> field);

private:
  void build(const std::string& heading, const std::string& text);

  std::shared_ptr<ScrollField> scrollField_;
  platform::TextFieldPtr heading_, text_;
  double headingTop_ = 0;
};

}  // namespace lexoria
