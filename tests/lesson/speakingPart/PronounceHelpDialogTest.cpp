// The speaking tasks' how-to-use dialog: its pictures come with the task's split-resource group,
// where the ordinary groups have none of them.
#include <stdexcept>

#include "SpeakingScreenFixture.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"

using namespace lexoria;

namespace {

class PronounceHelp : public speakingtest::SpeakingScreenTest {};

TEST_F(PronounceHelp, TheTimedTasksHelpFindsItsPicturesInTheTasksGroup) {
  for (const char* name : {"label_help_dialog_title", "how_to_use", "how_to_use_summary"}) picture(name, 600, 400);
  for (const char* type : {HelpDialog::TYPE_SBSB, HelpDialog::TYPE_SCSC, HelpDialog::TYPE_SDSD}) {
    SCOPED_TRACE(type);
    std::shared_ptr<HelpDialog> dialog;
    EXPECT_NO_THROW(dialog = HelpDialog::create<PronounceHelpDialog>(type));
    EXPECT_TRUE(dialog);
    EXPECT_THROW(HelpDialog::create<HelpDialog>(type), std::exception) << "the ordinary groups have no such picture";
  }
}

}  // namespace
