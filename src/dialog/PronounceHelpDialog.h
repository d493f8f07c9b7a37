#pragma once
// The how-to-use dialog of the speaking-task screens ("TYPE_SASA" to "TYPE_SDSD"), whose
// pictures come from those screens' own asset groups first.
#include "dialog/HelpDialog.h"

namespace lexoria {

class PronounceHelpDialog : public HelpDialog {
public:
  using HelpDialog::HelpDialog;

protected:
  platform::DisplayObjectPtr getImage(const std::string& name) override;
};

}  // namespace lexoria
